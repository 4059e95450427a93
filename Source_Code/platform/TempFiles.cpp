#include "platform/TempFiles.h"

#include "platform/Error.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstdlib>
#include <cstring>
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
                        .arg(QDir::tempPath(), QString::fromLocal8Bit(std::strerror(errno))));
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
    std::filesystem::remove_all(QFile::encodeName(madeFolder).toStdString(), ec);
    madeFolder.clear();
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
                            .arg(dir, QString::fromLocal8Bit(std::strerror(errno))));
    }
    throw Error(QStringLiteral("TempFiles"),
                QStringLiteral("Cannot create a temporary file in %1").arg(dir));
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
