#pragma once

#include <QString>

namespace platform {

// The name under which a damaged file of the user's is kept aside when a fresh one takes its
// place: "<path>.damaged-<UTC time>", with "-2", "-3", ... added when that name is taken (by a
// file or a link), so an earlier damaged file is never replaced.
QString damagedFileName(const QString& path);

} // namespace platform
