/*
 * Tests the drive helpers. UserDrives picks, from the mounted volumes, those that can hold user
 * files and adds the home folder. DriveOf maps a folder to the longest listed drive above it.
 * DriveReady reports whether a folder exists.
 */
#include "photos/Drives.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(Drives, MountedFileSystemsThatHoldUserFiles) {
    const std::vector<MountedVolume> mounted = {
        {"/", "ext4", true, true},
        {"/proc", "proc", true, true},
        {"/sys/fs/cgroup", "cgroup2", true, true},
        {"/dev/shm", "tmpfs", true, true},
        {"/run/user/1000", "tmpfs", true, true},
        {"/home", "ext4", true, true},
        {"/media/anna/CAMERA", "vfat", true, true},
        {"/run/media/anna/USB", "exfat", true, true},
        {"/mnt/photos", "nfs4", true, true},
        {"/mnt/photos/", "nfs4", true, true},
        {"/mnt/offline", "cifs", true, false},
        {"/mnt/broken", "ext4", false, false},
        {"/boot/efi", "vfat", true, true},
        {"/var/lib/docker", "ext4", true, true},
        {"/snap/core/1", "squashfs", true, true},
        {"/data", "xfs", true, true},
        {"/tmp", "tmpfs", true, true},
    };
    // Proc, cgroup, tmpfs, squashfs, boot and container mounts are dropped, as are volumes whose
    // third or fourth flag is false. The duplicate with a trailing slash appears once. The result
    // puts / and the home folder, with its slash removed, first, then the rest sorted by path.
    EXPECT_EQ(UserDrives(mounted, "/home/anna/"),
              (QStringList{"/", "/home/anna", "/data", "/home", "/media/anna/CAMERA", "/mnt/photos",
                           "/run/media/anna/USB"}));
    EXPECT_EQ(UserDrives({{"/", "overlay", true, true}}, "/"), QStringList{"/"});
    // With no volumes and no home folder, / alone is returned.
    EXPECT_EQ(UserDrives({}, QString()), QStringList{"/"});
}

TEST(Drives, TheDriveOfAFolderIsTheLongestAboveIt) {
    const QStringList drives{"/", "/home/anna", "/home", "/media/anna/CAMERA"};
    struct Row {
        const char* folder;
        const char* drive;
    };
    // Matching goes by whole path components: a name that only extends a drive's last component
    // falls to the next drive up, as /home/annabel falls to /home and CAMERA2 falls to /.
    const Row rows[] = {
        {"/", "/"},
        {"/tmp/photos", "/"},
        {"/home", "/home"},
        {"/home/anna", "/home/anna"},
        {"/home/anna/Pictures/2024", "/home/anna"},
        {"/home/annabel", "/home"},
        {"/media/anna/CAMERA/DCIM", "/media/anna/CAMERA"},
        {"/media/anna/CAMERA2", "/"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(DriveOf(r.folder, drives), r.drive) << r.folder;
    // An empty drive list still yields /.
    EXPECT_EQ(DriveOf("/home/anna", {}), "/");
}

TEST(Drives, AFolderThatIsGoneIsNotReady) {
    QTemporaryDir dir;
    EXPECT_TRUE(DriveReady("/"));
    EXPECT_TRUE(DriveReady(dir.path()));
    // A missing path under an existing folder is not ready.
    EXPECT_FALSE(DriveReady(dir.path() + "/unplugged"));
}

} // namespace
