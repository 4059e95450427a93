#include "platform/Prompts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using platform::Answer;
using platform::Buttons;
using platform::Icon;

namespace {

// Runs `inspect` on the message box once it is up, then closes it with `press`.
template <typename Inspect>
void whenBoxShows(Inspect inspect, QMessageBox::StandardButton press) {
    QTimer::singleShot(0, [=] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            ADD_FAILURE() << "no message box";
            return;
        }
        inspect(*box);
        box->button(press)->click();
    });
}

} // namespace

TEST(QtPrompts, MessageShowsTheTextAsItStandsWithTitleIconAndDefault) {
    platform::QtPrompts prompts;
    platform::Message m;
    m.text = QStringLiteral("Cannot open /home/agent/<b>Front</b> & <img src=x>.jpg\r\nDetails");
    m.title = QStringLiteral("Pelorix Roamcraft");
    m.icon = Icon::Question;
    m.buttons = Buttons::YesNo;
    m.defaultButton = Answer::No;
    whenBoxShows(
        [&](QMessageBox& box) {
            EXPECT_EQ(box.textFormat(), Qt::PlainText);
            EXPECT_EQ(box.text(), m.text);
            EXPECT_EQ(box.windowTitle(), m.title);
            EXPECT_EQ(box.icon(), QMessageBox::Question);
            EXPECT_EQ(static_cast<QAbstractButton*>(box.defaultButton()),
                      box.button(QMessageBox::No));
        },
        QMessageBox::Yes);
    EXPECT_EQ(prompts.message(m), Answer::Yes);
}

TEST(QtPrompts, DialogsGoOverTheWindowThatStaysOnTop) {
    QWidget main;
    main.show();
    platform::QtPrompts prompts(&main);
    EXPECT_EQ(prompts.placement().owner, &main);
    EXPECT_FALSE(prompts.placement().onTop);

    // A progress window: the dialog is its own and stays on top with it.
    QWidget progress(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    progress.show();
    EXPECT_EQ(prompts.placement().owner, &progress);
    EXPECT_TRUE(prompts.placement().onTop);
    progress.hide();

    // A window that deletes itself as it closes never owns a dialog, which would go with it.
    auto* splash = new QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint);
    splash->setAttribute(Qt::WA_DeleteOnClose);
    splash->show();
    EXPECT_NE(prompts.placement().owner, splash);
    EXPECT_TRUE(prompts.placement().onTop);
    splash->close();
}
