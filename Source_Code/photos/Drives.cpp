/*
 * Builds the drive list from the mounted volumes by dropping kernel and memory file systems and
 * mounts inside system folders, and maps a folder to its drive by the longest matching root. The
 * filtering takes the volumes as plain data, so the no-argument UserDrives only gathers the
 * QStorageInfo fields and the home path and hands them over.
 */
#include "photos/Drives.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <algorithm>

namespace {

// Each listed type is matched against the whole type name exactly, so a type not listed, even one
// of a listed family, counts as holding user files.
bool systemFileSystem(const QByteArray& type) {
    static const char* const types[] = {
        "proc",       "sysfs",      "devtmpfs", "devpts",      "tmpfs",
        "ramfs",      "cgroup",     "cgroup2",  "securityfs",  "pstore",
        "debugfs",    "tracefs",    "bpf",      "mqueue",      "hugetlbfs",
        "autofs",     "fusectl",    "configfs", "binfmt_misc", "efivarfs",
        "nsfs",       "rpc_pipefs", "nfsd",     "squashfs",    "fuse.gvfsd-fuse",
        "fuse.portal"};
    return std::any_of(std::begin(types), std::end(types),
                       [&](const char* t) { return type == t; });
}

// Compares whole path components: the prefix is tested with a trailing slash, so "/usr" holds
// "/usr/lib" but not "/usrdata".
bool inside(const QString& path, const QString& folder) {
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

bool systemFolder(const QString& root) {
    // Removable media under /run/media are kept although /run is a system folder, so this test
    // must come before the list.
    if (inside(root, QStringLiteral("/run/media")))
        return false;
    static const char* const folders[] = {"/proc", "/sys", "/dev", "/run", "/boot",
                                          "/snap", "/usr", "/var", "/etc"};
    return std::any_of(std::begin(folders), std::end(folders),
                       [&](const char* f) { return inside(root, QString::fromLatin1(f)); });
}

} // namespace

QStringList UserDrives(const std::vector<MountedVolume>& mounted, const QString& home) {
    const QString root = QStringLiteral("/");
    QStringList drives{root};
    const QString homeFolder = QDir::cleanPath(home);
    if (!home.isEmpty() && homeFolder != root)
        drives << homeFolder;
    QStringList others;
    for (const MountedVolume& volume : mounted) {
        // Cleaned so that "/mnt/x/" and "/mnt/x" compare equal in the duplicate checks against the
        // drives already listed.
        const QString path = QDir::cleanPath(volume.root);
        if (volume.valid && volume.ready && !volume.root.isEmpty() &&
            !systemFileSystem(volume.fileSystemType) && !systemFolder(path) &&
            !drives.contains(path) && !others.contains(path))
            others << path;
    }
    others.sort();
    return drives + others;
}

QStringList UserDrives() {
    std::vector<MountedVolume> mounted;
    const QList<QStorageInfo> volumes = QStorageInfo::mountedVolumes();
    for (const QStorageInfo& volume : volumes)
        mounted.push_back(
            {volume.rootPath(), volume.fileSystemType(), volume.isValid(), volume.isReady()});
    return UserDrives(mounted, QDir::homePath());
}

bool DriveHolds(const QString& root, const QString& folder) {
    // "/" is handled on its own, because inside() would look for the prefix "//" and match
    // nothing.
    return root == QLatin1String("/") || inside(folder, root);
}

QString DriveOf(const QString& folder, const QStringList& drives) {
    QString best = QStringLiteral("/");
    for (const QString& drive : drives) {
        // Strictly longer wins, so the first of equally long drives is kept. Example: with "/" and
        // "/mnt/a", the folder "/mnt/a/b" gives "/mnt/a".
        if (DriveHolds(drive, folder) && drive.size() > best.size())
            best = drive;
    }
    return best;
}

bool DriveReady(const QString& root) {
    const QFileInfo folder(root);
    if (!folder.isDir() || !folder.isReadable())
        return false;
    const QStorageInfo volume(root);
    return volume.isValid() && volume.isReady();
}
