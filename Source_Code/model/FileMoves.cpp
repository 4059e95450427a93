/*
 * Relocates project output files: sameFile compares two names by file identity, and moveAside
 * reserves an unused name in a folder, moves a file onto it, and removes the reserved name again
 * when the move fails.
 */
#include "model/FileMoves.h"

#include "platform/Error.h"
#include "platform/SafeFile.h"

#include <QFile>
#include <QTemporaryFile>
#include <filesystem>

namespace FileMoves {

std::filesystem::path fsPath(const QString& path) {
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

bool sameFile(const QString& a, const QString& b) {
    std::error_code ec;
    // A missing name sets ec, so it never counts as the same file.
    return std::filesystem::equivalent(fsPath(a), fsPath(b), ec) && !ec;
}

QString moveAside(const QString& from, const QString& folder) {
    QTemporaryFile place(folder + QStringLiteral(".moving-XXXXXX.ecw"));
    if (!place.open())
        return {};
    // Kept after closing, so the name stays taken until the move fills it.
    place.setAutoRemove(false);
    const QString name = place.fileName();
    place.close();
    try {
        platform::SafeFile::move(from, name);
        return name;
    } catch (const platform::Error&) {
        QFile::remove(name);
        return {};
    }
}

} // namespace FileMoves
