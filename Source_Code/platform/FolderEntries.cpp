/*
 * Opens the folder by descriptor and builds the listing on that same descriptor, so the entries
 * and any *at call on fd() refer to one opened folder.
 */
#include "platform/FolderEntries.h"

#include <fcntl.h>
#include <unistd.h>

namespace platform {

FolderEntries::FolderEntries(const QByteArray& path) {
    fd_ = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0)
        return;
    listing_ = ::fdopendir(fd_);
    if (!listing_) {
        ::close(fd_);
        // Reset so fd() never hands out the descriptor just closed.
        fd_ = -1;
    }
}

FolderEntries::~FolderEntries() {
    // The listing owns the descriptor from fdopendir on.
    if (listing_)
        ::closedir(listing_);
}

QByteArray FolderEntries::next() {
    if (!listing_)
        return {};
    const dirent* entry = ::readdir(listing_);
    return entry ? QByteArray(entry->d_name) : QByteArray();
}

} // namespace platform
