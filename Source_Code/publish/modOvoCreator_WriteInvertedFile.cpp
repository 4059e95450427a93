#include "publish/modOvoCreator_WriteInvertedFile.h"

#include "platform/Error.h"

#include <QFile>
#include <algorithm>

void modOvoCreator_WriteInvertedFile(const QByteArray& bytes, const QString& path) {
    QFile file(path);
    const auto fail = [&] {
        return platform::Error(
            QStringLiteral("modOvoCreator_WriteInvertedFile"),
            QStringLiteral("\"%1\" cannot be written: %2").arg(path, file.errorString()));
    };
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw fail();
    // In slices, so that a large panorama is not held twice.
    constexpr qsizetype kSlice = 256 * 1024;
    QByteArray slice;
    for (qsizetype at = 0; at < bytes.size(); at += kSlice) {
        const qsizetype n = std::min(kSlice, bytes.size() - at);
        slice.resize(n);
        for (qsizetype i = 0; i < n; ++i)
            slice[i] = static_cast<char>(~static_cast<unsigned char>(bytes[at + i]));
        if (file.write(slice) != n)
            throw fail();
    }
    if (!file.flush())
        throw fail();
}
