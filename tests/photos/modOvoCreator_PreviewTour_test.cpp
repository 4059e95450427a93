#include "photos/modOvoCreator_PreviewTour.h"
#include "platform/ImgX.h"
#include "support/Files.h"
#include "support/Photos.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRect>
#include <gtest/gtest.h>

namespace {

struct OriginCase {
    QSize panorama;
    QSize text;
    QPoint origin;
};

TEST(WatermarkOrigin, CentredWithHalvesToEven) {
    const OriginCase cases[] = {
        {{4000, 600}, {1200, 60}, {1400, 270}},
        // (5 / 2, 7 / 2): 2.5 rounds to 2, 3.5 to 4.
        {{1205, 67}, {1200, 60}, {2, 4}},
        // A text wider than the panorama starts left of its edge; -2.5 rounds to -2.
        {{1000, 600}, {1205, 60}, {-102, 270}},
        {{0, 0}, {1200, 60}, {-600, -30}},
    };
    for (const OriginCase& c : cases)
        EXPECT_EQ(modOvoCreator_WatermarkOrigin(c.panorama, c.text), c.origin)
            << c.panorama.width() << "x" << c.panorama.height();
}

// Every pixel that differs from `before` must be `before` blended with some colour at opacity
// 127 of 255. Returns the bounding box of the changed pixels and counts those blended with pure
// red (the inside of the letters).
QRect checkBlend(const QImage& before, const QImage& after, int& redPixels) {
    const auto blend = [](int over, int under) { return (over * 127 + under * 128) / 255.0; };
    QRect changed;
    redPixels = 0;
    for (int y = 0; y < before.height(); ++y) {
        for (int x = 0; x < before.width(); ++x) {
            const QRgb b = before.pixel(x, y);
            const QRgb a = after.pixel(x, y);
            if ((a & 0xFFFFFF) == (b & 0xFFFFFF))
                continue;
            changed |= QRect(x, y, 1, 1);
            const int under[] = {qRed(b), qGreen(b), qBlue(b)};
            const int result[] = {qRed(a), qGreen(a), qBlue(a)};
            for (int k = 0; k < 3; ++k) {
                EXPECT_GE(result[k], blend(0, under[k]) - 2) << x << "," << y;
                EXPECT_LE(result[k], blend(255, under[k]) + 2) << x << "," << y;
            }
            if (std::abs(result[0] - blend(255, under[0])) <= 2 &&
                std::abs(result[1] - blend(0, under[1])) <= 2 &&
                std::abs(result[2] - blend(0, under[2])) <= 2)
                ++redPixels;
        }
    }
    return changed;
}

TEST(StampWatermark, RedTextHalfOpaqueInTheMiddleAndNothingElseChanged) {
    const QImage original = testsupport::quadrants(4000, 600);
    platform::ImgX picture;
    picture.LoadPicture(original);
    modOvoCreator_StampWatermark(picture);

    int red = 0;
    const QRect changed = checkBlend(original, picture.Picture(), red);
    EXPECT_GT(red, 2000);
    // Centred: the letters' box lies round the middle, within one line of text (64 pixels for
    // 48 points) and within a few pixels of the centre horizontally.
    EXPECT_NEAR(changed.center().x(), 2000, 8);
    EXPECT_GT(changed.width(), 1000);
    EXPECT_GE(changed.top(), 300 - 48);
    EXPECT_LE(changed.bottom(), 300 + 48);
}

TEST(StampWatermark, TextStartsWhereTheMeasureCentresIt) {
    const QImage original = testsupport::quadrants(4000, 600);
    platform::ImgX picture;
    picture.LoadPicture(original);
    QString measured;
    modOvoCreator_StampWatermark(picture, [&](const platform::ImgX&, const QString& text) {
        measured = text;
        return QSize(1200, 60);
    });
    EXPECT_EQ(measured, "P e l o r i x   R o a m c r a f t   P r e v i e w");
    int red = 0;
    const QRect changed = checkBlend(original, picture.Picture(), red);
    // The text's box starts at (1400, 270); the first letter's ink a little inside it.
    EXPECT_GE(changed.left(), 1400);
    EXPECT_LE(changed.left(), 1415);
    EXPECT_GE(changed.top(), 270);
    EXPECT_LE(changed.top(), 270 + 30);
}

TEST(StampWatermark, NoPictureIsLeftAlone) {
    platform::ImgX empty;
    modOvoCreator_StampWatermark(empty);
    EXPECT_TRUE(empty.IsEmpty());
}

TEST(DemoPage, OnePagePerAngle) {
    EXPECT_EQ(modOvoCreator_DemoPageName(360), "360demo360.html");
    EXPECT_EQ(modOvoCreator_DemoPageName(135), "360demo135.html");
    EXPECT_EQ(modOvoCreator_InstalledDemoFolder("/usr/share/pelorix-roamcraft/"),
              "/usr/share/pelorix-roamcraft/360 Demo/");
    // Every angle the photo chooser offers has its page installed.
    for (int degrees : {360, 315, 270, 225, 180, 135, 90})
        EXPECT_TRUE(QFileInfo::exists(QStringLiteral(ROAMCRAFT_DATA_DIR "/360 Demo/") +
                                      modOvoCreator_DemoPageName(degrees)))
            << degrees;
}

bool isJpeg(const QString& path) {
    return testsupport::readFile(path).startsWith("\xFF\xD8\xFF");
}

// An installation in a private folder: the build tree's demo pages under "<install>/360 Demo/".
struct Installed {
    Installed()
        : env(testsupport::machineLayerText(QDir(dir.path()).filePath("install") + "/",
                                            dir.path())) {
        QDir().mkpath(folder);
        const QDir pages(QStringLiteral(ROAMCRAFT_DATA_DIR "/360 Demo"));
        for (const QString& name : pages.entryList(QDir::Files))
            QFile::copy(pages.filePath(name), folder + name);
    }
    QTemporaryDir dir;
    testsupport::TestEnv env;
    const QString folder = QDir(dir.path()).filePath("install/360 Demo/");
    const QString userFolder = QDir(dir.path()).filePath("user/360 Demo/");
};

struct ShownPage {
    int degrees = -1;
    QString folder;
};

TEST(PreviewTour, WritesTheWatermarkedJpegAndOpensThePageOfTheAngle) {
    Installed inst;
    std::vector<ShownPage> shown;
    const auto record = [&](int degrees, const QString& folder) {
        shown.push_back({degrees, folder});
    };
    platform::ImgX picture;
    picture.LoadPicture(testsupport::quadrants(900, 150));
    modOvoCreator_PreviewTour(picture, 135, inst.env.settings, inst.userFolder, record);

    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].degrees, 135);
    EXPECT_EQ(shown[0].folder, inst.folder);
    const QString demo = inst.folder + "demo.ecw";
    EXPECT_TRUE(isJpeg(demo));
    EXPECT_EQ(platform::ImgX::ImageSize(demo), QSize(900, 150));
    // The caller's picture carries the watermark; the file holds it too.
    EXPECT_GT(testsupport::meanDifference(picture.Picture(), testsupport::quadrants(900, 150)), 1);
    platform::ImgX saved;
    saved.LoadFile(demo);
    EXPECT_LT(testsupport::meanDifference(saved.Picture(), picture.Picture()), 3);
    EXPECT_FALSE(QFileInfo::exists(inst.userFolder));

    // The next preview replaces the demo image.
    picture.LoadPicture(testsupport::quadrants(1200, 200));
    modOvoCreator_PreviewTour(picture, 360, inst.env.settings, inst.userFolder, record);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].degrees, 360);
    EXPECT_EQ(platform::ImgX::ImageSize(demo), QSize(1200, 200));
}

