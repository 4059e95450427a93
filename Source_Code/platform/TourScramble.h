#pragma once

#include <QImage>
#include <QString>

namespace platform {

// The keyed scramble of tour images. From the pass phrase come a permutation of the rows, a
// permutation of the columns and a colour stream XORed over every pixel; unscramble applies
// the inverse with the same phrase and restores each pixel exactly. It is obfuscation, not
// encryption: it keeps a tour file from being viewed as a picture, and no more.
namespace TourScramble {

// Both take and give Format_RGB32 (other formats are converted; alpha becomes opaque).
// `passPhrase` must not be empty.
QImage scramble(const QImage& image, const QString& passPhrase);
QImage unscramble(const QImage& image, const QString& passPhrase);

} // namespace TourScramble
} // namespace platform
