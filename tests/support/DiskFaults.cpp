/*
 * Replaces the process-wide platform::SafeFile call table with wrappers that inject disk faults.
 * The previous table is kept in saved_, so each wrapper can still delegate to the real call and
 * the destructor can put the table back. The wrappers read space_, flushError_ and separate_ on
 * every call, so a setter takes effect from the next call on.
 */
#include "support/DiskFaults.h"

#include <QFile>
#include <cerrno>
#include <unistd.h>

namespace testsupport {

DiskFaults::DiskFaults()
    : saved_(platform::SafeFile::calls()) {
    platform::SafeFile::Calls& calls = platform::SafeFile::calls();
    calls.write = [this](int fd, const void* data, size_t size) -> ssize_t {
        if (space_ < 0)
            return saved_.write(fd, data, size);
        // Room is measured from the descriptor's current offset. With 100 bytes of space and the
        // offset at 90, a 50-byte write writes 10 bytes, and the next write fails with ENOSPC.
        const qint64 room = space_ - qint64(::lseek(fd, 0, SEEK_CUR));
        if (room <= 0) {
            errno = ENOSPC;
            return -1;
        }
        return saved_.write(fd, data, size_t(qMin<qint64>(qint64(size), room)));
    };
    calls.fsync = [this](int fd) {
        if (flushError_ != 0) {
            errno = flushError_;
            return -1;
        }
        return saved_.fsync(fd);
    };
    calls.rename = [this](const char* from, const char* to) {
        const auto inside = [this](const char* path) {
            // An empty separate_ turns the check off, and only paths below the folder count as
            // inside it, not the folder itself.
            return !separate_.isEmpty() &&
                   QFile::decodeName(path).startsWith(separate_ + QLatin1Char('/'));
        };
        if (inside(from) != inside(to)) {
            errno = EXDEV;
            return -1;
        }
        return saved_.rename(from, to);
    };
}

DiskFaults::~DiskFaults() {
    platform::SafeFile::calls() = saved_;
}

void DiskFaults::spaceLeft(qint64 bytes) {
    space_ = bytes;
}

void DiskFaults::flushFails(int error) {
    flushError_ = error;
}

void DiskFaults::separateFileSystem(const QString& folder) {
    separate_ = folder;
}

} // namespace testsupport
