#include "model/FileMoves.h"

#include <QFile>
#include <QSaveFile>
#include <QTemporaryFile>
#include <filesystem>

namespace FileMoves {

std::filesystem::path fsPath(const QString& path) {
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

namespace {

bool copyInto(const QString& from, const QString& to) {
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QSaveFile out(to);
    // Unbuffered: a write cut short shows in its count and the copy is then not committed.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    constexpr qint64 chunk = 1 << 20;
    while (!in.atEnd()) {
        const QByteArray data = in.read(chunk);
        if (data.isEmpty() || out.write(data) != data.size())
            break;
    }
    // Without a commit the temporary file is discarded and `to` stays as it was.
    if (in.error() != QFileDevice::NoError || !in.atEnd())
        return false;
    return out.commit();
}

} // namespace

bool sameFile(const QString& a, const QString& b) {
    std::error_code ec;
    return std::filesystem::equivalent(fsPath(a), fsPath(b), ec) && !ec;
}

bool moveFile(const QString& from, const QString& to) {
    std::error_code ec;
    // Within one file system a rename is atomic and needs no copy.
    std::filesystem::rename(fsPath(from), fsPath(to), ec);
    if (!ec)
        return true;
    if (!QFile::exists(from) || !copyInto(from, to))
        return false;
    QFile::remove(from);
    return true;
}

QString moveAside(const QString& from, const QString& folder) {
    QTemporaryFile place(folder + QStringLiteral(".moving-XXXXXX.ecw"));
    if (!place.open())
        return {};
    place.setAutoRemove(false);
    const QString name = place.fileName();
    place.close();
    if (moveFile(from, name))
        return name;
    QFile::remove(name);
    return {};
}

} // namespace FileMoves
