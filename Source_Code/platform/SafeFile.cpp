#include "platform/SafeFile.h"

#include "platform/Error.h"
#include "platform/FolderEntries.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

Error writeError(const QString& path, const QString& cause) {
    return Error(QStringLiteral("SafeFile"),
                 QStringLiteral("Cannot write %1: %2").arg(path, cause));
}

// Why `st` is no file to replace, or "" when it is a regular file.
QString notRegular(const struct stat& st) {
    if (S_ISREG(st.st_mode))
        return {};
    return S_ISDIR(st.st_mode) ? QStringLiteral("it is a folder")
                               : QStringLiteral("it is not a regular file");
}

} // namespace

// A symbolic link counts as what it points to.
void SafeFile::requireReplaceable(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) == 0) {
        if (const QString why = notRegular(st); !why.isEmpty())
            throw writeError(path, why);
    } else if (errno != ENOENT) {
        throw writeError(path, systemErrorText(errno));
    }
}

namespace {

// The file a write to `path` replaces: the end of a chain of symbolic links, so that the link
// stays a link; `path` itself otherwise (a dangling link is replaced by the file).
QByteArray resolvedTarget(const QByteArray& path) {
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
        return path;
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.constData(), nullptr),
                                                     &std::free);
    return real ? QByteArray(real.get()) : path;
}

// The temporary file's name beside its target: "." + the target's own name (its first
// TargetBytes bytes, short enough for any file system) + "." + SuffixLength letters or digits.
// Hidden, and recognisably the target's. temporaryName makes it, leftoverTarget reads it back.
constexpr qsizetype TargetBytes = 200;
constexpr qsizetype SuffixLength = 6;
constexpr char SuffixLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

QByteArray temporaryName(const QByteArray& target) {
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray base = target.mid(slash + 1).left(TargetBytes);
    QByteArray suffix(SuffixLength, 'x');
    for (char& c : suffix)
        c = SuffixLetters[QRandomGenerator::global()->bounded(int(sizeof SuffixLetters - 1))];
    return target.left(slash + 1) + '.' + base + '.' + suffix;
}

// The target's name (as kept) in a temporary name `fileName` (without folder); nothing when
// `fileName` is not of that form.
std::optional<QByteArray> leftoverTarget(const QByteArray& fileName) {
    const qsizetype dot = fileName.size() - SuffixLength - 1;
    if (dot < 2 || !fileName.startsWith('.') || fileName[dot] != '.' || dot - 1 > TargetBytes)
        return std::nullopt;
    for (qsizetype i = dot + 1; i < fileName.size(); ++i)
        if (!QByteArrayView(SuffixLetters).contains(fileName[i]))
            return std::nullopt;
    return fileName.mid(1, dot - 1);
}

} // namespace

SafeFile::Calls& SafeFile::calls() {
    static Calls c{::write, ::fsync, ::rename};
    return c;
}

SafeFile::SafeFile(const QString& path, Flush flush)
    : target_(path)
    , flush_(flush) {
    requireReplaceable(path);
    const QByteArray target = resolvedTarget(QFile::encodeName(path));
    target_ = QFile::decodeName(target);

    struct stat old {};
    const bool replacing = ::stat(target.constData(), &old) == 0;
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        temporary_ = temporaryName(target);
        // 0666 less the umask, as any new file gets; exclusive, so nothing is opened that
        // someone else placed there.
        fd_ = ::open(temporary_.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                     0666);
        if (fd_ < 0 && errno != EEXIST)
            break;
    }
    if (fd_ < 0) {
        const int error = errno;
        temporary_.clear();
        throw writeError(path, systemErrorText(error));
    }
    if (replacing)
        ::fchmod(fd_, old.st_mode & 07777);
    // The lock tells removeLeftovers that the file is being written. It lives on a second
    // descriptor, so that it holds from the close that commit() checks until the rename.
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0)
        lock_ = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
}

SafeFile::~SafeFile() {
    if (fd_ >= 0)
        ::close(fd_);
    if (!committed_ && !temporary_.isEmpty())
        ::unlink(temporary_.constData());
    if (lock_ >= 0)
        ::close(lock_);
}

void SafeFile::fail(const QString& cause) noexcept {
    try {
        if (error_.isEmpty())
            error_ = QStringLiteral("Cannot write %1: %2").arg(target_, cause);
    } catch (...) {
        // Out of memory for the text: the failure still shows through the results.
    }
}

void SafeFile::failWithErrno(int error) noexcept {
    try {
        fail(systemErrorText(error));
    } catch (...) {
    }
}

