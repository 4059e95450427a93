#pragma once

#include <QByteArray>
#include <dirent.h>

namespace platform {

// A folder opened once, its entries read one by one, and its descriptor kept for the *at calls
// that judge each entry by the folder that was listed, not by a path that may change meanwhile.
class FolderEntries {
public:
    explicit FolderEntries(const QByteArray& path);
    ~FolderEntries();
    FolderEntries(const FolderEntries&) = delete;
    FolderEntries& operator=(const FolderEntries&) = delete;

    // False when the folder could not be opened; it then has no entries.
    bool isOpen() const { return listing_ != nullptr; }
    int fd() const { return fd_; }
    // The next entry's name ("." and ".." included); empty at the end.
    QByteArray next();

private:
    int fd_ = -1;
    DIR* listing_ = nullptr;
};

} // namespace platform
