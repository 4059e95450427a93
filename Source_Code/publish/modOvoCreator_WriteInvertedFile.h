#pragma once

#include <QByteArray>
#include <QString>

// Writes `bytes` to the file at `path` (made when missing, replaced when there) with every byte
// b stored as its complement 255 - b, nothing before or after: the form in which a tour's JPEG
// goes to the upload server. Throws platform::Error when the file cannot be written whole.
void modOvoCreator_WriteInvertedFile(const QByteArray& bytes, const QString& path);
