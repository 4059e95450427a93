#pragma once

#include "platform/SafeFile.h"

#include <QString>
#include <QtGlobal>

namespace testsupport {

// Makes the disk fail under platform::SafeFile for the life of this object, as a full or failing
// disk or a second file system would; the system's calls are back afterwards. One at a time.
class DiskFaults {
public:
    DiskFaults();
    ~DiskFaults();
    DiskFaults(const DiskFaults&) = delete;
    DiskFaults& operator=(const DiskFaults&) = delete;

    // The disk is full once a file reaches `bytes` bytes: the write that reaches the limit is
    // cut short there, and every later one fails with ENOSPC. Per file, as on a disk where the
    // space of a failed file is given back when it is removed.
    void spaceLeft(qint64 bytes);
    // Every flush to the disk fails with `error` (EIO, ENOSPC as some file systems report late).
    void flushFails(int error);
    // `folder` lies on a file system of its own: a rename into or out of it fails with EXDEV,
    // so moves must copy.
    void separateFileSystem(const QString& folder);

private:
    platform::SafeFile::Calls saved_;
    qint64 space_ = -1;
    int flushError_ = 0;
    QString separate_;
};

} // namespace testsupport
