#pragma once

#include <QString>
#include <array>
#include <vector>

// What the compressor is asked to build, read from an ER Mapper mosaic algorithm (.alg) and
// the raster headers (.ers) its layers name.
//
// Geometry: the algorithm's TopLeftCorner .. BottomRightCorner span the output picture, one
// unit of the raw coordinate space per output pixel, y pointing down. A header's
// RegistrationCoord (MetersX, MetersY) is where the top left corner of its picture lies, and
// each of its cells covers one unit. Photo pixel i covers [X + i, X + i + 1); output pixel j is
// sampled at its centre j + 0.5, which falls into photo pixel floor(j + 0.5 - X). The photo's
// first column on the output is therefore ceil(X - 0.5): 12 both for X = 12 and X = 12.5, so a
// photo centred in a cell with an odd margin has the smaller half on its left (top).
struct MosaicLayer {
    QString headerPath;
    QString jpegPath;
    // Size the header declares (NrOfCellsPerLine x NrOfLines); the picture is scaled to it
    // when its file differs.
    int width = 0;
    int height = 0;
    // Top left pixel of the picture on the output, relative to the output's corner; may lie
    // outside the output (the picture is then clipped).
    long long left = 0;
    long long top = 0;
    // For the output's red, green and blue: the 1-based band of the picture it takes.
    std::array<int, 3> band{1, 2, 3};
};

struct MosaicPlan {
    int width = 0;
    int height = 0;
    std::array<unsigned char, 3> background{0, 0, 0};
    // In the algorithm's order; a later layer paints over an earlier one where they overlap.
    std::vector<MosaicLayer> layers;
};

// The first output pixel of a picture registered at `coordinate`: ceil(coordinate - 0.5).
long long placeColumn(double coordinate);

// Reads the algorithm and every header it names (relative paths are taken from the folder of
// the file that holds them). Throws platform::Error with a message naming the file, line and
// value at fault. Does not open the pictures.
MosaicPlan readMosaicPlan(const QString& algorithmPath);
