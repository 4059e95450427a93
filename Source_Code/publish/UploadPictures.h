#pragma once

#include <QPixmap>

// The picture of the upload window's Upload button, drawn at any size on a transparent
// background: a blue globe with a green arrow rising from it. Cancel takes the shared button
// picture (platform/ButtonPictures.h).
QPixmap UploadPicture(int size);
