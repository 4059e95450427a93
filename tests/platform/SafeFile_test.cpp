// Files written whole or not at all, and moves that never lose the only copy, on a disk that
// fills up or fails.
#include "platform/Error.h"
#include "platform/SafeFile.h"
#include "support/DiskFaults.h"
#include "support/Files.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using platform::SafeFile;
using testsupport::DiskFaults;
using testsupport::readFile;

namespace {

// Each test gets its own temporary folder, removed with the fixture.
class SafeFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;

    QString path(const QString& name) const { return dir.filePath(name); }
    // Makes a file directly with QFile, not through SafeFile, so it can serve as an earlier file
    // or a source. A short write fails the test but still returns the path.
    QString write(const QString& name, const QByteArray& bytes) const {
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
        return f.fileName();
    }
    // Hidden entries are listed too, so a dot-named temporary left by a writer would show up.
    QStringList entries(const QString& folder = QString()) const {
        return QDir(folder.isEmpty() ? dir.path() : folder)
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }
    // The description of the error that `run` throws; "" when it throws none.
    static QString errorOf(const std::function<void()>& run) {
        try {
            run();
        } catch (const platform::Error& e) {
            // Any platform::Error must name SafeFile as its source. Other exception types are not
            // caught here and fail the test.
            EXPECT_EQ(e.source(), QStringLiteral("SafeFile"));
            return e.description();
        }
        return {};
    }
};

// Gives the permission bits only, with the file type masked off, and 0 when stat fails. stat
// follows links, so a link reports its target's rights.
mode_t modeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Gives 0 when stat fails. Used to tell a rename, which keeps the inode, from a copy.
ino_t inodeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// The system's message for an errno value, from which the expected error texts are built.
QString systemText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

TEST_F(SafeFileTest, WritesWholeFilesKeepingAReplacedFilesModeAndWritingThroughALink) {
    const QString fresh = path(QStringLiteral("new.jpg"));
    SafeFile::writeAll(fresh, "picture");
    EXPECT_EQ(readFile(fresh), "picture");
    // The umask can only be read by setting it, so it is set to 0 and put straight back. With a
    // mask of 022, a new file should be 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(modeOf(fresh), 0666u & ~mask);

    const QString old = write(QStringLiteral("old.ovo"), "earlier project");
    ASSERT_TRUE(QFile::setPermissions(old, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                               QFileDevice::ReadGroup));
    SafeFile::writeAll(old, "<Project/>");
    EXPECT_EQ(readFile(old), "<Project/>");
    // Owner read-write plus group read is 0640, and those rights outlast the rewrite.
    EXPECT_EQ(modeOf(old), 0640u);

    // A link to a project is kept as a link; the file it points to gets the new content.
    const QString link = path(QStringLiteral("link.ovo"));
    ASSERT_TRUE(QFile::link(old, link));
    SafeFile::writeAll(link, "<Project UpLoadID=\"7\"/>");
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readFile(old), "<Project UpLoadID=\"7\"/>");

    // Written in pieces with a seek back, as a format with an index at its start is.
    {
        // The seek back overwrites the first four bytes, so the file must end as headbody and not
        // hold both writes.
        SafeFile file(path(QStringLiteral("indexed.bin")));
        EXPECT_TRUE(file.write("....body"));
        EXPECT_TRUE(file.seek(0));
        EXPECT_TRUE(file.write("head"));
        file.commit();
    }
    EXPECT_EQ(readFile(path(QStringLiteral("indexed.bin"))), "headbody");
    // The four are new.jpg, old.ovo, link.ovo and indexed.bin, so no temporary outlives a write or
    // a commit.
    EXPECT_EQ(entries().size(), 4) << entries().join(QLatin1Char(' ')).toStdString();
}

