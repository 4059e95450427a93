/*
 * Helpers shared by the forms: the box for a caught error, running a program to its end, and
 * switching a window's stay-on-top flag.
 */
#include "model/modCommon.h"

#include "model/wizStrings.h"
#include "platform/Error.h"
#include "platform/Prompts.h"

#include <QRect>
#include <QWidget>

void modCommon_ShowError(platform::Prompts& prompts, const QString& trace,
                         const std::exception& error) noexcept {
    try {
        // For any other exception the cast gives null and the source line is left empty.
        const auto* e = dynamic_cast<const platform::Error*>(&error);
        const QString source = e ? e->source() : QString();
        const QString description = platform::Description(error);
        const QString crlf = QStringLiteral("\r\n");
        platform::Message m;
        m.title = App_Title;
        m.icon = platform::Icon::Critical;
        m.buttons = platform::Buttons::Ok;
        m.defaultButton = platform::Answer::Ok;
        m.text = App_Title + QStringLiteral(" has encountered an error!") + crlf + trace + crlf +
                 source + crlf + description;
        prompts.message(m);
    } catch (...) {
        // A box that cannot be shown must not raise a second error.
    }
}

bool modCommon_ShellAndWait(platform::ProcessRunner& runner, const QString& program,
                            const QStringList& arguments, platform::WindowStyle style) {
    // Whatever runAndWait returns is not examined; an exception from it still propagates.
    runner.runAndWait(program, arguments, style);
    return true;
}

bool modCommon_SetTopMost(QWidget* window, bool flag) {
    if (!window || !window->isWindow())
        return false;
    // The flag is inverted: false means stay on top.
    const bool topmost = !flag;
    // Already in the wanted state, the window is left alone, so it is not re-created.
    if (window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == topmost)
        return true;
    // Changing a window's flags re-creates it hidden at its old place; put it back as it was.
    const bool visible = window->isVisible();
    const QRect geometry = window->geometry();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, topmost);
    // The geometry saved before the flag change is put back, because the change can move the
    // window.
    window->setGeometry(geometry);
    if (visible)
        window->show();
    return true;
}
