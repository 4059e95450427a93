#pragma once

#include <QCursor>
#include <QPixmap>

// The joiner's own pictures, drawn in code so they are sharp at any size: the two hand pointers
// over the photo boxes and the pictures of its tool bar's buttons.

// The pointer over a photo box: an open hand. 32 x 32, hot spot at the top-left corner.
QCursor StitchOpenHand();
// The pointer while a photo is dragged: a closed, grasping hand. 32 x 32, hot spot top-left.
QCursor StitchClosedHand();
// The hand pictures themselves, for the pointers (and for looking at them).
QPixmap StitchHandPicture(bool closed);

// The picture of tool-bar button `index` (1 Finish, 2 Cancel, 4 brighter, 5 automatic levels,
// 6 darker, 7 more contrast, 8 less contrast, 10 rotate left, 11 rotate right, 13 restore,
// 14 preview, 15 tips), `size` pixels square on a transparent background; a null pixmap for the
// separators (3, 9, 12) and any other index.
QPixmap StitchToolbarPicture(int index, int size);
