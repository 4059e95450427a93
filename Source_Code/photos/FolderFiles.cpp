#include "photos/FolderFiles.h"

#include "platform/Error.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>

namespace {

// Whether the entry is a folder, from what the listing says, asking the file system only when
// the listing does not know or the entry is a link.
bool isFolder(const QByteArray& folder, const dirent& entry) {
    if (entry.d_type == DT_DIR)
        return true;
    if (entry.d_type != DT_UNKNOWN && entry.d_type != DT_LNK)
        return false;
    struct stat info {};
    const QByteArray path = folder + entry.d_name;
    return ::stat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

platform::Error listingError(int error) {
    return platform::Error(QStringLiteral("GetFolderFiles"), platform::systemErrorText(error));
}

} // namespace

QString FolderPrefix(const QString& folder) {
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

QStringList GetFolderFiles(const QString& folder) {
    const QString prefix = FolderPrefix(folder);
    const QByteArray encoded = QFile::encodeName(prefix);
    QStringList files;
    DIR* dir = ::opendir(encoded.constData());
    if (!dir)
        throw listingError(errno);
    // readdir tells its end and its failure apart only by errno.
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        if (!isFolder(encoded, *entry))
            files << prefix + QFile::decodeName(entry->d_name);
        errno = 0;
    }
    const int error = errno;
    ::closedir(dir);
    if (error != 0)
        throw listingError(error);
    return files;
}

QStringList AvailableNames(const QStringList& folderFiles) {
    QStringList names;
    for (const QString& path : folderFiles) {
        if (path.right(3).compare(QLatin1String("jpg"), Qt::CaseInsensitive) == 0)
            names << path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    }
    SortNames(names);
    return names;
}

void SortNames(QStringList& names) {
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int folded = a.compare(b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a < b;
    });
}
