/*
 * Tests the folder helpers. GetFolderFiles lists the full path of every entry that is not a
 * folder, including hidden files and broken links, and throws platform::Error with the system's
 * error text when the folder cannot be listed. AvailableNames reduces paths to the file names that
 * end in jpg in any case, sorted by text.
 */
#include "photos/FolderFiles.h"
#include "platform/Error.h"
#include "support/Permissions.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

void touch(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

TEST(FolderFiles, EveryEntryThatIsNotAFolder) {
    QTemporaryDir dir;
    const QString f = dir.path();
    for (const char* name : {"a.JPG", "b.jpeg", "c.jpg", "x.txt", ".hidden.jpg", "notajpg"})
        touch(f + "/" + name);
    QDir(f).mkdir("d.jpg");
    // A link to a file and a dangling link both count as files; a link to a folder does not.
    QFile::link(f + "/c.jpg", f + "/link-to-file.jpg");
    QFile::link(f + "/d.jpg", f + "/link-to-folder.jpg");
    QFile::link(f + "/gone.jpg", f + "/broken.jpg");

    // The folder is given with and without a trailing slash, and both must give the same paths
    // with no doubled separator.
    for (const QString& given : {f, f + "/"}) {
        QStringList files = GetFolderFiles(given);
        files.sort();
        QStringList expected;
        for (const char* name : {".hidden.jpg", "a.JPG", "b.jpeg", "broken.jpg", "c.jpg",
                                 "link-to-file.jpg", "notajpg", "x.txt"})
            expected << f + "/" + name;
        EXPECT_EQ(files, expected);
    }
}

TEST(FolderFiles, AFolderThatCannotBeListedIsNoEmptyFolder) {
    QTemporaryDir dir;
    const QString locked = dir.filePath("locked");
    QDir().mkdir(locked);
    touch(locked + "/a.jpg");
    touch(dir.filePath("file.jpg"));
    // Removing every permission makes the folder unlistable for an ordinary user.
    QFile::setPermissions(locked, QFile::Permissions());
    const struct {
        QString folder;
        const char* says;
    } cases[] = {{locked, "Permission denied"},
                 {dir.filePath("missing"), "No such file or directory"},
                 {dir.filePath("file.jpg"), "Not a directory"}};
    // As root, whom permissions do not bind, the listing runs without root's power to read any
    // folder.
    const testsupport::PermissionsBite bite;
    // Each case must throw, and the description is the system's text for that error.
    for (const auto& c : cases) {
        try {
            GetFolderFiles(c.folder);
            ADD_FAILURE() << c.folder.toStdString() << " listed";
        } catch (const platform::Error& e) {
            EXPECT_EQ(e.description(), c.says) << c.folder.toStdString();
        }
    }
}

TEST(FolderFiles, OnlyNamesEndingInJpgSortedByText) {
    const QStringList files{"/p/x.txt", "/p/c.jpg", "/p/b.jpeg",    "/p/a.JPG", "/p/notajpg",
                            "/p/B.jPg", "/p/b.jpg", "/p/sub/e.jpg", "jpg",      "/p/Jpg"};
    // Names ending in jpg in any case are kept, even notajpg and a bare jpg, but b.jpeg and x.txt
    // are not. Order ignores case first, so a.JPG comes before B.jPg. On a tie the upper-case name
    // comes first, so Jpg comes before jpg.
    EXPECT_EQ(AvailableNames(files),
              (QStringList{"a.JPG", "B.jPg", "b.jpg", "c.jpg", "e.jpg", "Jpg", "jpg", "notajpg"}));
    // The same name from two folders is kept twice.
    EXPECT_EQ(AvailableNames({"/p/a.jpg", "/q/a.jpg"}), (QStringList{"a.jpg", "a.jpg"}));
    EXPECT_TRUE(AvailableNames({}).isEmpty());
}

} // namespace
