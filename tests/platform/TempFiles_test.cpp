#include "platform/TempFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using platform::TempFiles;

namespace {
mode_t modeOf(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_mode;
}
} // namespace

TEST(TempFiles, TheFolderIsPrivateAndInsideTheSystemTemporaryFolder) {
    const QString folder = TempFiles::folder();
    EXPECT_EQ(folder, TempFiles::folder());
    EXPECT_TRUE(folder.startsWith(QDir::tempPath() + QLatin1Char('/')));
    EXPECT_NE(folder, QDir::tempPath());
    const mode_t mode = modeOf(folder);
    EXPECT_TRUE(S_ISDIR(mode));
    EXPECT_EQ(mode & 0777, 0700u);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &st), 0);
    EXPECT_EQ(st.st_uid, ::getuid());
}

TEST(TempFiles, CreateFileMakesANewPrivateFileEachTime) {
    QSet<QString> seen;
    for (int i = 0; i < 200; ++i) {
        const QString path = TempFiles::createFile(QStringLiteral(".ers"));
        EXPECT_FALSE(seen.contains(path)) << path.toStdString();
        seen.insert(path);
        const QFileInfo info(path);
        EXPECT_EQ(info.absolutePath(), TempFiles::folder());
        EXPECT_TRUE(path.endsWith(QLatin1String(".ers")));
        EXPECT_EQ(info.size(), 0);
        const mode_t mode = modeOf(path);
        EXPECT_TRUE(S_ISREG(mode));
        EXPECT_EQ(mode & 0777, 0600u);
    }
}

TEST(TempFiles, ReserveNameGivesAnUnusedPathWithoutCreatingIt) {
    const QString existing = TempFiles::createFile(QStringLiteral(".jpg"));
    QSet<QString> seen{existing};
    for (int i = 0; i < 50; ++i) {
        const QString path = TempFiles::reserveName(QStringLiteral(".jpg"));
        EXPECT_FALSE(seen.contains(path));
        seen.insert(path);
        EXPECT_EQ(QFileInfo(path).absolutePath(), TempFiles::folder());
        EXPECT_TRUE(path.endsWith(QLatin1String(".jpg")));
        EXPECT_FALSE(QFileInfo::exists(path));
    }
}

TEST(TempFiles, CreateFolderMakesANewPrivateFolderEachTime) {
    const QString a = TempFiles::createFolder();
    const QString b = TempFiles::createFolder();
    EXPECT_NE(a, b);
    for (const QString& folder : {a, b}) {
        EXPECT_EQ(QFileInfo(folder).path(), TempFiles::folder());
        EXPECT_TRUE(S_ISDIR(modeOf(folder)));
        EXPECT_EQ(modeOf(folder) & 0777, 0700u);
        EXPECT_TRUE(QDir(folder).isEmpty());
    }
}

TEST(TempFiles, RemoveAllTakesTheFolderWithItsFilesButNothingALinkPointsTo) {
    const QString folder = TempFiles::folder();
    const QString photo = TempFiles::createFile(QStringLiteral(".jpg"));
    ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("sub")));
    QTemporaryDir outside;
    const QString kept = outside.filePath(QStringLiteral("kept.ovo"));
    QFile file(kept);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ASSERT_TRUE(QFile::link(kept, folder + QStringLiteral("/link.ovo")));
    ASSERT_TRUE(QFile::link(outside.path(), folder + QStringLiteral("/sub/folder-link")));

    TempFiles::removeAll();
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_FALSE(QFileInfo::exists(photo));
    EXPECT_TRUE(QFileInfo::exists(kept));
    TempFiles::removeAll(); // nothing left to remove

    const QString next = TempFiles::folder();
    EXPECT_NE(next, folder);
    EXPECT_TRUE(QFileInfo(next).isDir());
}

TEST(TempFiles, RemoveAllLeavesWhatWasKeptForAProgramThatRunsOn) {
    const QString folder = TempFiles::folder();
    const QString update = TempFiles::createFolder();
    const QString data = update + QStringLiteral("/data.upd");
    QFile file(data);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString photo = TempFiles::createFile(QStringLiteral(".jpg"));

    TempFiles::keep(update + QLatin1Char('/'));
    TempFiles::keep(QStringLiteral("/etc")); // not an entry of the folder: ignored
    TempFiles::removeAll();
    EXPECT_FALSE(QFileInfo::exists(photo));
    EXPECT_TRUE(QFileInfo::exists(data));

    // What the program leaves for the installer, the test removes itself.
    QDir(folder).removeRecursively();
}
