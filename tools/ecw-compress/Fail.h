#pragma once

#include "platform/Error.h"

#include <QString>

namespace ecwcompress {

// Ends the run: main() prints `what` as the one line on standard error and exits non-zero.
[[noreturn]] inline void fail(const QString& what) {
    throw platform::Error(QStringLiteral("roamcraft-ecw-compress"), what);
}

} // namespace ecwcompress
