#pragma once

#include <QString>

// The file-safe form of a location's or gallery's name, used for folder and file names, the
// readiness test and the upload's gallery names: each of \ / ? . , : * ~ & becomes "_"
// (exact comparison). Everything else stays, blanks, quotation marks and < > | included, so
// the result has the same length as the text; an empty text gives an empty text.
QString modOvoCreator_CleanName(const QString& text);
