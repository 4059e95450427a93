/*
 * Checks the modal gallery-type question. GalleryType shows frmSelectImageType modally and returns
 * 0 for the zoom gallery, 1 for the tour, or -1 when the window is cancelled or closed. A
 * ModalDriver runs each queued step against the window once it is up.
 */
#include "photos/frmSelectImageType.h"
#include "support/ModalDriver.h"
#include "support/QtPrinters.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using Step = std::function<void(frmSelectImageType&)>;

// Queues step for the next frmSelectImageType shown, then asks a new window, so each row starts
// from a fresh window.
int answer(const Step& step) {
    testsupport::ModalDriver modal;
    modal.next<frmSelectImageType>(step);
    frmSelectImageType window;
    return window.GalleryType();
}

void click(QAbstractButton* button) {
    // Clicks 5 pixels in from the left edge at half height, a point inside the button's area.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, button->height() / 2));
}

TEST(frmSelectImageType, TheTourUnlessTheUserClicksTheZoomGallery) {
    struct Row {
        const char* what;
        Step step;
        int type;
    };
    const Row rows[] = {
        {"OK untouched", [](frmSelectImageType& w) { click(w.cmdOK); }, 1},
        {"Enter untouched", [](frmSelectImageType& w) { QTest::keyClick(&w, Qt::Key_Return); }, 1},
        {"zoom gallery, OK",
         [](frmSelectImageType& w) {
             click(w.optImageType[0]);
             click(w.cmdOK);
         },
         0},
        {"zoom gallery, then the tour, OK",
         [](frmSelectImageType& w) {
             click(w.optImageType[0]);
             click(w.optImageType[1]);
             click(w.cmdOK);
         },
         1},
        {"Cancel", [](frmSelectImageType& w) { click(w.cmdCancel); }, -1},
        {"zoom gallery, Cancel",
         [](frmSelectImageType& w) {
             click(w.optImageType[0]);
             click(w.cmdCancel);
         },
         -1},
        {"closed by the window system", [](frmSelectImageType& w) { w.close(); }, -1},
        {"Esc does nothing, then zoom gallery, Enter",
         [](frmSelectImageType& w) {
             // Escape neither cancels nor closes: the window stays up, and the later Enter answers
             // 0.
             QTest::keyClick(&w, Qt::Key_Escape);
             EXPECT_TRUE(w.isVisible());
             click(w.optImageType[0]);
             QTest::keyClick(&w, Qt::Key_Return);
         },
         0},
    };
    for (const Row& r : rows)
        EXPECT_EQ(answer(r.step), r.type) << r.what;
}

TEST(frmSelectImageType, EveryCallStartsWithTheTourChosen) {
    // One window answers both calls; the second step's check shows the tour is selected again
    // after a call that chose the zoom gallery.
    frmSelectImageType window;
    bool tourChecked = false;
    testsupport::ModalDriver modal;
    modal.next<frmSelectImageType>([](frmSelectImageType& w) {
        EXPECT_EQ(w.Label3->text(), "Please select your Photo Display");
        EXPECT_TRUE(w.windowTitle().isEmpty());
        click(w.optImageType[0]);
        click(w.cmdOK);
    });
    modal.next<frmSelectImageType>([&](frmSelectImageType& w) {
        tourChecked = w.optImageType[1]->isChecked() && !w.optImageType[0]->isChecked();
        click(w.cmdOK);
    });
    EXPECT_EQ(window.GalleryType(), 0);
    EXPECT_EQ(window.GalleryType(), 1);
    // tourChecked is set inside the second step, so it is read only after both GalleryType calls
    // have run.
    EXPECT_TRUE(tourChecked);
}

} // namespace
