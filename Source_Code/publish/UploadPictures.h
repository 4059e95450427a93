#pragma once

#include <QPixmap>

// The pictures of the upload window's two buttons, drawn at any size on a transparent
// background.

// Upload: a blue globe with a green arrow rising from it.
QPixmap UploadPicture(int size);

// Cancel: a red disc with a white cross.
QPixmap CancelPicture(int size);
