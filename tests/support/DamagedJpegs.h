#pragma once

#include <QByteArray>
#include <QSize>
#include <vector>

namespace testsupport {

// A JPEG file with the height and width in its frame header replaced: the data stay those of
// the picture it was made from.
QByteArray withDeclaredSize(const QByteArray& jpeg, QSize size);

// One damaged photo: a short name that says what is wrong, the file's bytes (a few kilobytes,
// made from a detailed 320 x 240 picture), and what the program's decoder says of it after the
// file's name: "is damaged" or "is incomplete".
struct DamagedJpeg {
    const char* name;
    QByteArray bytes;
    const char* says;
};

// The damaged photos that libjpeg decodes with warnings only, filling what is missing with grey:
// "half-with-end-marker" (the first half of the data and an end marker), "more-rows-than-data"
// (a header declaring twice the rows), "truncated-cmyk" and "truncated-progressive" (cut in the
// middle of the data).
std::vector<DamagedJpeg> damagedJpegs();

} // namespace testsupport
