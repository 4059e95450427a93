#include "platform/TempFiles.h"

#include "platform/Error.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringList>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <unistd.h>

namespace platform {

namespace {

QString makeFolder() {
    // mkdtemp makes the folder with mode 0700, owned by us, under a fresh random name, so no
    // other user can place or swap files in it.
    QByteArray pattern = QDir::tempPath().toLocal8Bit() + "/pelorix-roamcraft-XXXXXX";
    if (!::mkdtemp(pattern.data()))
        throw Error(QStringLiteral("TempFiles"),
                    QStringLiteral("Cannot make a temporary folder in %1: %2")
                        .arg(QDir::tempPath(), systemErrorText(errno)));
    return QString::fromLocal8Bit(pattern);
}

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
        for (const std::filesystem::directory_entry& entry :
             std::filesystem::directory_iterator(top, ec)) {
            const QString path = QFile::decodeName(entry.path().c_str());
            if (!keptEntries.contains(path))
                std::filesystem::remove_all(entry.path(), ec);
        }
    }
    madeFolder.clear();
    keptEntries.clear();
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

} // namespace platform
