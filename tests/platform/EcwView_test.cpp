#include "Jp2Files.h"
#include "platform/EcwView.h"
#include "platform/Jp2Reader.h"

#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <gtest/gtest.h>

using platform::EcwView;
namespace zg = platform::ZoomGeometry;

namespace {

// Every rectangle the view decoded, by level.
struct DecodeLog {
    std::vector<std::pair<int, QRect>> regions;

    explicit DecodeLog(EcwView& view) {
        QObject::connect(&view, &EcwView::regionDecoded,
                         [this](int level, QRect r) { regions.emplace_back(level, r); });
    }
    int finestLevel() const {
        int finest = 99;
        for (const auto& [level, r] : regions)
            finest = std::min(finest, level);
        return finest;
    }
    qint64 pixelsAt(int level) const {
        qint64 n = 0;
        for (const auto& [l, r] : regions)
            if (l == level)
                n += qint64(r.width()) * r.height();
        return n;
    }
};

// Waits until the view has decoded everything it shows.
bool settle(EcwView& view) {
    if (view.isComplete())
        return true;
    QSignalSpy spy(&view, &EcwView::pictureComplete);
    return spy.wait(20000) || view.isComplete();
}

void mouse(EcwView& view, QEvent::Type type, QPoint pos, Qt::MouseButton button,
           Qt::MouseButtons held) {
    QMouseEvent e(type, QPointF(pos), view.mapToGlobal(QPointF(pos)), button, held, Qt::NoModifier);
    QApplication::sendEvent(&view, &e);
}

void wheel(EcwView& view, QPoint pos, int delta) {
    QWheelEvent e(QPointF(pos), view.mapToGlobal(QPointF(pos)), QPoint(), QPoint(0, delta),
                  Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&view, &e);
}

// A left-button drag from `from` to `to` in three moves.
void leftDrag(EcwView& view, QPoint from, QPoint to) {
    mouse(view, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    for (int i = 1; i <= 3; ++i)
        mouse(view, QEvent::MouseMove, from + (to - from) * i / 3, Qt::NoButton, Qt::LeftButton);
    mouse(view, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

// The largest red or green difference between what the view shows and the pattern at the image
// points under a grid of view points.
int shownVersusPattern(EcwView& view) {
    const QImage shown = view.grab().toImage();
    const QSize image = view.imageSize();
    int worst = 0;
    for (int y = 20; y < view.height() - 20; y += 37) {
        for (int x = 20; x < view.width() - 20; x += 41) {
            const QPointF p = zg::mapToImage(view.transform(), QPointF(x + 0.5, y + 0.5));
            if (p.x() < 0 || p.y() < 0 || p.x() >= image.width() || p.y() >= image.height())
                continue;
            const QRgb want =
                jp2files::patternAt(int(p.x()), int(p.y()), image.width(), image.height());
            const QRgb got = shown.pixel(x, y);
            worst = std::max(
                {worst, std::abs(qRed(want) - qRed(got)), std::abs(qGreen(want) - qGreen(got))});
        }
    }
    return worst;
}

class EcwViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        path = jp2files::sharedPattern(2600, 512, 6);
        view.resize(800, 600);
        view.show();
    }

    QString path;
    EcwView view;
};

} // namespace

TEST(EcwViewGallery, ShowsTheWholeImageWithoutDecodingFullResolution) {
    // The size of a 25-photo gallery.
    const QString gallery = jp2files::sharedPattern(5200, 1024, 6);
    EcwView view;
    view.resize(1024, 768);
    view.show();
    DecodeLog log(view);

    ASSERT_TRUE(view.OpenEx(gallery));
    ASSERT_TRUE(settle(view));
    EXPECT_EQ(view.GetFileName(), gallery);
    EXPECT_EQ(view.visibleImageRect(), QRectF(0, 0, 5200, 5200));
    EXPECT_EQ(view.displayLevel(), 2);
    EXPECT_EQ(log.finestLevel(), 2);
    // Level 2 decoded once over, no more.
    const QSize level2 = zg::levelSize({5200, 5200}, 2);
    EXPECT_EQ(log.pixelsAt(2), qint64(level2.width()) * level2.height());
    EXPECT_LE(shownVersusPattern(view), 16);
}

TEST_F(EcwViewTest, ZoomModeClickZoomsInAboutThePointAndDecodesOnlyWhatIsShown) {
    DecodeLog log(view);
    ASSERT_TRUE(view.OpenEx(path));
    ASSERT_TRUE(settle(view));
    const zg::Transform fit = view.transform();
    view.SetPointerMode(EcwView::PointerMode::Zoom);

    const QPoint click(420, 280);
    const QPointF under = zg::mapToImage(fit, click);
    // Clicks double the scale each time, up to full size and beyond.
    for (int i = 0; i < 3; ++i)
        leftDrag(view, click, click);
    ASSERT_TRUE(settle(view));
    EXPECT_NEAR(view.transform().scale, fit.scale * 8, 1e-9);
    const QPointF now = zg::mapToImage(view.transform(), click);
    EXPECT_NEAR(now.x(), under.x(), 1e-6);
    EXPECT_NEAR(now.y(), under.y(), 1e-6);
    EXPECT_EQ(view.displayLevel(), 0);

    // Full size was decoded only around what is shown: at most one 512-pixel block beyond each
    // edge of the view.
    const QRectF shown = view.visibleImageRect();
    EXPECT_LT(shown.width(), 2600 / 4.0);
    EXPECT_LE(log.pixelsAt(0), qint64(shown.width() + 1024) * qint64(shown.height() + 1024));
    for (const auto& [level, r] : log.regions) {
        if (level == 0) {
            EXPECT_TRUE(QRectF(r).intersects(shown));
        }
    }
    EXPECT_LE(shownVersusPattern(view), 16);
}

TEST_F(EcwViewTest, ZoomModeBoxFillsTheViewWithTheBox) {
    ASSERT_TRUE(view.OpenEx(path));
    const zg::Transform fit = view.transform();
    view.SetPointerMode(EcwView::PointerMode::Zoom);
    leftDrag(view, QPoint(300, 200), QPoint(400, 275));
    EXPECT_NEAR(view.transform().scale, fit.scale * 8, 1e-9);
    const QPointF centre = zg::mapToImage(view.transform(), QPointF(400, 300));
    const QPointF boxCentre = zg::mapToImage(fit, QPointF(350, 237.5));
    EXPECT_NEAR(centre.x(), boxCentre.x(), 1e-6);
    EXPECT_NEAR(centre.y(), boxCentre.y(), 1e-6);
}

TEST_F(EcwViewTest, RoamModeDragMovesTheImage) {
    ASSERT_TRUE(view.OpenEx(path));
    wheel(view, QPoint(400, 300), 120 * 8); // zoom in about the middle
    ASSERT_TRUE(settle(view));
    const QRectF before = view.visibleImageRect();
    const double scale = view.transform().scale;
    ASSERT_GT(scale, zg::fitScale({2600, 2600}, {800, 600}) * 5);

    leftDrag(view, QPoint(400, 300), QPoint(300, 250));
    const QRectF after = view.visibleImageRect();
    EXPECT_EQ(view.transform().scale, scale);
    EXPECT_NEAR(after.x() - before.x(), 100 / scale, 1e-6);
    EXPECT_NEAR(after.y() - before.y(), 50 / scale, 1e-6);
    ASSERT_TRUE(settle(view));
    EXPECT_LE(shownVersusPattern(view), 16);

    // Dragging far past the corner stops with the image's corner at the view's corner.
    for (int i = 0; i < 6; ++i)
        leftDrag(view, QPoint(10, 10), QPoint(790, 590));
    EXPECT_EQ(view.visibleImageRect().topLeft(), QPointF(0, 0));
}

TEST_F(EcwViewTest, BothButtonsZoomWithVerticalMovementInEitherMode) {
    ASSERT_TRUE(view.OpenEx(path));
    for (auto mode : {EcwView::PointerMode::Roam, EcwView::PointerMode::Zoom}) {
        view.SetPointerMode(mode);
        view.SetExtentsAll();
        const double fit = view.transform().scale;
        const QPoint at(200, 300);
        const Qt::MouseButtons both = Qt::LeftButton | Qt::RightButton;
        mouse(view, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        mouse(view, QEvent::MouseButtonPress, at, Qt::RightButton, both);
        mouse(view, QEvent::MouseMove, at + QPoint(0, -200), Qt::NoButton, both);
        EXPECT_NEAR(view.transform().scale, fit * 4, 1e-9);
        mouse(view, QEvent::MouseMove, at + QPoint(0, -100), Qt::NoButton, both);
        EXPECT_NEAR(view.transform().scale, fit * 2, 1e-9);
        // Letting go of one button ends the zoom; the other one does nothing until released.
        mouse(view, QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::LeftButton);
        const zg::Transform held = view.transform();
        mouse(view, QEvent::MouseMove, at + QPoint(150, 0), Qt::NoButton, Qt::LeftButton);
        mouse(view, QEvent::MouseButtonRelease, at + QPoint(150, 0), Qt::LeftButton, Qt::NoButton);
        EXPECT_EQ(view.transform(), held);
    }
}

TEST_F(EcwViewTest, SetExtentsAllAndResizeShowTheWholeImage) {
    ASSERT_TRUE(view.OpenEx(path));
    wheel(view, QPoint(100, 100), 120 * 5);
    EXPECT_NE(view.visibleImageRect(), QRectF(0, 0, 2600, 2600));
    view.SetExtentsAll();
    EXPECT_EQ(view.visibleImageRect(), QRectF(0, 0, 2600, 2600));
    view.resize(500, 900);
    EXPECT_EQ(view.transform(), zg::fitAll({2600, 2600}, {500, 900}));
    // Zoomed in, a resize keeps the scale and the middle of the picture.
    wheel(view, QPoint(250, 450), 120 * 8);
    const zg::Transform zoomed = view.transform();
    const QPointF middle = zg::mapToImage(zoomed, {250, 450});
    view.resize(700, 700);
    EXPECT_EQ(view.transform().scale, zoomed.scale);
    const QPointF kept = zg::mapToImage(view.transform(), {350, 350});
    EXPECT_NEAR(kept.x(), middle.x(), 1e-6);
    EXPECT_NEAR(kept.y(), middle.y(), 1e-6);
}

TEST_F(EcwViewTest, OpenExIsFalseForAFileItCannotRead) {
    QTemporaryDir dir;
    QFile text(dir.filePath("text.ecw"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("Algorithm Begin\r\n");
    text.close();
    // A file cut short: its header reads, its pictures do not.
    QFile whole(path), cut(dir.filePath("cut.ecw"));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly) && cut.open(QIODevice::WriteOnly));
    cut.write(whole.read(whole.size() / 3));
    cut.close();
    for (const QString& bad :
         {QString(), dir.filePath("missing.ecw"), text.fileName(), cut.fileName()}) {
        ASSERT_TRUE(view.OpenEx(path));
        EXPECT_FALSE(view.OpenEx(bad)) << bad.toStdString();
        EXPECT_EQ(view.GetFileName(), QString());
        EXPECT_TRUE(view.imageSize().isEmpty());
        view.grab(); // paints without a file
    }
}

TEST_F(EcwViewTest, CloseReleasesTheFileAndDropsDecodesInFlight) {
    DecodeLog log(view);
    ASSERT_TRUE(view.OpenEx(path));
    EXPECT_FALSE(view.isComplete()); // blocks are still being decoded
    view.Close();
    EXPECT_EQ(view.GetFileName(), QString());
    EXPECT_TRUE(view.isComplete());

    // Open again: blocks of the first opening that arrive now are dropped, so the view's level
    // is decoded exactly once over.
    log.regions.clear();
    ASSERT_TRUE(view.OpenEx(path));
    ASSERT_TRUE(settle(view));
    const QSize level = zg::levelSize({2600, 2600}, view.displayLevel());
    EXPECT_EQ(log.pixelsAt(view.displayLevel()), qint64(level.width()) * level.height());

    // The file is free to be moved while the view is open, as a save does.
    ASSERT_TRUE(view.OpenEx(path));
    QTemporaryDir dir;
    const QString copy = dir.filePath("copy.ecw");
    ASSERT_TRUE(QFile::copy(path, copy));
    ASSERT_TRUE(view.OpenEx(copy));
    ASSERT_TRUE(QFile::rename(copy, dir.filePath("moved.ecw")));
    EXPECT_EQ(view.GetFileName(), copy);
}
