#pragma once

#include <QPixmap>

// The title window's picture (Picture1, 409 x 97 pixels): in the style of the wizard's
// pictures, the house icon on a black panel beside a panorama of a street of houses, made of
// photos joined side by side, above a red arrow round the full turn of a 360° tour. It shows
// no name: the title under it does. Drawn at `devicePixelRatio`, so that it is sharp on any
// screen; opaque.
QPixmap TitlePicture(qreal devicePixelRatio = 1.0);
