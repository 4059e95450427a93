#include "publish/modOvoCreator_WriteInvertedFile.h"

#include "platform/SafeFile.h"

#include <algorithm>

void modOvoCreator_WriteInvertedFile(const QByteArray& bytes, const QString& path) {
    // A file for one request, deleted after it: it needs to be whole, not on the disk itself.
    platform::SafeFile file(path, platform::SafeFile::Flush::ToSystem);
    // In slices, so that a large panorama is not held twice.
    constexpr qsizetype kSlice = 256 * 1024;
    QByteArray slice;
    for (qsizetype at = 0; at < bytes.size(); at += kSlice) {
        const qsizetype n = std::min(kSlice, bytes.size() - at);
        slice.resize(n);
        for (qsizetype i = 0; i < n; ++i)
            slice[i] = static_cast<char>(~static_cast<unsigned char>(bytes[at + i]));
        if (!file.write(slice))
            break;
    }
    file.commit();
}
