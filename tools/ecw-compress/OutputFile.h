#pragma once

#include "platform/SafeFile.h"

#include <QString>

// The compressor's output: a platform::SafeFile (written under a temporary name in the output's
// folder and renamed into place only once it is complete and on the disk, so that a reader never
// sees half a file and a failed run leaves no output, an older file of the same name as it was)
// whose temporary file also goes when the process is interrupted.
class OutputFile {
public:
    // Throws platform::Error when `path` is not a regular file or nothing (a folder, a device)
    // or its folder cannot be written.
    explicit OutputFile(const QString& path);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    platform::SafeFile& file() { return file_; }
    // See platform::SafeFile::commit. Throws platform::Error.
    void commit();

    // Removes the temporary file of the run, if any, when the process is interrupted
    // (SIGINT, SIGTERM, SIGHUP). Call once at start.
    static void removeOnSignal();

private:
    platform::SafeFile file_;
};
