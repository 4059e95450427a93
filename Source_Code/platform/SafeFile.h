#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <sys/types.h>

namespace platform {

// Every file the program and its helper programs write goes through here, so that a full disk,
// a failing disk or a crash never leaves a cut-off file under the real name, and never costs
// the only copy of anything.
//
// A SafeFile writes into a new temporary file beside the target (same folder, so the final
// rename stays on one file system). commit() flushes it to the disk, checks that the file holds
// exactly what was written, closes it and renames it over the target in one step. Every write's
// result is checked: a write cut short counts as a failure, as does a failing flush or close.
// Until commit() succeeds the target is left as it was; a SafeFile destroyed without a commit
// removes its temporary file, and one that a killed process left is removed by
// removeLeftovers().
//
// Only a regular file (or nothing) is replaced: a target that is a folder, a device, a pipe or a
// socket is refused before anything is written. A target that is a symbolic link is written
// through: the file it points to is replaced, the link stays. A replaced file keeps its
// permissions; a new one gets 0666 less the umask.
//
// Failures throw platform::Error (source "SafeFile") with one line that names the file and the
// system's own text for the cause: "Cannot write /home/a/x.ovo: No space left on device".
class SafeFile {
public:
    // How far commit() takes the data before the rename: onto the disk itself (fsync), for the
    // files the user keeps; or only out of the process, for intermediate files that another
    // program reads at once and that are deleted afterwards (a crash loses them anyway). Both
    // check every write, the close and the size.
    enum class Flush { ToDisk, ToSystem };

    // Opens the temporary file for `path`. Throws when `path` is not a regular file or nothing,
    // or when no file can be made in its folder.
    explicit SafeFile(const QString& path, Flush flush = Flush::ToDisk);
    ~SafeFile();
    SafeFile(const SafeFile&) = delete;
    SafeFile& operator=(const SafeFile&) = delete;

    // Writes `size` bytes at the current position. Returns false on failure; the first failure
    // is kept (error()), every later write and seek fails too, and commit() throws it. Never
    // throws, so it can serve a C library's write callback.
    bool write(const char* data, qint64 size) noexcept;
    bool write(const QByteArray& bytes) noexcept { return write(bytes.constData(), bytes.size()); }
    // Moves the position to `offset` bytes from the start (for formats that fill in an index
    // after the data). Same failure rules as write().
    bool seek(qint64 offset) noexcept;
    // The current position, in bytes from the start.
    qint64 position() const { return position_; }
    // The first failure ("" while there is none), in the form of the thrown errors.
    const QString& error() const { return error_; }

    // Flushes, checks, closes and renames into place. Throws the kept failure or the first one
    // met now; the target is then unchanged and the temporary file gone. Call at most once.
    void commit();

    // The path being written (the link's target when `path` is a symbolic link).
    const QString& target() const { return target_; }
    // The temporary file (while it exists), for a handler that must remove it when the process
    // is interrupted.
    const QByteArray& temporaryPath() const { return temporary_; }

    // Throws, as the constructor does, unless `path` names a regular file or nothing: for a
    // program that wants to refuse a wrong target before it starts long work.
    static void requireReplaceable(const QString& path);

    // Writes the whole file in one go. Throws.
    static void writeAll(const QString& path, const QByteArray& bytes, Flush flush = Flush::ToDisk);

    // Removes from `folder` ("" the current folder) what writers that were killed midway left:
    // files named as temporary files are named here, "." + the target's own name (its first 200
    // bytes) + "." + six letters or digits, for targets whose name `isTarget` accepts. Only
    // regular files of this user are removed, never through a link, and never one that a
    // SafeFile of any process is still writing (each holds a lock on its file until the
    // rename). Nothing else in the folder is touched; nothing is reported.
    static void removeLeftovers(const QString& folder,
                                const std::function<bool(const QString& target)>& isTarget);

    // Moves `from` to `to`, replacing a regular file at `to` (through a link, as above). Within
    // one file system a rename; across file systems a copy through a SafeFile, and `from` is
    // removed only once the copy is complete in its place. Throws; then `from` is untouched, `to`
    // is as it was and no partial copy is left.
    static void move(const QString& from, const QString& to);

    // The system calls through which writes, flushes and renames go. Tests replace them to fail
    // as a full or failing disk does (and put the originals back); nothing else touches them.
    struct Calls {
        std::function<ssize_t(int fd, const void* data, size_t size)> write;
        std::function<int(int fd)> fsync;
        std::function<int(const char* from, const char* to)> rename;
    };
    static Calls& calls();

private:
    void fail(const QString& cause) noexcept;
    void failWithErrno(int error) noexcept;

    QString target_;
    Flush flush_;
    QByteArray temporary_;
    int fd_ = -1;
    // Another descriptor of the temporary file, which holds its lock until the object ends.
    int lock_ = -1;
    qint64 position_ = 0;
    qint64 end_ = 0;
    bool committed_ = false;
    QString error_;
};

} // namespace platform
