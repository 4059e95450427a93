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
// middle of the data), "restarts-out-of-step" (a restart marker with the wrong number);
// and "many-scans", a whole progressive file of 101 scans, which libjpeg decodes at length.
std::vector<DamagedJpeg> damagedJpegs();

// A whole progressive JPEG of the detailed 320 x 240 picture in exactly `scans` scans (4 to
// 190): the DC coefficients of all colours in the first, then each colour's AC coefficients in
// bands of their own. Real encoders write about ten.
QByteArray progressiveJpeg(int scans);

} // namespace testsupport
