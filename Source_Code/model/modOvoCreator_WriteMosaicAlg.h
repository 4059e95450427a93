#pragma once

#include <QString>
#include <QStringList>

// The ER Mapper algorithm (.alg) of a zoom gallery's mosaic, for the compressor: a white
// picture of (W x C) by (H x R) units with one blue, green and red layer per photo header, in
// photo order. Fixed line for line like the headers (modOvoCreator_WriteErsHeader.h): 31 lines,
// 57 per header, 2 at the end.

QByteArray modOvoCreator_MosaicAlgText(const QStringList& headers, int W, int H, int R, int C);

// Writes the algorithm for the header paths `headers` (every one, in order) to a new file
// "<unique>.alg" in the private temporary folder and returns the file's path. Throws
// platform::Error when the file cannot be made or written; a file already made stays.
QString modOvoCreator_WriteMosaicAlg(const QStringList& headers, int W, int H, int R, int C);
