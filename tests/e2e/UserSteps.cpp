/*
 * Scripted user actions. `click` and `type` drive widgets through QTest events, at the places a
 * mouse and keyboard would reach them. Each modal step queues on the ModalDriver a callback for
 * one window type. The callback fills that window in, records or checks what it shows, and closes
 * it with the window's own button. Steps are queued in the order their windows come up.
 */
#include "UserSteps.h"

#include "photos/PictureButton.h"
#include "photos/RightCheckBox.h"
#include "photos/frmCompress.h"
#include "photos/frmSelectImageType.h"
#include "photos/frmStitch.h"
#include "publish/frmUpload.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace e2e::steps {

namespace {

// A user's double-click on a list entry: the click that selects it, then the one that makes it
// a double-click.
void doubleClick(QTreeWidget* list, const QString& text) {
    // Exactly one exact match is required; a failing ASSERT returns from this function before any
    // click.
    const QList<QTreeWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    // Scrolling first keeps the item's rectangle inside the viewport, so the clicks land on it.
    list->scrollToItem(found.first());
    const QPoint at = list->visualItemRect(found.first()).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

} // namespace

void click(QAbstractButton* button) {
    // A hidden or disabled button fails the test, since a user could not click it.
    ASSERT_TRUE(button->isVisible() && button->isEnabled()) << button->text().toStdString();
    // Six pixels from the left edge, so a check box is hit on its box.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

void type(QWidget* box, const QString& text) {
    // The click gives the box focus, so the key clicks go into it.
    QTest::mouseClick(box, Qt::LeftButton);
    QTest::keyClicks(box, text);
}

void chooseGalleryType(testsupport::ModalDriver& modal, int type) {
    modal.next<frmSelectImageType>([type](frmSelectImageType& w) {
        click(w.optImageType.at(static_cast<std::size_t>(type)));
        click(w.cmdOK);
    });
}

void choosePhotos(testsupport::ModalDriver& modal, const PhotoChoice& choice) {
    modal.next<frmCompress>([choice](frmCompress& w) {
        EXPECT_EQ(w.windowTitle(), choice.caption);
        for (const QString& photo : choice.photos)
            doubleClick(w.lstAvailableFiles, photo);
        // Each double-click moves one photo into the selected list, so the counts must match.
        EXPECT_EQ(w.lstSelectedFiles->topLevelItemCount(), choice.photos.size());
        if (choice.optimise) {
            // Advanced Options is clicked only when unchecked, since a click toggles it.
            // Preprocess is clicked blindly, so the next check shows it was off.
            if (!w.chkAdvancedOptions->isChecked())
                click(w.chkAdvancedOptions);
            click(w.chkPreprocess);
            EXPECT_TRUE(w.chkPreprocess->isChecked());
        }
        click(w.cmdOK);
    });
}

void joinTour(testsupport::ModalDriver& modal, int overlap, JoinSeen& seen) {
    modal.next<frmStitch>([overlap, &seen](frmStitch& w) {
        seen.boxes = w.BoxCount();
        // On failure the ASSERT ends the callback without the drag or Finish.
        ASSERT_GE(seen.boxes, 2);
        seen.firstPhoto = w.ctlImage(0)->Picture().convertToFormat(QImage::Format_RGB32);
        seen.firstTop = w.ctlImage(0)->y();
        // The pointer goes left in steps of 10 pixels, as a hand moves; the box follows it, so
        // each step is given at the same place within the box.
        QWidget* box = w.ctlImage(1);
        const QPoint grip(box->width() / 2, box->height() / 2);
        QTest::mousePress(box, Qt::LeftButton, {}, grip);
        // With an overlap of 120 there are twelve moves of 10 pixels; with 25 there are moves of
        // 10, 10 and 5.
        for (int moved = 0; moved < overlap; moved += 10)
            QTest::mouseMove(box, grip - QPoint(std::min(10, overlap - moved), 0));
        QTest::mouseRelease(box, Qt::LeftButton, {}, grip);
        // The last box is the wrap box.
        seen.wrapLeft = w.ctlImage(seen.boxes - 1)->x();
        QWidget* finish = w.ctlToolbar()->widgetForAction(w.ToolButton(1));
        ASSERT_NE(finish, nullptr);
        QTest::mouseClick(finish, Qt::LeftButton);
    });
}

void uploadWith(testsupport::ModalDriver& modal, const QString& user, const QString& password) {
    modal.next<frmUpload>([user, password](frmUpload& w) {
        // Cleared first, so the typed account replaces any text already there.
        w.txtUserName->clear();
        w.txtPassword->clear();
        type(w.txtUserName, user);
        type(w.txtPassword, password);
        click(w.cmdOK);
    });
}

} // namespace e2e::steps
