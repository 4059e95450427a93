/*
 * Reads a whole file through QFile, giving an empty array when it cannot be opened.
 */
#include "support/Files.h"

#include <QFile>

namespace testsupport {

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace testsupport
