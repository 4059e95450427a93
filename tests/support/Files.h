#pragma once

#include <QByteArray>
#include <QString>

namespace testsupport {

// The whole content of a file; empty when it cannot be read.
QByteArray readFile(const QString& path);

} // namespace testsupport
