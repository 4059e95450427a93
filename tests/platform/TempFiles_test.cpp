/*
 * Checks the private per-run folder that TempFiles hands out, and the files, reserved names and
 * subfolders it makes inside it. Then it checks how folders are removed. removeAll takes the
 * folder and its contents except what keep marked. removeAbandoned takes the folders of other runs
 * that have ended. Runner starts a shell process that holds a lock or works in a folder, so
 * removeAbandoned can be seen to pass over live runs and then take their folders once the
 * processes are killed.
 */
#include "platform/TempFiles.h"
#include "support/ProcessEnded.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using platform::TempFiles;

namespace {
// Uses lstat, so a link is reported as a link. Returns the whole mode with its type bits, or 0
// when the path is missing.
mode_t modeOf(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_mode;
}
} // namespace

TEST(TempFiles, TheFolderIsPrivateAndInsideTheSystemTemporaryFolder) {
    const QString folder = TempFiles::folder();
    // The same path on each call, until removeAll.
    EXPECT_EQ(folder, TempFiles::folder());
    EXPECT_TRUE(folder.startsWith(QDir::tempPath() + QLatin1Char('/')));
    EXPECT_NE(folder, QDir::tempPath());
    const mode_t mode = modeOf(folder);
    EXPECT_TRUE(S_ISDIR(mode));
    // Only the owner has access, and the owner is the real user id.
    EXPECT_EQ(mode & 0777, 0700u);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &st), 0);
    EXPECT_EQ(st.st_uid, ::getuid());
}

TEST(TempFiles, CreateFileMakesANewPrivateFileEachTime) {
    QSet<QString> seen;
    // 200 calls, each giving a new path, so names do not repeat within a run.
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
        // Created empty, with owner read-write only.
        EXPECT_EQ(mode & 0777, 0600u);
    }
}

TEST(TempFiles, ReserveNameGivesAnUnusedPathWithoutCreatingIt) {
    // A file already in the folder, which reserveName must not hand out.
    const QString existing = TempFiles::createFile(QStringLiteral(".jpg"));
    QSet<QString> seen{existing};
    for (int i = 0; i < 50; ++i) {
        const QString path = TempFiles::reserveName(QStringLiteral(".jpg"));
        EXPECT_FALSE(seen.contains(path));
        seen.insert(path);
        EXPECT_EQ(QFileInfo(path).absolutePath(), TempFiles::folder());
        EXPECT_TRUE(path.endsWith(QLatin1String(".jpg")));
        // A path comes back, but nothing is made at it.
        EXPECT_FALSE(QFileInfo::exists(path));
    }
}

TEST(TempFiles, CreateFolderMakesANewPrivateFolderEachTime) {
    const QString a = TempFiles::createFolder();
    const QString b = TempFiles::createFolder();
    EXPECT_NE(a, b);
    for (const QString& folder : {a, b}) {
        // path() gives the parent, so each folder is a direct child of the private folder.
        EXPECT_EQ(QFileInfo(folder).path(), TempFiles::folder());
        EXPECT_TRUE(S_ISDIR(modeOf(folder)));
        EXPECT_EQ(modeOf(folder) & 0777, 0700u);
        EXPECT_TRUE(QDir(folder).isEmpty());
    }
}

