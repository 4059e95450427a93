#pragma once

#include <QRect>

namespace platform {

// The windows' layouts are given in twips (1/1440 inch); the program lays them out at 15 twips
// to a pixel, the factor of the screens they were drawn for.
inline constexpr int TwipsPerPixel = 15;

// Whole pixels of a length in twips (the remainder is dropped).
constexpr int Pixels(int twips) {
    return twips / TwipsPerPixel;
}

// A control's place, given as left, top, width and height in twips, in pixels.
constexpr QRect TwipsRect(int left, int top, int width, int height) {
    return QRect(Pixels(left), Pixels(top), Pixels(width), Pixels(height));
}

} // namespace platform
