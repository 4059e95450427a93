#pragma once

#include <QString>

class clsWizImage;

// The ER Mapper raster header (.ers) of one photo of a zoom gallery's mosaic, for the
// compressor: it names the photo's prepared JPEG copy and places it centred in cell (r, c) of a
// grid of W x H cells (r and c counted from 1, y pointing down).
//
// The text is fixed line for line, down to the date, the runs of blanks and the CRLF after
// every line; numbers are written with a point whatever the locale, whole values without a
// fraction ("12") and halves as ".5" ("12.5").

// The header's text for a picture file P of w x h pixels.
QByteArray modOvoCreator_ErsHeaderText(const QString& P, int w, int h, int W, int H, int r, int c);

// Writes the header of `photo` (its Filename360, width and Height) to a new file "<unique>.ers"
// in the private temporary folder and returns the file's path. Throws platform::Error when the
// file cannot be made or written; a file already made stays.
QString modOvoCreator_WriteErsHeader(const clsWizImage& photo, int W, int H, int r, int c);
