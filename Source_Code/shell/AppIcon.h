#pragma once

#include <QIcon>
#include <QImage>

// The program's own icon: a white house on a blue tile, its window the four colours of a zoom
// gallery. It is drawn in code at any size, so that the windows and the files installed for
// the desktop (built from AppIconImage) show the same picture.

// The icon at size x size pixels, on a transparent background.
QImage AppIconImage(int size);

// The icon at the sizes windows, task bars and window lists ask for.
QIcon AppIcon();