TEST_F(SafeFileTest, AFullOrFailingDiskLeavesTheEarlierFileAndNoPartialOne) {
    // 100000 bytes is more than the 4096 left in the part-way case, so that write starts and then
    // runs out.
    const QByteArray content(100000, 'n');
    struct Case {
        const char* name;
        std::function<void(DiskFaults&)> fault;
        int error;
    };
    const Case cases[] = {
        {"disk full at once", [](DiskFaults& d) { d.spaceLeft(0); }, ENOSPC},
        {"disk full part way", [](DiskFaults& d) { d.spaceLeft(4096); }, ENOSPC},
        {"flush fails", [](DiskFaults& d) { d.flushFails(EIO); }, EIO},
        {"space runs out at the flush", [](DiskFaults& d) { d.flushFails(ENOSPC); }, ENOSPC},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written again each round, so every case starts from the same earlier content.
        const QString existing = write(QStringLiteral("kept.ovo"), "earlier");
        const QString fresh = path(QStringLiteral("fresh.ovo"));
        const QStringList before = entries();
        // Covers both a target that exists and one that does not yet. The fault is set up anew for
        // each and ends with its DiskFaults object.
        for (const QString& target : {existing, fresh}) {
            DiskFaults disk;
            c.fault(disk);
            // The message names the target and the system error the fault gives, for example
            // ENOSPC for a full disk.
            EXPECT_EQ(errorOf([&] { SafeFile::writeAll(target, content); }),
                      QStringLiteral("Cannot write %1: %2").arg(target, systemText(c.error)));
        }
        EXPECT_EQ(readFile(existing), "earlier");
        // Matching the earlier listing also shows that the fresh target was never created.
        EXPECT_EQ(entries(), before) << "no temporary file is left";

        // A writer that goes on after a failed write is stopped at its commit all the same.
        DiskFaults disk;
        c.fault(disk);
        SafeFile file(existing);
        // These return values go unchecked, because whichever write meets the fault, the commit
        // must still throw.
        file.write(content.left(10));
        file.write(content);
        EXPECT_FALSE(errorOf([&] { file.commit(); }).isEmpty());
    }
}

TEST_F(SafeFileTest, OnlyARegularFileOrNothingIsReplaced) {
    // Targets that are not regular files: a folder, a FIFO, and a symbolic link to the FIFO.
    QDir().mkpath(path(QStringLiteral("folder")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path(QStringLiteral("pipe"))).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(path(QStringLiteral("pipe")), path(QStringLiteral("to-pipe"))));
    QStringList refused = {QStringLiteral("folder"), QStringLiteral("pipe"),
                           QStringLiteral("to-pipe")};
    // A device node of our own, where the system lets us make one (as root): the null device.
    if (::mknod(QFile::encodeName(path(QStringLiteral("null"))).constData(), S_IFCHR | 0600,
                makedev(1, 3)) == 0)
        refused << QStringLiteral("null");
    const QString source = write(QStringLiteral("source.ecw"), "output");
    for (const QString& name : refused) {
        SCOPED_TRACE(name.toStdString());
        const QString target = path(name);
        // Only a folder gets its own reason. The pipe, the link to it and a device node all get
        // the general one.
        const QString why = name == QLatin1String("folder")
                                ? QStringLiteral("it is a folder")
                                : QStringLiteral("it is not a regular file");
        EXPECT_EQ(errorOf([&] { SafeFile::writeAll(target, "x"); }),
                  QStringLiteral("Cannot write %1: %2").arg(target, why));
        // move is refused with the same message, and nothing is put in place of the target.
        EXPECT_EQ(errorOf([&] { SafeFile::move(source, target); }),
                  QStringLiteral("Cannot write %1: %2").arg(target, why));
        EXPECT_FALSE(QFileInfo(target).isFile());
    }
    EXPECT_EQ(readFile(source), "output");
    // The link itself is left as it was.
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("to-pipe"))).isSymLink());
}

TEST_F(SafeFileTest, MovesRenameOnOneFileSystemAndCopyWholeAcrossTwo) {
    const QString other = path(QStringLiteral("other-disk"));
    QDir().mkpath(other);
    // Larger than one copy buffer, so that the copy takes several writes.
    QByteArray content(3 * 1024 * 1024 + 17, '\0');
    // The pattern changes with position and with each 4096-byte block, so a piece that is written
    // twice, dropped or misplaced would not compare equal.
    for (int i = 0; i < content.size(); ++i)
        content[i] = char(i * 7 + i / 4096);

    const QString source = write(QStringLiteral("q81X.ecw"), content);
    const ino_t inode = inodeOf(source);
    const QString renamed = path(QStringLiteral("Lounge.ecw"));
    // Same folder and same file system, so the unchanged inode shows a rename.
    SafeFile::move(source, renamed);
    EXPECT_EQ(inodeOf(renamed), inode) << "within one file system the file is renamed";

    DiskFaults disk;
    // From here on the other folder counts as another file system, so a move into or out of it has
    // to copy.
    disk.separateFileSystem(other);
    const QString target = other + QStringLiteral("/Lounge.ecw");
    SafeFile::move(renamed, target);
    EXPECT_EQ(readFile(target), content);
    // After a whole copy, the source is removed.
    EXPECT_FALSE(QFile::exists(renamed));

    // Back across onto a file system that fills up part way, over an earlier output: the source
    // stays whole, the earlier output too, and no partial copy is left.
    const QString earlier = write(QStringLiteral("Lounge.ecw"), "earlier output");
    // Half the content's size, so the copy back starts and then fails with ENOSPC.
    disk.spaceLeft(content.size() / 2);
    EXPECT_EQ(errorOf([&] { SafeFile::move(target, earlier); }),
              QStringLiteral("Cannot write %1: %2").arg(earlier, systemText(ENOSPC)));
    EXPECT_EQ(readFile(target), content);
    EXPECT_EQ(readFile(earlier), "earlier output");
    // Each folder holds only its one file, so neither a partial copy nor a temporary name is left
    // anywhere.
    EXPECT_EQ(entries(), QStringList({QStringLiteral("Lounge.ecw"), QStringLiteral("other-disk")}));
    EXPECT_EQ(entries(other), QStringList({QStringLiteral("Lounge.ecw")}));

    // A source that is missing is reported, and nothing is made.
    const QString gone = path(QStringLiteral("gone.ecw"));
    // A missing source gives Cannot read with ENOENT and names the source, not the target.
    EXPECT_EQ(errorOf([&] { SafeFile::move(gone, target); }),
              QStringLiteral("Cannot read %1: %2").arg(gone, systemText(ENOENT)));
    EXPECT_EQ(entries(other), QStringList({QStringLiteral("Lounge.ecw")}));
}

