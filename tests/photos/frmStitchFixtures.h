#pragma once

#include "FakePhotosHost.h"
#include "model/clsWizGallery.h"
#include "model/clsWizImage.h"
#include "photos/PhotoWindows.h"
#include "photos/frmStitch.h"
#include "photos/frmStitchImaging.h"
#include "platform/ImgX.h"
#include "platform/TempFiles.h"
#include "support/Photos.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QImage>
#include <QTest>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace stitchtest {

// Any 19-character phrase: the tests store it in the settings and unscramble their tours with it.
inline const QString kPhrase = QStringLiteral("Joiner-Test-Phrase1");

// Records what it was asked to show, and runs `during` while the composition that called it is
// still under way.
class FakePreviewer : public TourPreviewer {
public:
    void PreviewTour(platform::ImgX& picture, int tourDegrees) override {
        pictures.push_back(picture.Picture());
        degrees.push_back(tourDegrees);
        if (during)
            during();
    }
    std::vector<QImage> pictures;
    std::vector<int> degrees;
    std::function<void()> during;
};

// A photo of 480 x 360 (or the size given) in which every pixel tells where it lies: red grows
// along x, green along y, blue is the photo's own, so a strip taken from the wrong place shows.
inline QImage tourPhoto(int blue, int width = 480, int height = 360) {
    QImage img(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            img.setPixel(x, y, qRgb(x * 255 / width, y * 255 / height, blue));
    return img;
}

inline QImage rgb(const QImage& image) {
    return image.convertToFormat(QImage::Format_RGB32);
}

// A tour gallery of photos written as JPEGs into a private folder, and the joiner window's
// surroundings.
struct TourFixture {
    TourFixture() {
        gallery.GalType(1);
        gallery.Degrees(360);
    }

    // A JPEG photo, or a BMP one when every pixel must arrive as it was made.
    void addPhoto(const QImage& picture, bool lossless = false) {
        const int n = gallery.Image(0).count() + 1;
        QString path;
        if (lossless) {
            path = env.path(QStringLiteral("photo%1.bmp").arg(n));
            EXPECT_TRUE(picture.save(path, "BMP"));
        } else {
            path =
                testsupport::writeJpeg(env.path(QStringLiteral("photo%1.jpg").arg(n)), picture, 95);
        }
        gallery.Image(n)->Filename(path);
        gallery.NewImage();
    }
    void addPhotos(int count) {
        for (int k = 0; k < count; ++k)
            addPhoto(tourPhoto(40 + 60 * k));
    }
    // The photo's image as the photo object holds it.
    QImage original(int photo) { return rgb(gallery.Image(photo)->ImgOriginal().Picture()); }

    // A loaded and shown joiner window on the gallery.
    std::unique_ptr<frmStitch> open(bool fullTour = true) {
        gallery.InComplete(!fullTour);
        auto window = std::make_unique<frmStitch>(env.services, host, &previewer);
        EXPECT_TRUE(window->Form_Load());
        window->Gallery(gallery);
        window->LoadImages();
        window->show();
        return window;
    }

    // The tour pass phrase is the installation's.
    testsupport::TestEnv env{
        testsupport::pelorixMachineLayer({{QStringLiteral("TourPassPhrase"), kPhrase}})};
    FakePhotosHost host;
    FakePreviewer previewer;
    clsWizGallery gallery{env.services};
};

// Presses box k at `from`, moves the pointer in steps of at most 10 pixels to `to`, and
// releases it there, as a user's drag does.
inline void drag(frmStitch& window, int k, QPoint from, QPoint to,
                 Qt::MouseButton button = Qt::LeftButton) {
    QWidget* box = window.ctlImage(k);
    QTest::mousePress(box, button, {}, from);
    // The box follows the pointer, so each step is given within the box where it lies now.
    QPoint at = from;
    const QPoint boxStart = box->pos();
    while (at != to) {
        const QPoint step(std::clamp(to.x() - at.x(), -10, 10),
                          std::clamp(to.y() - at.y(), -10, 10));
        at += step;
        const QPoint moved = box->pos() - boxStart;
        QTest::mouseMove(box, at - moved);
    }
    QTest::mouseRelease(box, button, {}, to - (box->pos() - boxStart));
}

// The joiner's tests: a tour gallery and its window, with ways to read what the window holds.
class Stitch : public ::testing::Test, protected TourFixture {
protected:
    // The panorama that the window's boxes make as they stand.
    QImage composed(frmStitch& w) {
        std::vector<StitchImaging::BoxPicture> boxes;
        for (int k = 0; k < w.BoxCount(); ++k)
            boxes.push_back({w.ctlImage(k)->Place(), w.ctlImage(k)->Picture()});
        platform::ImgX mask;
        mask.LoadPicture(StitchImaging::BlendMask());
        return rgb(
            StitchImaging::ComposePanorama(boxes, !gallery.InComplete(), mask, [](const QString&) {
            })->Picture());
    }
    static QImage entry(frmStitch& w, int k) {
        platform::ImgX copy;
        // The list is the window's own; read entry k without disturbing which one is current.
        const platform::ImgX& list = w.ImageList();
        const int current = list.ListCurrent();
        const_cast<platform::ImgX&>(list).ListItem(k);
        copy.Copy(list);
        const_cast<platform::ImgX&>(list).ListItem(current);
        return rgb(copy.Picture());
    }
    // The tour files in the program's temporary folder.
    static QStringList tourFiles() {
        return QDir(platform::TempFiles::folder()).entryList({QStringLiteral("*.360")});
    }
    QString lastMessage() const {
        return env.prompts.messages().isEmpty() ? QString() : env.prompts.messages().last();
    }
};

} // namespace stitchtest
