#include "support/Photos.h"
#include "support/Tools.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kOptimiser = QStringLiteral(ROAMCRAFT_BIN_DIR "/roamcraft-pt-optimiser");

testsupport::ToolRun optimise(const QStringList& args) {
    return testsupport::runTool(kOptimiser, args);
}

QString writeText(const QString& path, const QByteArray& text) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size())
        return {};
    return path;
}

// Working folders of the optimiser that were left behind in the temporary folder.
QStringList leftovers() {
    return QDir(QDir::tempPath())
        .entryList({QStringLiteral("roamcraft-pt-*")}, QDir::AllEntries | QDir::Hidden);
}

struct PtOptimiser : ::testing::Test {
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/my photos -XXXXXX")};
    QString script;
    QString photo;

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        script = writeText(dir.filePath(QStringLiteral("-script 1.txt")),
                           "p w1365 h1000 u10 f2 v50 n\"JPEG\"\r\no w1600 h1200 f0 u10 v50\r\n");
        photo =
            testsupport::writePhoto(dir.path(), QStringLiteral("-living \"room\".jpg"), 1600, 1200);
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
        {{QStringLiteral("-o"), out, script, truncated}, QStringLiteral("PTmender failed"), 1},
        {{QStringLiteral("-o"), missing + QStringLiteral("/out.jpg"), script, photo},
         QStringLiteral("the output folder does not exist"),
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        const testsupport::ToolRun run = optimise(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_TRUE(run.errors.startsWith(QStringLiteral("roamcraft-pt-optimiser: ") + c.message))
            << run.errors.toStdString();
        EXPECT_EQ(run.errors.count(QLatin1Char('\n')), 1);
        EXPECT_TRUE(run.errors.endsWith(QLatin1Char('\n')));
        EXPECT_FALSE(QFile::exists(out));
        EXPECT_TRUE(leftovers().isEmpty());
    }
}