TEST(TempFiles, RemoveAllTakesTheFolderWithItsFilesButNothingALinkPointsTo) {
    const QString folder = TempFiles::folder();
    const QString photo = TempFiles::createFile(QStringLiteral(".jpg"));
    // sub, with a link inside it, shows that removal goes into subfolders without following links
    // there.
    ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("sub")));
    QTemporaryDir outside;
    const QString kept = outside.filePath(QStringLiteral("kept.ovo"));
    QFile file(kept);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // A file link and a folder link lead outside, and removal deletes only the links.
    ASSERT_TRUE(QFile::link(kept, folder + QStringLiteral("/link.ovo")));
    ASSERT_TRUE(QFile::link(outside.path(), folder + QStringLiteral("/sub/folder-link")));

    TempFiles::removeAll();
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_FALSE(QFileInfo::exists(photo));
    EXPECT_TRUE(QFileInfo::exists(kept));
    // A second call, with the folder already gone, must not fail.
    TempFiles::removeAll(); // nothing left to remove

    // After removal, folder() makes a new folder with another name.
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

    // A trailing slash still matches the entry. Keeping it also keeps the folder above it, so
    // data.upd survives.
    TempFiles::keep(update + QLatin1Char('/'));
    TempFiles::keep(QStringLiteral("/etc")); // not an entry of the folder: ignored
    TempFiles::removeAll();
    EXPECT_FALSE(QFileInfo::exists(photo));
    EXPECT_TRUE(QFileInfo::exists(data));

    // What the program leaves for the installer, the test removes itself.
    QDir(folder).removeRecursively();
}

namespace {

using testsupport::processEnded;

// A process that runs until it is killed, started by `setUp` and ready once `ready` exists.
struct Runner {
    QProcess process;
    // Runs the script with sh -c, with the arguments as $0, $1 and so on. Waits up to 20 seconds,
    // processing events, for the ready file the script makes.
    void start(const QString& script, const QStringList& arguments, const QString& ready,
               const QString& workingFolder = QString()) {
        process.setWorkingDirectory(workingFolder);
        process.start(QStringLiteral("/bin/sh"),
                      QStringList{QStringLiteral("-c"), script} + arguments);
        ASSERT_TRUE(process.waitForStarted());
        QDeadlineTimer deadline(std::chrono::seconds(20));
        while (!QFileInfo::exists(ready) && !deadline.hasExpired())
            QTest::qWait(10);
        ASSERT_TRUE(QFileInfo::exists(ready));
    }
    // Kills the shell and waits up to 20 seconds for its pid to be gone, so any lock it held is
    // free afterwards.
    void kill() {
        const qint64 pid = process.processId();
        process.kill();
        process.waitForFinished();
        QDeadlineTimer deadline(std::chrono::seconds(20));
        while (!processEnded(pid) && !deadline.hasExpired())
            QTest::qWait(10);
    }
    // Kills a process still running when a test ends early, so no sleep is left behind.
    ~Runner() {
        if (process.state() != QProcess::NotRunning)
            kill();
    }
};

} // namespace

