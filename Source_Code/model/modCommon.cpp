#include "model/modCommon.h"

#include "model/wizStrings.h"
#include "platform/Error.h"
#include "platform/Prompts.h"

void modCommon_ShowError(platform::Prompts& prompts, const QString& trace,
                         const std::exception& error) noexcept {
    try {
        QString source;
        QString description;
        if (const auto* e = dynamic_cast<const platform::Error*>(&error)) {
            source = e->source();
            description = e->description();
        } else {
            description = QString::fromLocal8Bit(error.what());
        }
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
