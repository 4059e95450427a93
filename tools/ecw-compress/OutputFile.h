#pragma once

#include <QString>
#include <cstdio>

// The compressor's output, written under a temporary name in the output's folder and renamed
// into place only once it is complete, so that a reader never sees half a file and a failed
// run leaves no output (an older file of the same name stays as it was).
class OutputFile {
public:
    // Creates the temporary file exclusively. Throws platform::Error when the folder cannot be
    // written or `path` names a folder.
    explicit OutputFile(const QString& path);
    // Removes the temporary file unless commit() succeeded.
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    std::FILE* file() const { return file_; }
    // Flushes to disk, gives the file the usual permissions (0666 less the umask), closes it
    // and renames it to the output's name. Throws platform::Error.
    void commit();

    // Removes the temporary file of the run, if any, when the process is interrupted
    // (SIGINT, SIGTERM, SIGHUP). Call once at start.
    static void removeOnSignal();

private:
    QString path_;
    QString temporary_;
    std::FILE* file_ = nullptr;
    bool committed_ = false;
};
