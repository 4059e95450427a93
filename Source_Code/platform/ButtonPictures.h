#pragma once

#include <QPixmap>

// The pictures that every window's OK and Cancel buttons share, drawn at any size on a
// transparent background: a green tick and a red cross, each with a darker outline so that
// they read on white and on a grey button face alike.
QPixmap OkPicture(int size);
QPixmap CancelPicture(int size);

// An empty square picture of `size` pixels, for drawing pictures onto.
QPixmap TransparentPixmap(int size);
