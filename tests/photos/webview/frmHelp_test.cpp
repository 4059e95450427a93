#include "photos/frmHelp.h"
#include "support/Photos.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <gtest/gtest.h>
#include <memory>

namespace {

TEST(frmHelp, ShowDemoIsAModalTopmostWindowOfFixedSizeCoveredByTheBrowser) {
    frmHelp window;
    bool wasModal = false;
    QTimer::singleShot(0, &window, [&] {
        wasModal = QApplication::activeModalWidget() == &window;
        window.close();
    });
    window.ShowDemo(270, "/opt/tour/360 Demo/");
    EXPECT_TRUE(wasModal);
    EXPECT_EQ(window.windowTitle(), "Pelorix Roamcraft Virtual Tour Demo");
    EXPECT_TRUE(window.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(window.frameGeometry().size(), frmHelp::OuterSize);
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    EXPECT_EQ(window.txtHelp->geometry(), window.rect());
    EXPECT_EQ(window.txtHelp->url().toLocalFile(), "/opt/tour/360 Demo/360demo270.html");
}

// Runs a script in the page and gives its result; fails the test when no result comes.
QVariant evaluate(QWebEnginePage* page, const QString& script) {
    auto result = std::make_shared<std::optional<QVariant>>();
    page->runJavaScript(script, [result](const QVariant& v) { *result = v; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return result->has_value(); }, 20000))
        << script.toStdString();
    return result->value_or(QVariant());
}

// Drags the tour far to the left, as a visitor pulling it, and gives what the window shows
// afterwards: the picture's natural size, the window's size, the shown copies' left and right
// edges and the size of one.
const char* const DragAndMeasure = R"(
(function () {
    var tour = document.getElementById("tour");
    var at = function (type, x, target) {
        target.dispatchEvent(new PointerEvent(type, {pointerId: 7, clientX: x, bubbles: true}));
    };
    at("pointerdown", 300, tour);
    at("pointermove", -4700, window);
    at("pointerup", -4700, window);
    var imgs = Array.prototype.slice.call(tour.querySelectorAll("img"));
    var rects = imgs.map(function (i) { return i.getBoundingClientRect(); });
    return JSON.stringify({
        naturalWidth: imgs[0].naturalWidth, naturalHeight: imgs[0].naturalHeight,
        innerWidth: window.innerWidth, innerHeight: window.innerHeight,
        left: Math.min.apply(null, rects.map(function (r) { return r.left; })),
        right: Math.max.apply(null, rects.map(function (r) { return r.right; })),
        width: rects[0].width, height: rects[0].height
    });
})()
)";

// The installed demo pages and viewer in the real browser engine, with a demo image made here.
TEST(DemoPages, ShowThePanoramaAtTheWindowsHeightWrappingOnlyAFullTour) {
    QTemporaryDir dir;
    const QString folder = dir.path() + "/360 Demo/";
    QDir().mkpath(folder);
    const QDir pages(QStringLiteral(ROAMCRAFT_DATA_DIR "/360 Demo"));
    for (const QString& name : pages.entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(pages.filePath(name), folder + name));
    testsupport::writeJpeg(folder + "demo.ecw", testsupport::quadrants(1600, 200));

    for (const int degrees : {360, 135}) {
        SCOPED_TRACE(degrees);
        frmHelp window;
        QSignalSpy loaded(window.txtHelp, &QWebEngineView::loadFinished);
        window.PrepareDemo(degrees, folder);
        window.show();
        ASSERT_TRUE(loaded.wait(30000));
        ASSERT_TRUE(loaded.at(0).at(0).toBool());
        QWebEnginePage* page = window.txtHelp->page();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return evaluate(page, "document.getElementById('tour').dataset.state").toString() !=
                       "loading";
            },
            20000));
        ASSERT_EQ(evaluate(page, "document.getElementById('tour').dataset.state"), "ready");

        const QJsonObject shown =
            QJsonDocument::fromJson(evaluate(page, DragAndMeasure).toString().toUtf8()).object();
        EXPECT_EQ(shown["naturalWidth"].toInt(), 1600);
        EXPECT_EQ(shown["naturalHeight"].toInt(), 200);
        const double width = shown["innerWidth"].toDouble();
        EXPECT_GT(width, 200);
        // The window's height, the picture's proportions kept.
        EXPECT_EQ(shown["height"].toDouble(), shown["innerHeight"].toDouble());
        EXPECT_NEAR(shown["width"].toDouble() / shown["height"].toDouble(), 8.0, 0.05);
        if (degrees == 360) {
            // Wrapped round: copies side by side still cover the whole window.
            EXPECT_LE(shown["left"].toDouble(), 0);
            EXPECT_GE(shown["right"].toDouble(), width);
        } else {
            // Stopped at its end: the picture's right edge at the window's right edge.
            EXPECT_NEAR(shown["right"].toDouble(), width, 1);
            EXPECT_LT(shown["left"].toDouble(), 0);
        }
    }
}

} // namespace
