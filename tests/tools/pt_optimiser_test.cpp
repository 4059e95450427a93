/*
 * Runs the roamcraft-pt-optimiser binary as a child process with "-o output script photo"
 * arguments, and checks its exit code, its standard error, the output image and what it leaves on
 * disk. The first fixture puts a one-image script and a four-colour photo in a temporary folder
 * whose file names have spaces, quotes and leading dashes, so a run only succeeds if those paths
 * reach the tool intact. The second fixture puts a PTmender shell script first on PATH and points
 * TMPDIR at a folder of its own, so work folders can be counted and PTmender's process id read
 * back. Its TearDown kills any PTmender a failed test left running.
 */
#include "support/DamagedJpegs.h"
#include "support/Files.h"
#include "support/Photos.h"
#include "support/ProcessEnded.h"
#include "support/Tools.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <tiffio.h>

namespace {

// String-literal concatenation with ROAMCRAFT_BIN_DIR, a macro the build has to define.
const QString kOptimiser = QStringLiteral(ROAMCRAFT_BIN_DIR "/roamcraft-pt-optimiser");

testsupport::ToolRun optimise(const QStringList& args) {
    return testsupport::runTool(kOptimiser, args);
}

// Returns an empty string when the file cannot be opened or is only partly written, so callers can
// assert on isEmpty().
QString writeText(const QString& path, const QByteArray& text) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size())
        return {};
    return path;
}

// Working folders of the optimiser that were left behind in the temporary folder.
QStringList leftovers() {
    // Looks in the test process's own temporary folder. Tests with the second fixture redirect the
    // child's TMPDIR and count with workFolders() instead.
    return QDir(QDir::tempPath())
        .entryList({QStringLiteral("roamcraft-pt-*")}, QDir::AllEntries | QDir::Hidden);
}

struct PtOptimiser : ::testing::Test {
    // QTemporaryDir replaces the XXXXXX with random characters.
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/my photos -XXXXXX")};
    QString script;
    QString photo;

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        script = writeText(dir.filePath(QStringLiteral("-script 1.txt")),
                           "p w1365 h1000 u10 f2 v50 n\"JPEG\"\r\no w1600 h1200 f0 u10 v50\r\n");
        photo =
            testsupport::writePhoto(dir.path(), QStringLiteral("-living \"room\".jpg"), 1600, 1200);
        // Checked after the photo is written. A failed write leaves an empty path here.
        ASSERT_FALSE(script.isEmpty());
    }
};

} // namespace

TEST_F(PtOptimiser, LeavesAJpegOfTheScriptsPanoramaSize) {
    const QString out = dir.filePath(QStringLiteral("-out put.jpg"));
    const testsupport::ToolRun run = optimise({QStringLiteral("-o"), out, script, photo});
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_TRUE(run.errors.isEmpty()) << run.errors.toStdString();

    QImageReader reader(out);
    EXPECT_EQ(reader.format(), QByteArray("jpeg"));
    const QImage image = reader.read();
    // The panorama size comes from the script's p line, not from the photo's 1600 x 1200.
    ASSERT_EQ(image.size(), QSize(1365, 1000));
    EXPECT_FALSE(image.hasAlphaChannel());
    // The photo's quadrants keep their colours and places (red top left, yellow bottom right).
    const QColor topLeft = image.pixelColor(1365 / 4, 1000 / 4);
    const QColor bottomRight = image.pixelColor(1365 * 3 / 4, 1000 * 3 / 4);
    EXPECT_NEAR(topLeft.red(), 200, 12);
    EXPECT_NEAR(topLeft.green(), 30, 12);
    EXPECT_NEAR(topLeft.blue(), 30, 12);
    EXPECT_NEAR(bottomRight.red(), 220, 12);
    EXPECT_NEAR(bottomRight.green(), 220, 12);
    EXPECT_NEAR(bottomRight.blue(), 40, 12);

    // A temporary output left next to the real one would raise this count.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 3) << "only script, photo, output";
    EXPECT_TRUE(leftovers().isEmpty());
}