bool SafeFile::write(const char* data, qint64 size) noexcept {
    if (!error_.isEmpty() || fd_ < 0)
        return false;
    qint64 done = 0;
    while (done < size) {
        const size_t chunk = size_t(qMin<qint64>(size - done, qint64(1) << 30));
        const ssize_t n = calls().write(fd_, data + done, chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write that takes nothing and reports no error can only mean the disk is full.
            failWithErrno(n == 0 ? ENOSPC : errno);
            return false;
        }
        done += n;
    }
    position_ += size;
    end_ = qMax(end_, position_);
    return true;
}

bool SafeFile::seek(qint64 offset) noexcept {
    if (!error_.isEmpty() || fd_ < 0)
        return false;
    if (::lseek(fd_, off_t(offset), SEEK_SET) < 0) {
        failWithErrno(errno);
        return false;
    }
    position_ = offset;
    return true;
}

void SafeFile::commit() {
    if (error_.isEmpty() && fd_ >= 0) {
        struct stat st {};
        if (flush_ == Flush::ToDisk && calls().fsync(fd_) != 0)
            failWithErrno(errno);
        else if (::fstat(fd_, &st) != 0)
            failWithErrno(errno);
        else if (qint64(st.st_size) != end_)
            fail(QStringLiteral("the disk took %1 of %2 bytes").arg(st.st_size).arg(end_));
    }
    if (fd_ >= 0) {
        const int closed = ::close(fd_);
        fd_ = -1;
        if (closed != 0)
            failWithErrno(errno);
    }
    if (error_.isEmpty() &&
        calls().rename(temporary_.constData(), QFile::encodeName(target_).constData()) != 0)
        failWithErrno(errno);
    if (!error_.isEmpty()) {
        ::unlink(temporary_.constData());
        temporary_.clear();
        throw Error(QStringLiteral("SafeFile"), error_);
    }
    committed_ = true;
}

void SafeFile::writeAll(const QString& path, const QByteArray& bytes, Flush flush) {
    SafeFile file(path, flush);
    file.write(bytes);
    file.commit();
}

void SafeFile::move(const QString& from, const QString& to) {
    const QByteArray source = QFile::encodeName(from);
    requireReplaceable(to);
    // A link at `to` stays a link, as when the file is written.
    if (calls().rename(source.constData(), resolvedTarget(QFile::encodeName(to)).constData()) == 0)
        return;
    if (const int error = errno; error != EXDEV)
        throw Error(
            QStringLiteral("SafeFile"),
            QStringLiteral("Cannot move %1 to %2: %3").arg(from, to, systemErrorText(error)));

    // Another file system: copy, and let go of the source only once the copy is in place.
    const auto readError = [&from](const QString& cause) {
        return Error(QStringLiteral("SafeFile"),
                     QStringLiteral("Cannot read %1: %2").arg(from, cause));
    };
    const int in = ::open(source.constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        throw readError(systemErrorText(errno));
    const struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closeIn{in};
    struct stat st {};
    if (::fstat(in, &st) != 0)
        throw readError(systemErrorText(errno));
    if (const QString why = notRegular(st); !why.isEmpty())
        throw readError(why);

    SafeFile out(to);
    std::vector<char> buffer(std::size_t(1) << 20);
    qint64 copied = 0;
    for (;;) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw readError(systemErrorText(errno));
        if (n == 0 || !out.write(buffer.data(), n))
            break;
        copied += n;
    }
    if (out.error().isEmpty() && copied != qint64(st.st_size))
        throw readError(QStringLiteral("it changed while it was copied"));
    out.commit();
    ::unlink(source.constData());
}

void SafeFile::removeLeftovers(const QString& folder,
                               const std::function<bool(const QString&)>& isTarget) {
    const QByteArray path = folder.isEmpty() ? QByteArray(".") : QFile::encodeName(folder);
    FolderEntries listing(path);
    const int dir = listing.fd();
    const uid_t self = ::geteuid();
    for (QByteArray name = listing.next(); !name.isEmpty(); name = listing.next()) {
        const std::optional<QByteArray> target = leftoverTarget(name);
        if (!target || !isTarget(QFile::decodeName(*target)))
            continue;
        // Opened without following a link, and judged by what was opened.
        const int fd = ::openat(dir, name.constData(),
                                O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == self &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            // Still the same file under that name: a writer that is gone renames nothing.
            struct stat now {};
            if (::fstatat(dir, name.constData(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
                now.st_ino == st.st_ino && now.st_dev == st.st_dev)
                ::unlinkat(dir, name.constData(), 0);
        }
        ::close(fd);
    }
}

} // namespace platform
