#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

// Drawings that the program's pictures share (the wizard's, the title window's), so that they
// show one property in one style.

// The red of the house icon's roof and of what the user is asked to do.
inline const QColor ArtRed(0xc0, 0x00, 0x00);

// The house icon: a red roof with a chimney over a white house with a dark door and window,
// filling `r`.
void DrawHouseIcon(QPainter& p, const QRectF& r);

// A photo of a house on a sunny day, in a white print border, filling `r`.
void DrawHousePhoto(QPainter& p, const QRectF& r);

// The sunny day's sky over all of `r`, blue at its top fading to pale at `horizon` (a y in
// `r`) and below.
void FillSky(QPainter& p, const QRectF& r, double horizon);
// The lawn from `top` (a y in `r`) down to the bottom of `r`, across its width, darker
// towards the bottom.
void FillLawn(QPainter& p, const QRectF& r, double top);
