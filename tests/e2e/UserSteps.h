#pragma once

#include "support/ModalDriver.h"

#include <QImage>
#include <QPoint>
#include <QString>
#include <QStringList>

class QAbstractButton;
class QWidget;
class frmStitch;

namespace e2e {

// What the user does in the program's modal windows, queued on a ModalDriver in the order the
// windows come up. Every step ends by closing its window the way the user would.
namespace steps {

// A left click where a user clicks a button or check box: near its left edge, half-way down
// (a check box with its caption at the left takes the click anywhere on it).
void click(QAbstractButton* button);
// Clicks into the box and types `text`, key by key.
void type(QWidget* box, const QString& text);

// The gallery-type question: 0 zoom photo gallery, 1 360° tour; then OK.
void chooseGalleryType(testsupport::ModalDriver& modal, int type);

struct PhotoChoice {
    QString caption;       // the chooser's caption that the step checks
    QStringList photos;    // the file names to select, in order, from the folder shown
    bool optimise = false; // Advanced Options, then "Optimise Tour Images"
};
// The photo chooser: each photo double-clicked in the folder's list, the options, then OK.
void choosePhotos(testsupport::ModalDriver& modal, const PhotoChoice& choice);

// What the joiner showed, for the test to check after the join.
struct JoinSeen {
    int boxes = 0;
    // Box 0's picture: the first photo as the joiner loaded it.
    QImage firstPhoto;
    // Box 0's top in the strip: negative when the photo is taller than the strip.
    int firstTop = 0;
    // The wrap box's left edge after the drag: where the tour's circle closes.
    int wrapLeft = 0;
};
// The joiner: box 1 dragged `overlap` pixels left over box 0, then Finish on the tool bar.
void joinTour(testsupport::ModalDriver& modal, int overlap, JoinSeen& seen);

// The upload window: the account typed, then Upload; the window closes when the run ends.
void uploadWith(testsupport::ModalDriver& modal, const QString& user, const QString& password);

} // namespace steps
} // namespace e2e