TEST(TempFiles, RemoveAbandonedTakesTheFoldersOfEndedRunsAndNothingElse) {
    QTemporaryDir parent;
    QTemporaryDir outside;
    ASSERT_TRUE(parent.isValid() && outside.isValid());
    // Makes a run folder holding a subfolder and a photo, plus a lock file if asked. That lock is
    // just a file that nobody holds.
    const auto folder = [&parent](const char* name, bool withLock) {
        const QString path = parent.filePath(QLatin1String(name));
        EXPECT_TRUE(QDir().mkpath(path + QStringLiteral("/RCa1b2c3d4")));
        QFile photo(path + QStringLiteral("/RC0f1e2d3c.jpg"));
        EXPECT_TRUE(photo.open(QIODevice::WriteOnly));
        if (withLock) {
            QFile lock(path + QStringLiteral("/pelorix-roamcraft.lock"));
            EXPECT_TRUE(lock.open(QIODevice::WriteOnly));
        }
        return path;
    };
    // A killed run's folder, whose lock nobody holds, and an earlier version's, without one.
    const QString killed = folder("pelorix-roamcraft-Ab12Cd", true);
    const QString earlier = folder("pelorix-roamcraft-0ldV3r", false);
    // A run that goes on, holding its lock.
    const QString running = folder("pelorix-roamcraft-L1veXy", true);
    Runner holder;
    // Opens the lock file on descriptor 9, takes an exclusive flock and writes the ready marker.
    // It then execs sleep, which inherits descriptor 9 and so keeps the lock.
    holder.start(QStringLiteral("exec 9>>\"$0\" && flock -x 9 && : > \"$1\" && exec sleep 600"),
                 {running + QStringLiteral("/pelorix-roamcraft.lock"), outside.filePath("held")},
                 outside.filePath("held"));
    // A run that has ended and left an update installer running in its folder.
    const QString installing = folder("pelorix-roamcraft-Inst4l", true);
    Runner installer;
    // Works inside this folder, whose lock nobody holds, so a process working in the folder must
    // be enough to keep it.
    installer.start(QStringLiteral(": > \"$0\" && exec sleep 600"),
                    {outside.filePath("installing")}, outside.filePath("installing"),
                    installing + QStringLiteral("/RCa1b2c3d4"));
    // Look-alikes, a link to a folder elsewhere, and another user's folder.
    const QStringList others = {
        folder("pelorix-roamcraft-Ab12C", true),  folder("pelorix-roamcraft-Ab12Cde", true),
        folder("pelorix-roamcraft-Ab1-Cd", true), folder("Pelorix-roamcraft-Ab12Cd", true),
        folder("pelorix-roamcraft.Ab12Cd", true), folder("pelorix-roamcraft-0th3r0", true)};
    const bool superuser = ::geteuid() == 0;
    // chown to another user succeeds only as the superuser, and the expectation checks that either
    // way.
    EXPECT_EQ(::chown(QFile::encodeName(parent.filePath("pelorix-roamcraft-0th3r0")).constData(),
                      ::geteuid() + 1, ::getegid()) == 0,
              superuser);
    const QString elsewhere = outside.filePath(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    QFile kept(elsewhere + QStringLiteral("/kept.ovo"));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    // A link with a matching name, which removal must not follow into elsewhere.
    ASSERT_TRUE(
        QFile::link(elsewhere, parent.filePath(QStringLiteral("pelorix-roamcraft-L1nk00"))));
    // A regular file with a matching name is not a folder, so it stays.
    QFile file(parent.filePath(QStringLiteral("pelorix-roamcraft-F1le00")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));

    TempFiles::removeAbandoned(parent.path());
    EXPECT_FALSE(QFileInfo::exists(killed));
    EXPECT_FALSE(QFileInfo::exists(earlier));
    EXPECT_TRUE(QFileInfo::exists(running + QStringLiteral("/RC0f1e2d3c.jpg")));
    EXPECT_TRUE(QFileInfo::exists(installing + QStringLiteral("/RC0f1e2d3c.jpg")));
    for (const QString& other : others)
        EXPECT_TRUE(QFileInfo::exists(other + QStringLiteral("/RC0f1e2d3c.jpg")))
            << other.toStdString();
    EXPECT_TRUE(QFileInfo(parent.filePath(QStringLiteral("pelorix-roamcraft-L1nk00"))).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(elsewhere + QStringLiteral("/kept.ovo")));
    // Not even a lock file was created through the link.
    EXPECT_FALSE(QFileInfo::exists(elsewhere + QStringLiteral("/pelorix-roamcraft.lock")));
    EXPECT_TRUE(QFileInfo(file.fileName()).isFile());

    // Once the run is killed and the installer has ended, their folders go too.
    holder.kill();
    installer.kill();
    // The same call now takes both, since nothing holds the lock and no process works inside.
    TempFiles::removeAbandoned(parent.path());
    EXPECT_FALSE(QFileInfo::exists(running));
    EXPECT_FALSE(QFileInfo::exists(installing));
    for (const QString& other : others)
        EXPECT_TRUE(QFileInfo::exists(other + QStringLiteral("/RC0f1e2d3c.jpg")));
}

TEST(TempFiles, RemoveAbandonedKeepsThisProgramsOwnFolder) {
    const QString photo = TempFiles::createFile(QStringLiteral(".jpg"));
    // With the default parent, this process's own folder stays, lock file included.
    TempFiles::removeAbandoned();
    EXPECT_TRUE(QFileInfo::exists(photo));
    EXPECT_TRUE(QFileInfo::exists(TempFiles::folder() + QStringLiteral("/pelorix-roamcraft.lock")));
}
