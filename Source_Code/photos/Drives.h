#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

// The "drives" of the photo chooser's drive list on this platform, free of any window: the
// mounted file systems that hold user files, the root "/" and the user's home folder among them.
// A drive is named by its root folder's absolute path.

// A mounted file system as the operating system reports it.
struct MountedVolume {
    QString root;
    QByteArray fileSystemType;
    bool valid = false;
    bool ready = false;
};

// The drive list's entries: "/" first, then `home` (when it is not "/"), then the root of every
// valid and ready volume that can hold user files, in order of their paths, each once. Left
// out: file systems of the kernel and of memory (proc, sysfs, tmpfs, cgroup, ...), and volumes
// mounted inside the system's own folders (/proc, /sys, /dev, /run except /run/media, /boot,
// /snap, /usr, /var, /etc).
QStringList UserDrives(const std::vector<MountedVolume>& mounted, const QString& home);

// UserDrives of the volumes mounted now and the user's home folder.
QStringList UserDrives();

// Whether `folder` (an absolute, clean path) lies on the drive `root`: it is the root itself or
// a folder below it. Every folder lies on "/".
bool DriveHolds(const QString& root, const QString& folder);

// The drive that holds `folder` (an absolute, clean path): the longest drive that is the folder
// itself or a folder above it; "/" when none is.
QString DriveOf(const QString& folder, const QStringList& drives);

// Whether a drive can be opened now: its root is a readable folder on a ready file system.
bool DriveReady(const QString& root);