TEST_F(SafeFileTest, RemoveLeftoversTakesOnlyTheWritersOwnPartialCopiesOfItsTargets) {
    const QString outside = write(QStringLiteral("outside.ecw"), "an output elsewhere");
    QDir().mkpath(path(QStringLiteral("folder")));
    // in gives a path inside the folder. make also writes partial there and returns that path.
    const auto in = [this](const QString& name) { return path(QStringLiteral("folder/") + name); };
    const auto make = [this, &in](const QString& name) {
        write(QStringLiteral("folder/") + name, "partial");
        return in(name);
    };
    // Left by writers that were killed midway.
    make(QStringLiteral(".Gallery 1.ecw.Ab3xY9"));
    make(QStringLiteral("..moving-AbC123.ecw.000000"));
    // Look-alikes and what is not the writer's, or not of these targets.
    const QStringList kept = {
        make(QStringLiteral("Gallery 1.ecw")),
        make(QStringLiteral(".Gallery 1.ecw.bak")),
        make(QStringLiteral(".Gallery 1.ecw.Ab3xY9Z")),
        make(QStringLiteral(".Gallery 1.ecw.Ab3-Y9")),
        make(QStringLiteral("Gallery 1.ecw.Ab3xY9")),
        make(QStringLiteral(".notes.txt.Ab3xY9")),
        make(QStringLiteral(".moving-AbC123.ecw")),
        make(QStringLiteral(".other owner.ecw.Ab3xY9")),
    };
    // chown to another user succeeds only for the superuser, and the assertion fails if that does
    // not hold either way.
    ASSERT_EQ(::chown(QFile::encodeName(in(QStringLiteral(".other owner.ecw.Ab3xY9"))).constData(),
                      ::geteuid() + 1, ::getegid()) == 0,
              ::geteuid() == 0)
        << "only the superuser can give a file away";
    // A link, a folder and a FIFO with matching names. Only regular files are taken, and the file
    // the link points to stays untouched.
    ASSERT_TRUE(QFile::link(outside, in(QStringLiteral(".link.ecw.Ab3xY9"))));
    ASSERT_TRUE(QDir().mkpath(in(QStringLiteral(".folder.ecw.Ab3xY9"))));
    ASSERT_EQ(::mkfifo(QFile::encodeName(in(QStringLiteral(".pipe.ecw.Ab3xY9"))).constData(), 0600),
              0);
    // A file being written now, whose writer holds its lock.
    SafeFile live(in(QStringLiteral("Live.ecw")));
    ASSERT_TRUE(live.write(QByteArray("being written")));

    SafeFile::removeLeftovers(path(QStringLiteral("folder")), [](const QString& target) {
        return target.endsWith(QLatin1String(".ecw"));
    });
    QStringList expected = {QStringLiteral(".folder.ecw.Ab3xY9"),
                            QStringLiteral(".link.ecw.Ab3xY9"), QStringLiteral(".pipe.ecw.Ab3xY9"),
                            QFileInfo(QFile::decodeName(live.temporaryPath())).fileName()};
    for (const QString& k : kept)
        expected << QFileInfo(k).fileName();
    expected.sort();
    QStringList left = entries(path(QStringLiteral("folder")));
    left.sort();
    EXPECT_EQ(left, expected);
    EXPECT_EQ(readFile(outside), "an output elsewhere") << "nothing through a link";

    // The temporary that was left in place still commits to its target.
    live.commit();
    EXPECT_EQ(readFile(in(QStringLiteral("Live.ecw"))), "being written");
}
