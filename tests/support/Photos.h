#pragma once

#include <QColor>
#include <QImage>
#include <QString>

namespace testsupport {

// A test picture: four quadrants of different colours, so that a wrong crop, rotation or
// placement shows in the pixels.
QImage quadrants(int width, int height);

// Writes `image` as a JPEG of the given quality to `path` and returns the path.
QString writeJpeg(const QString& path, const QImage& image, int quality = 95);

// Shorthand: a quadrant photo of width x height written to `dir`/`name`.
QString writePhoto(const QString& dir, const QString& name, int width, int height);

// The picture of a tour image file as the program reads it (loaded and unscrambled with
// `passPhrase`), in RGB32.
QImage readTour(const QString& path, const QString& passPhrase);

// Mean absolute difference per channel of two pictures of the same size (0 for identical).
double meanDifference(const QImage& a, const QImage& b);

} // namespace testsupport