TEST_F(PtOptimiser, EachBadInputGivesOneLineANonZeroExitAndNoFile) {
    const QString out = dir.filePath(QStringLiteral("out.jpg"));
    const QString notJpeg = writeText(dir.filePath(QStringLiteral("notes.jpg")), "not a photo");
    const QString noOLine = writeText(dir.filePath(QStringLiteral("p-only.txt")),
                                      "p w100 h76 u10 f2 v50 n\"JPEG\"\r\n");
    const QString truncated = writeText(dir.filePath(QStringLiteral("truncated.jpg")),
                                        QByteArray("\xFF\xD8\xFF\xE0\x00\x10JFIF", 10));
    const QString missing = dir.filePath(QStringLiteral("missing"));
    struct Case {
        QStringList args;
        QString message;
        int exitCode;
    };
    // In this table, argument errors exit with 2 and each later failure exits with 1. Messages are
    // matched as prefixes after the tool's name.
    const Case cases[] = {
        {{}, QStringLiteral("usage: roamcraft-pt-optimiser -o <output.jpg> <script> <photo>"), 2},
        {{out, script, photo}, QStringLiteral("usage:"), 2},
        {{QStringLiteral("-o"), out, script}, QStringLiteral("usage:"), 2},
        {{QStringLiteral("-x"), out, script, photo}, QStringLiteral("usage:"), 2},
        {{QStringLiteral("-o"), out, missing, photo}, QStringLiteral("script not found: "), 1},
        {{QStringLiteral("-o"), out, script, missing}, QStringLiteral("photo not found: "), 1},
        {{QStringLiteral("-o"), out, script, dir.path()},
         QStringLiteral("photo is not a readable file"),
         1},
        {{QStringLiteral("-o"), out, script, notJpeg},
         QStringLiteral("the photo is not a JPEG file"),
         1},
        {{QStringLiteral("-o"), out, noOLine, photo}, QStringLiteral("PTmender failed"), 1},
        {{QStringLiteral("-o"), out, script, truncated},
         truncated + QStringLiteral(" is not a"),
         1},
        {{QStringLiteral("-o"), missing + QStringLiteral("/out.jpg"), script, photo},
         QStringLiteral("the output folder does not exist"),
         1},
    };
    // All cases share `out`, so a case that created it would also fail every case after it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        const testsupport::ToolRun run = optimise(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_TRUE(run.errors.startsWith(QStringLiteral("roamcraft-pt-optimiser: ") + c.message))
            << run.errors.toStdString();
        // Exactly one newline, at the end, means the message is a single line.
        EXPECT_EQ(run.errors.count(QLatin1Char('\n')), 1);
        EXPECT_TRUE(run.errors.endsWith(QLatin1Char('\n')));
        EXPECT_FALSE(QFile::exists(out));
        EXPECT_TRUE(leftovers().isEmpty());
    }
}

namespace {

using testsupport::processEnded;

// The same row of noise all the way down: a few kilobytes as a compressed TIFF, hundreds of
// kilobytes as a JPEG.
void writeNoiseRowsTiff(const QString& path, int width, int height) {
    // ASSERT_TRUE in a void function only returns from it. The test goes on without the TIFF.
    TIFF* tif = TIFFOpen(QFile::encodeName(path).constData(), "w");
    ASSERT_TRUE(tif);
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(width));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(height));
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
    // One strip holds the whole image.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, uint32_t(height));
    std::vector<uint8_t> row(std::size_t(3 * width));
    for (std::size_t i = 0; i < row.size(); ++i)
        row[i] = uint8_t((i * 2654435761u) >> 13);
    for (int y = 0; y < height; ++y)
        TIFFWriteScanline(tif, row.data(), uint32_t(y), 0);
    TIFFClose(tif);
}

// The optimiser with a stand-in PTmender first on the path, which notes its process id and then
// hangs (FAKE_PTMENDER=hang) or hands back a prepared TIFF (FAKE_PTMENDER=tiff); the optimiser's
// temporary folder is one of the test's own.
struct PtOptimiserWithStandIn : PtOptimiser {
    // bin holds the PTmender script, its pid file and the TIFF. tmp becomes the child's TMPDIR.
    QString bin = dir.filePath(QStringLiteral("bin"));
    QString tmp = dir.filePath(QStringLiteral("tmp"));
    QString pidFile = bin + QStringLiteral("/ptmender.pid");
    QString tiff = bin + QStringLiteral("/noise.tif");
    QString smallPhoto;