TEST(PreviewTour, WithoutInstallDirOrPictureTheDemoWindowStillOpens) {
    testsupport::TestEnv env;
    int opened = 0;
    QString folder;
    platform::ImgX nothing;
    modOvoCreator_PreviewTour(nothing, 90, env.settings, env.path("user"),
                              [&](int degrees, const QString& f) {
                                  opened += degrees == 90;
                                  folder = f;
                              });
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(folder, "360 Demo/");
}

TEST(DemoFolder, AReadOnlyInstallationIsCopiedOncePerInstalledVersion) {
    Installed inst;
    QFile::copy(inst.folder + "360demo360.html", inst.folder + "demo.ecw");

    // Writable: the installed folder itself, nothing copied.
    EXPECT_EQ(modOvoCreator_DemoFolder(inst.folder, true, inst.userFolder), inst.folder);
    EXPECT_FALSE(QFileInfo::exists(inst.userFolder));

    // Not writable: the user's copy of every page and the viewer, without the demo image.
    EXPECT_EQ(modOvoCreator_DemoFolder(inst.folder, false, inst.userFolder), inst.userFolder);
    QStringList installed = QDir(inst.folder).entryList(QDir::Files);
    installed.removeAll("demo.ecw");
    EXPECT_EQ(QDir(inst.userFolder).entryList(QDir::Files), installed);
    EXPECT_TRUE(installed.contains("tourviewer.js"));
    EXPECT_EQ(testsupport::readFile(inst.userFolder + "360demo135.html"),
              testsupport::readFile(inst.folder + "360demo135.html"));

    // A copy as new as the installed page stays; a newer installed page is copied again.
    QFile page(inst.userFolder + "360demo90.html");
    ASSERT_TRUE(page.open(QIODevice::WriteOnly | QIODevice::Truncate));
    page.write("kept");
    page.close();
    modOvoCreator_DemoFolder(inst.folder, false, inst.userFolder);
    EXPECT_EQ(testsupport::readFile(page.fileName()), "kept");
    QFile installedPage(inst.folder + "360demo90.html");
    ASSERT_TRUE(installedPage.open(QIODevice::ReadWrite));
    installedPage.setFileTime(QDateTime::currentDateTime().addDays(1),
                              QFileDevice::FileModificationTime);
    installedPage.close();
    modOvoCreator_DemoFolder(inst.folder, false, inst.userFolder);
    EXPECT_EQ(testsupport::readFile(page.fileName()),
              testsupport::readFile(installedPage.fileName()));
}

} // namespace
