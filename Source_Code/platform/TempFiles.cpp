#include "platform/TempFiles.h"

#include "platform/Error.h"
#include "platform/FolderEntries.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

// Every private folder is "<system temporary folder>/pelorix-roamcraft-" and six letters or
// digits (mkdtemp's), with this lock file in it.
constexpr char FolderPrefix[] = "pelorix-roamcraft-";
constexpr char LockName[] = "pelorix-roamcraft.lock";

bool isFolderName(const QByteArray& name) {
    static constexpr qsizetype prefix = sizeof FolderPrefix - 1;
    if (name.size() != prefix + 6 || !name.startsWith(FolderPrefix))
        return false;
    return std::all_of(name.begin() + prefix, name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
}

// The lock of the folder while it exists: held from the folder's making to the program's end
// (the system lets go of it however the program ends). Not inherited by programs started from
// here.
int folderLock = -1;

QString makeFolder() {
    const auto failure = [](int error) {
        return Error(QStringLiteral("TempFiles"),
                     QStringLiteral("Cannot make a temporary folder in %1: %2")
                         .arg(QDir::tempPath(), systemErrorText(error)));
    };
    for (int attempt = 0; attempt < 100; ++attempt) {
        // mkdtemp makes the folder with mode 0700, owned by us, under a fresh random name, so no
        // other user can place or swap files in it.
        QByteArray folder = QFile::encodeName(QDir::tempPath()) + '/' + FolderPrefix + "XXXXXX";
        if (!::mkdtemp(folder.data()))
            throw failure(errno);
        // Another program's sweep may take the folder before its lock exists (it then makes the
        // lock itself, or the folder is gone), or while this one waits for the lock (the file
        // is then gone): a new folder is made.
        const int lock = ::open(QByteArray(folder + '/' + LockName).constData(),
                                O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (lock < 0) {
            if (errno == EEXIST || errno == ENOENT)
                continue;
            throw failure(errno);
        }
        while (::flock(lock, LOCK_EX) != 0 && errno == EINTR) {
        }
        struct stat st {};
        if (::fstat(lock, &st) == 0 && st.st_nlink == 0) {
            ::close(lock);
            continue;
        }
        // On a file system without locks the folder holds none, and no sweep can take it either.
        folderLock = lock;
        return QFile::decodeName(folder);
    }
    throw failure(EEXIST);
}

// Takes the lock of the private folder `folder` (a descriptor) when no program holds it, making
// the lock file when there is none, and gives the lock's descriptor; -1 when a program holds it,
// or when it cannot be told.
int lockAbandoned(int folder) {
    int lock = ::openat(folder, LockName, O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (lock < 0 && errno == ENOENT)
        lock = ::openat(folder, LockName, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (lock < 0)
        return -1;
    struct stat st {};
    if (::fstat(lock, &st) != 0 || !S_ISREG(st.st_mode) || ::flock(lock, LOCK_EX | LOCK_NB) != 0) {
        ::close(lock);
        return -1;
    }
    return lock;
}

// What the other processes of the system work in: each one's working folder, program and open
// files, as far as the system shows them. Read once, when first asked.
class OtherProcesses {
public:
    // Whether one of them works inside `folder` (a real path: no links, no "..", no "/" at the
    // end); true also when that cannot be told.
    bool workIn(const QByteArray& folder) {
        if (!read_) {
            paths_ = read();
            read_ = true;
        }
        if (!paths_)
            return true;
        const QByteArray inside = folder + '/';
        return std::any_of(paths_->begin(), paths_->end(), [&](const QByteArray& p) {
            return p == folder || p.startsWith(inside);
        });
    }

private:
    static std::optional<std::vector<QByteArray>> read() {
        FolderEntries proc("/proc");
        if (!proc.isOpen())
            return std::nullopt;
        std::vector<QByteArray> paths;
        const auto add = [&paths](const QByteArray& link) {
            char target[PATH_MAX];
            const ssize_t n = ::readlink(link.constData(), target, sizeof target);
            if (n > 0)
                paths.emplace_back(target, qsizetype(n));
        };
        const QByteArray self = QByteArray::number(::getpid());
        for (QByteArray pid = proc.next(); !pid.isEmpty(); pid = proc.next()) {
            bool number = false;
            pid.toLong(&number);
            if (!number || pid == self)
                continue;
            const QByteArray base = "/proc/" + pid;
            add(base + "/cwd");
            add(base + "/exe");
            FolderEntries fds(base + "/fd");
            for (QByteArray fd = fds.next(); !fd.isEmpty(); fd = fds.next())
                if (!fd.startsWith('.'))
                    add(base + "/fd/" + fd);
        }
        return paths;
    }

    bool read_ = false;
    std::optional<std::vector<QByteArray>> paths_;
};

QString uniqueName(const QString& extension) {
    // Eight hex digits, as the system's own unique temporary names have.
    return QStringLiteral("RC%1").arg(QRandomGenerator::system()->generate(), 8, 16,
                                      QLatin1Char('0')) +
           extension;
}

std::mutex folderMutex;
// The folder while it exists; empty before it is made and after removeAll.
QString madeFolder;
// Entries of the folder that removeAll leaves: the folder's path as madeFolder spells it, "/"
// and the entry's name, which is how removeAll sees them.
QStringList keptEntries;

} // namespace

QString TempFiles::folder() {
    const std::lock_guard<std::mutex> lock(folderMutex);
    if (madeFolder.isEmpty())
        madeFolder = makeFolder();
    return madeFolder;
}

void TempFiles::removeAll() {
    const std::lock_guard<std::mutex> lock(folderMutex);
    if (madeFolder.isEmpty())
        return;
    // remove_all removes links themselves, never what they point to.
    std::error_code ec;
    const std::filesystem::path top = QFile::encodeName(madeFolder).toStdString();
    if (keptEntries.isEmpty()) {
        std::filesystem::remove_all(top, ec);
    } else {
        // The lock file stays with what is kept: a sweep at a later start takes the folder only
        // once no program works in it any more.
        for (const std::filesystem::directory_entry& entry :
             std::filesystem::directory_iterator(top, ec)) {
            const QString path = QFile::decodeName(entry.path().c_str());
            if (!keptEntries.contains(path) && entry.path().filename() != LockName)
                std::filesystem::remove_all(entry.path(), ec);
        }
    }
    madeFolder.clear();
    keptEntries.clear();
    if (folderLock >= 0)
        ::close(folderLock);
    folderLock = -1;
}

void TempFiles::keep(const QString& path) {
    const std::lock_guard<std::mutex> lock(folderMutex);
    QString entry = QDir::cleanPath(path);
    if (!madeFolder.isEmpty() && QFileInfo(entry).path() == madeFolder)
        keptEntries << entry;
}

QString TempFiles::createFile(const QString& extension) {
    const QString dir = folder();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString path = dir + QLatin1Char('/') + uniqueName(extension);
        const int fd = ::open(QFile::encodeName(path).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        if (errno != EEXIST)
            throw Error(QStringLiteral("TempFiles"),
                        QStringLiteral("Cannot create a temporary file in %1: %2")
                            .arg(dir, systemErrorText(errno)));
    }
    throw Error(QStringLiteral("TempFiles"),
                QStringLiteral("Cannot create a temporary file in %1").arg(dir));
}

QString TempFiles::createFolder() {
    QByteArray pattern = QFile::encodeName(folder()) + "/RCXXXXXX";
    if (!::mkdtemp(pattern.data()))
        throw Error(
            QStringLiteral("TempFiles"),
            QStringLiteral("Cannot make a folder in %1: %2").arg(folder(), systemErrorText(errno)));
    return QFile::decodeName(pattern);
}

QString TempFiles::reserveName(const QString& extension) {
    const QString dir = folder();
    for (;;) {
        const QString path = dir + QLatin1Char('/') + uniqueName(extension);
        if (!QFileInfo::exists(path))
            return path;
    }
}

void TempFiles::removeAbandoned(const QString& parent) {
    const QByteArray top = QFile::encodeName(parent.isEmpty() ? QDir::tempPath() : parent);
    FolderEntries listing(top);
    if (!listing.isOpen())
        return;
    const int dir = listing.fd();
    const uid_t self = ::geteuid();
    OtherProcesses others;
    for (QByteArray name = listing.next(); !name.isEmpty(); name = listing.next()) {
        if (!isFolderName(name))
            continue;
        // A link of that name is not followed; a folder of another user is not ours to judge.
        const int folder =
            ::openat(dir, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (folder < 0)
            continue;
        struct stat st {};
        const int lock =
            ::fstat(folder, &st) == 0 && st.st_uid == self ? lockAbandoned(folder) : -1;
        if (lock >= 0) {
            // Its program has ended, but what it left to run on (a kept update installer) may
            // still be at work in it: such a folder waits for a later start.
            const QByteArray path = top + '/' + name;
            std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.constData(), nullptr),
                                                             &std::free);
            if (real && !others.workIn(QByteArray(real.get()))) {
                // remove_all removes links themselves, never what they point to.
                std::error_code ec;
                std::filesystem::remove_all(path.toStdString(), ec);
            }
            ::close(lock);
        }
        ::close(folder);
    }
}

} // namespace platform