    void SetUp() override {
        PtOptimiser::SetUp();
        QDir().mkpath(bin);
        QDir().mkpath(tmp);
        // exec keeps the shell's process id, so the pid written is that of the sleep or cp that
        // follows. In any other mode the script records its pid and exits without writing a TIFF.
        const QString ptmender = writeText(bin + QStringLiteral("/PTmender"),
                                           "#!/bin/sh\n"
                                           "echo $$ > \"$FAKE_PTMENDER_PID\"\n"
                                           "case \"$FAKE_PTMENDER\" in\n"
                                           "hang) exec sleep 600 ;;\n"
                                           "tiff) exec cp \"$FAKE_PTMENDER_TIFF\" out0000.tif ;;\n"
                                           "esac\n");
        // Without the execute bit the script would not be run from PATH.
        ASSERT_TRUE(QFile::setPermissions(
            ptmender, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        // The later test that reuses a work folder expects an output of these 512 x 512 pixels.
        writeNoiseRowsTiff(tiff, 512, 512);
        // Under a megapixel: a time limit of the base and one second.
        smallPhoto = testsupport::writePhoto(dir.path(), QStringLiteral("small.jpg"), 640, 480);
    }
    void TearDown() override {
        // A PTmender that a failing test left running goes now.
        const qint64 pid = testsupport::readFile(pidFile).trimmed().toLongLong();
        if (pid > 0 && !processEnded(pid))
            ::kill(pid_t(pid), SIGKILL);
    }

    // bin goes before the inherited PATH so this PTmender is found first. baseSeconds feeds the
    // optimiser's time limit. For example, a base of 1 with the 640 x 480 photo gives the 2
    // seconds that the limit test expects.
    void prepare(QProcess& p, const char* mode, int baseSeconds = 60) const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PATH"),
                   bin + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
        env.insert(QStringLiteral("TMPDIR"), tmp);
        env.insert(QStringLiteral("FAKE_PTMENDER"), QString::fromLatin1(mode));
        env.insert(QStringLiteral("FAKE_PTMENDER_PID"), pidFile);
        env.insert(QStringLiteral("FAKE_PTMENDER_TIFF"), tiff);
        env.insert(QStringLiteral("ROAMCRAFT_PTMENDER_SECONDS"), QString::number(baseSeconds));
        p.setProcessEnvironment(env);
    }
    // `more` runs after prepare(), so it can change the environment or process setup that
    // prepare() made. The run is given 60000 ms.
    testsupport::ToolRun run(const QStringList& args, const char* mode,
                             const std::function<void(QProcess&)>& more = {}) const {
        return testsupport::runTool(kOptimiser, args, 60000, [&](QProcess& p) {
            prepare(p, mode);
            if (more)
                more(p);
        });
    }
    QStringList workFolders() const {
        return QDir(tmp).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    // Returns 0 while the pid file is missing or empty.
    qint64 ptmenderPid() const { return testsupport::readFile(pidFile).trimmed().toLongLong(); }
};

} // namespace

TEST_F(PtOptimiserWithStandIn, DamagedPhotosAreRefusedBeforePTmenderSeesThem) {
    const QByteArray good = testsupport::readFile(smallPhoto);
    std::vector<testsupport::DamagedJpeg> photos = testsupport::damagedJpegs();
    // The oversized case keeps a readable JPEG but rewrites its declared size to 16000 x 16000.
    photos.push_back({"oversized", testsupport::withDeclaredSize(good, QSize(16000, 16000)),
                      "declares 16000 x 16000 pixels, more than the optimiser takes"});
    photos.push_back({"three-bytes", QByteArray("\xFF\xD8\xFF", 3), "is not a readable JPEG"});
    const QString out = dir.filePath(QStringLiteral("out.jpg"));
    for (const testsupport::DamagedJpeg& d : photos) {
        SCOPED_TRACE(d.name);
        const QString damaged = writeText(dir.filePath(QString::fromLatin1(d.name)), d.bytes);
        // Mode tiff would let PTmender succeed, so only the optimiser's own checks can give this
        // failure.
        const testsupport::ToolRun r = run({QStringLiteral("-o"), out, script, damaged}, "tiff");
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.errors.startsWith(QStringLiteral("roamcraft-pt-optimiser: ")));
        EXPECT_TRUE(r.errors.contains(damaged)) << r.errors.toStdString();
        EXPECT_TRUE(r.errors.contains(QLatin1String(d.says))) << r.errors.toStdString();
        EXPECT_EQ(r.errors.count(QLatin1Char('\n')), 1) << r.errors.toStdString();
        EXPECT_FALSE(QFile::exists(out));
        // The pid file is written first thing by the PTmender script, so its absence shows
        // PTmender never started.
        EXPECT_FALSE(QFile::exists(pidFile)) << "PTmender ran";
        EXPECT_TRUE(workFolders().isEmpty());
    }
}

TEST_F(PtOptimiserWithStandIn, APTmenderThatNeverFinishesIsStoppedAtTheTimeLimit) {
    const QString out = dir.filePath(QStringLiteral("out.jpg"));
    const testsupport::ToolRun r =
        testsupport::runTool(kOptimiser, {QStringLiteral("-o"), out, script, smallPhoto}, 60000,
                             [this](QProcess& p) { prepare(p, "hang", 1); });
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.errors, QStringLiteral("roamcraft-pt-optimiser: PTmender did not finish within 2 "
                                       "seconds and was stopped\n"));
    ASSERT_GT(ptmenderPid(), 0);
    // The hanging sleep is gone, not just the optimiser.
    EXPECT_TRUE(processEnded(ptmenderPid()));
    EXPECT_TRUE(workFolders().isEmpty());
    EXPECT_FALSE(QFile::exists(out));
}

