/*
 * Tests for shared helpers: the error box text and its refusal to throw, waiting on an external
 * program while events keep running, and switching a window's stay-on-top flag. Boxes go to
 * scripted prompts that record them, and the process test uses the real Qt runner with a shell.
 */
#include "model/modCommon.h"
#include "platform/Error.h"
#include "platform/Prompts.h"

#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

using platform::ScriptedPrompts;

TEST(modCommon_ShowError, ShowsFourCrLfLinesWithTheCriticalIcon) {
    struct Case {
        QString trace;
        std::exception_ptr error;
        QString text;
    };
    // Each case gives a trace, a thrown error and the expected text. The four lines are a fixed
    // heading, the trace, the error's source and its message. The source line is empty when the
    // platform::Error has none or when the exception is not a platform::Error.
    const Case cases[] = {
        {QStringLiteral("Upload: Load"),
         std::make_exception_ptr(
             platform::Error(QStringLiteral("XFRequest"), QStringLiteral("Connection refused"))),
         QStringLiteral("Pelorix Roamcraft has encountered an error!\r\nUpload: Load\r\n"
                        "XFRequest\r\nConnection refused")},
        {QStringLiteral("Image: PreProcess360"),
         std::make_exception_ptr(platform::Error(QString(), QStringLiteral("File not found"))),
         QStringLiteral("Pelorix Roamcraft has encountered an error!\r\nImage: PreProcess360\r\n"
                        "\r\nFile not found")},
        {QStringLiteral("Main: Save"), std::make_exception_ptr(std::runtime_error("disk full")),
         QStringLiteral("Pelorix Roamcraft has encountered an error!\r\nMain: Save\r\n\r\n"
                        "disk full")},
    };
    for (const Case& c : cases) {
        ScriptedPrompts prompts;
        try {
            // Rethrowing and catching by std::exception reference hands ShowError the error as a
            // real handler would, with its dynamic type intact.
            std::rethrow_exception(c.error);
        } catch (const std::exception& e) {
            modCommon_ShowError(prompts, c.trace, e);
        }
        ASSERT_EQ(prompts.shown().size(), 1u);
        const platform::Message& m = prompts.shown()[0].message;
        EXPECT_EQ(m.text, c.text);
        // The text has four lines even when the source is empty, because the empty line is still
        // there.
        EXPECT_EQ(m.text.split(QStringLiteral("\r\n")).size(), 4);
        EXPECT_EQ(m.title, QStringLiteral("Pelorix Roamcraft"));
        EXPECT_EQ(m.icon, platform::Icon::Critical);
        EXPECT_EQ(m.buttons, platform::Buttons::Ok);
    }
}

TEST(modCommon_ShowError, AFailingBoxRaisesNothing) {
    // These prompts fail when asked to show a box, as they would without a display; ShowError must
    // absorb that throw rather than raise from an error path.
    struct ThrowingPrompts : ScriptedPrompts {
        platform::Answer message(const platform::Message&) override {
            throw std::runtime_error("no display");
        }
    } prompts;
    EXPECT_NO_THROW(
        modCommon_ShowError(prompts, QStringLiteral("Main: Start"), std::runtime_error("first")));
}

TEST(modCommon_ShellAndWait, ReturnsTrueWhateverTheExitCodeAndRaisesWhenItCannotStart) {
    platform::QtProcessRunner runner;
    // Ticks every 10 ms during the 0.3 s wait show that ShellAndWait keeps processing events
    // rather than blocking.
    QTimer timer;
    int ticks = 0;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(10);
    // Exit code 3 still gives true: only whether the program could run is reported.
    EXPECT_TRUE(modCommon_ShellAndWait(runner, QStringLiteral("/bin/sh"),
                                       {QStringLiteral("-c"), QStringLiteral("sleep 0.3; exit 3")},
                                       platform::WindowStyle::Hidden));
    EXPECT_GT(ticks, 0);
    // A program that cannot start throws platform::Error instead of returning false.
    EXPECT_THROW(modCommon_ShellAndWait(runner, QStringLiteral("/nonexistent/optimiser"), {},
                                        platform::WindowStyle::Hidden),
                 platform::Error);
}

TEST(modCommon_SetTopMost, SwitchesTheBandAndKeepsPlaceSizeAndVisibility) {
    for (const bool shown : {true, false}) {
        QWidget w;
        w.setGeometry(40, 50, 200, 100);
        if (shown)
            w.show();
        const QRect before = w.geometry();

        // Passing false sets the stay-on-top flag and passing true clears it. Either way the
        // window keeps its geometry and its shown or hidden state, although changing window flags
        // in Qt hides a window.
        EXPECT_TRUE(modCommon_SetTopMost(&w, false));
        EXPECT_TRUE(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        EXPECT_EQ(w.isVisible(), shown);
        EXPECT_EQ(w.geometry(), before);

        // Setting the flag a second time is harmless and still returns true.
        EXPECT_TRUE(modCommon_SetTopMost(&w, false));
        EXPECT_TRUE(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));

        EXPECT_TRUE(modCommon_SetTopMost(&w, true));
        EXPECT_FALSE(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        EXPECT_EQ(w.isVisible(), shown);
        EXPECT_EQ(w.geometry(), before);
    }
    QWidget parent;
    QWidget child(&parent);
    // Only top-level windows are changed: a child widget and nullptr return false, and the child's
    // flags stay as they were.
    EXPECT_FALSE(modCommon_SetTopMost(&child, false));
    EXPECT_FALSE(child.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(modCommon_SetTopMost(nullptr, false));
}
