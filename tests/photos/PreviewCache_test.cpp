#include "photos/PreviewCache.h"
#include "photos/PreviewPlacement.h"
#include "platform/ImgX.h"
#include "support/Photos.h"
#include "support/QtPrinters.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class Previews : public ::testing::Test {
protected:
    QString photo(const char* name, int width, int height) {
        return testsupport::writePhoto(dir.path(), name, width, height);
    }
    // Waits until the decode of `path` has ended.
    bool decoded(const QString& path) {
        return QTest::qWaitFor([&] { return cache.decoded(path); }, 10000);
    }
    QTemporaryDir dir;
    PreviewCache cache{QSize(320, 240)};
};

TEST_F(Previews, ThePictureTheChooserWouldLoadItself) {
    const QString wide = photo("wide.jpg", 640, 480);
    const QString tall = photo("tall.jpg", 480, 640);
    const QString small = photo("small.jpg", 300, 400);
    cache.prefetch({wide, tall, small});
    for (const auto& [path, size] :
         {std::pair{wide, QSize(320, 240)}, std::pair{tall, QSize(240, 320)},
          std::pair{small, QSize(300, 400)}}) {
        ASSERT_TRUE(decoded(path));
        const std::optional<QImage> ahead = cache.take(path);
        ASSERT_TRUE(ahead.has_value()) << path.toStdString();
        EXPECT_EQ(ahead->size(), size);
        platform::ImgX direct;
        direct.LoadFile(path, PreviewWidth(platform::ImgX::ImageSize(path), 320));
        EXPECT_EQ(testsupport::meanDifference(*ahead, direct.Picture()), 0.0);
        EXPECT_FALSE(cache.take(path).has_value()) << "taken once";
    }
}

TEST_F(Previews, NothingForAPhotoNotAskedForForgottenChangedOrBroken) {
    const QString a = photo("a.jpg", 640, 480);
    const QString b = photo("b.jpg", 640, 480);
    const QString broken = dir.filePath("broken.jpg");
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a photo");
    file.close();

    EXPECT_FALSE(cache.take(a).has_value()) << "never asked for";
    cache.prefetch({a, b, broken});
    ASSERT_TRUE(decoded(a));
    ASSERT_TRUE(decoded(broken));
    EXPECT_FALSE(cache.take(broken).has_value());
    cache.prefetch({b});
    EXPECT_FALSE(cache.take(a).has_value()) << "forgotten by the next prefetch";
    ASSERT_TRUE(decoded(b));
    photo("b.jpg", 800, 600);
    EXPECT_FALSE(cache.take(b).has_value()) << "the file changed after its decode";

    cache.prefetch({a});
    cache.retain({});
    EXPECT_FALSE(cache.take(a).has_value());
}

} // namespace
