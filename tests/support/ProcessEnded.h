#pragma once

#include <QtGlobal>

namespace testsupport {

// Whether the process has ended: gone, or a zombie that nobody has reaped yet.
bool processEnded(qint64 pid);

} // namespace testsupport