TEST_F(PtOptimiserWithStandIn, EndingTheOptimiserEndsPTmenderAndLeavesNoWorkFolder) {
    const QString out = dir.filePath(QStringLiteral("out.jpg"));
    const auto startHanging = [&](QProcess& p) {
        // Removing the old pid file makes the wait below see this run's PTmender, not the previous
        // one.
        QFile::remove(pidFile);
        prepare(p, "hang");
        p.start(kOptimiser, {QStringLiteral("-o"), out, script, smallPhoto});
        // ASSERT_TRUE inside the lambda only returns from the lambda.
        ASSERT_TRUE(QTest::qWaitFor([&] { return ptmenderPid() > 0; }, 20000));
        EXPECT_EQ(workFolders().size(), 1);
    };

    // Asked to end: it ends PTmender and cleans up before it goes.
    {
        QProcess p;
        startHanging(p);
        p.terminate();
        ASSERT_TRUE(p.waitForFinished(20000));
        // Qt reports a process that ended by a signal as CrashExit. The test expects this even
        // though the optimiser cleans up first.
        EXPECT_EQ(p.exitStatus(), QProcess::CrashExit);
        EXPECT_TRUE(processEnded(ptmenderPid()));
        EXPECT_TRUE(workFolders().isEmpty());
    }
    // Killed outright: PTmender goes with it; the next run removes the folder left behind.
    {
        QProcess p;
        startHanging(p);
        // SIGKILL cannot be caught, so the optimiser's work folder stays behind.
        p.kill();
        ASSERT_TRUE(p.waitForFinished(20000));
        const qint64 pid = ptmenderPid();
        // PTmender may outlive the optimiser briefly, so the test waits for it to end.
        EXPECT_TRUE(QTest::qWaitFor([&] { return processEnded(pid); }, 20000));
        const QStringList left = workFolders();
        ASSERT_EQ(left.size(), 1);
        // Folders younger than a minute may be in the making: age it.
        const timespec old[2] = {{::time(nullptr) - 120, 0}, {::time(nullptr) - 120, 0}};
        ASSERT_EQ(
            ::utimensat(AT_FDCWD, QFile::encodeName(tmp + QLatin1Char('/') + left[0]), old, 0), 0);
    }
    // In tiff mode PTmender succeeds, so this run both clears the aged folder and writes the 512 x
    // 512 TIFF's image.
    const testsupport::ToolRun r = run({QStringLiteral("-o"), out, script, smallPhoto}, "tiff");
    EXPECT_EQ(r.exitCode, 0) << r.errors.toStdString();
    EXPECT_TRUE(workFolders().isEmpty());
    EXPECT_EQ(QImageReader(out).size(), QSize(512, 512));
}

TEST_F(PtOptimiserWithStandIn, OnlyARegularOutputIsReplacedAndAFullDiskIsNamed) {
    QStringList nodes = {dir.filePath(QStringLiteral("pipe"))};
    ASSERT_EQ(::mkfifo(QFile::encodeName(nodes[0]).constData(), 0600), 0);
    // A device node of our own, where the system lets us make one (as root): the null device.
    const QString null = dir.filePath(QStringLiteral("null"));
    // Making a device node fails without privilege, and then only the pipe is tried.
    if (::mknod(QFile::encodeName(null).constData(), S_IFCHR | 0600, makedev(1, 3)) == 0)
        nodes << null;
    for (const QString& node : nodes) {
        const testsupport::ToolRun r =
            run({QStringLiteral("-o"), node, script, smallPhoto}, "tiff");
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.errors, QStringLiteral("roamcraft-pt-optimiser: Cannot write %1: it is not a "
                                           "regular file\n")
                                .arg(node));
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(node).constData(), &st), 0);
        // The node is still there and still not a regular file, so the optimiser did not replace
        // it.
        EXPECT_FALSE(S_ISREG(st.st_mode));
        EXPECT_FALSE(QFile::exists(pidFile)) << "refused before PTmender ran";
    }

    // The disk fills up while the JPEG is written (the TIFF still fits): the system's words for
    // it, and the earlier output stays as it was.
    const QString out = writeText(dir.filePath(QStringLiteral("out.jpg")), "earlier");
    const QStringList before = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    const testsupport::ToolRun r =
        run({QStringLiteral("-o"), out, script, smallPhoto}, "tiff",
            [](QProcess& p) { testsupport::limitFileSize(p, 64 * 1024); });
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.errors, QStringLiteral("roamcraft-pt-optimiser: Cannot write %1: %2\n")
                            .arg(out, QString::fromLocal8Bit(std::strerror(EFBIG))));
    EXPECT_EQ(testsupport::readFile(out), "earlier");
    // The same file list as before means no partial or temporary file was left next to the output.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), before);
    EXPECT_TRUE(workFolders().isEmpty());
}
