#pragma once

#include <QColor>
#include <QPixmap>

// The pictures that stand for the two kinds of gallery wherever the program shows one: the
// gallery-type chooser beside its options, the wizard's gallery list beside each row. Drawn at
// any size on a transparent background, so they sit on the white of a dialog and on the black
// of the wizard's list panel alike.

// The four flat colours of these pictures, which the photo chooser's own pictures share.
namespace GalleryColour {
inline const QColor Red(220, 30, 30);
inline const QColor Green(30, 170, 50);
inline const QColor Blue(30, 80, 220);
inline const QColor Yellow(245, 210, 20);
} // namespace GalleryColour

// A 360° tour: a ring (in `ring`'s colour) with an arrow head on it, for the way round.
QPixmap TourIcon(int size, const QColor& ring);

// A zoom photo gallery: a two-by-two grid of red, green, blue and yellow squares.
QPixmap ZoomGalleryIcon(int size);
