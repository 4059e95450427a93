/*
 * Drives PreviewCache directly against photos written into a temporary folder, with signal spies
 * in place of the chooser window. A request names the photo wanted now and a list to decode ahead.
 * The cache answers only through Ready (path, image) or Failed (path, message), and only for the
 * last request that was not withdrawn. The tests check that answers come from the event loop,
 * match a direct ImgX load at the same width, follow a file rewritten on disk, and carry a
 * readable reason for a broken file.
 */
#include "photos/PreviewCache.h"
#include "photos/PreviewPlacement.h"
#include "platform/ImgX.h"
#include "support/Photos.h"
#include "support/QtPrinters.h"

#include <QFile>
#include <QSignalSpy>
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
        // qWaitFor spins the event loop until the cache reports the path decoded or ten seconds
        // pass, and returns false on timeout.
        return QTest::qWaitFor([&] { return cache.decoded(path); }, 10000);
    }
    // Waits for the answer to the request made last: the path it names.
    QString answer() {
        (void)QTest::qWaitFor([&] { return !ready.isEmpty() || !failed.isEmpty(); }, 10000);
        // A Ready answer is taken before a Failed one; an empty string means neither came within
        // the wait.
        return !ready.isEmpty()    ? ready.takeFirst().at(0).toString()
               : !failed.isEmpty() ? failed.takeFirst().at(0).toString()
                                   : QString();
    }

    QTemporaryDir dir;
    // The box is 320 x 240, so a 480 x 640 photo comes back 240 x 320, and a 300 x 400 one, no
    // wider than the box, keeps its own size.
    PreviewCache cache{QSize(320, 240)};
    QSignalSpy ready{&cache, &PreviewCache::Ready};
    QSignalSpy failed{&cache, &PreviewCache::Failed};
};

TEST_F(Previews, ThePictureTheChooserWouldLoadItselfAlwaysFromTheEventLoop) {
    const QString wide = photo("wide.jpg", 640, 480);
    const QString tall = photo("tall.jpg", 480, 640);
    const QString small = photo("small.jpg", 300, 400);
    // wide.jpg asked for cold, the others once decoded ahead.
    cache.request(wide, {tall, small});
    for (const auto& [path, size] :
         {std::pair{wide, QSize(320, 240)}, std::pair{tall, QSize(240, 320)},
          std::pair{small, QSize(300, 400)}}) {
        if (path != wide) {
            ASSERT_TRUE(decoded(path));
            cache.request(path, {small});
        }
        // Even once the photo is decoded, request must not emit Ready inside the call; the spy
        // fills only when wait runs the event loop.
        EXPECT_TRUE(ready.isEmpty()) << "answered before the window's thread went on";
        ASSERT_TRUE(ready.wait(10000)) << path.toStdString();
        ASSERT_EQ(ready.size(), 1);
        EXPECT_EQ(ready[0][0].toString(), path);
        const QImage shown = ready.takeFirst()[1].value<QImage>();
        EXPECT_EQ(shown.size(), size);
        platform::ImgX direct;
        direct.LoadFile(path, PreviewWidth(platform::ImgX::ImageSize(path), 320));
        EXPECT_EQ(testsupport::meanDifference(shown, direct.Picture()), 0.0);
    }
    EXPECT_TRUE(failed.isEmpty());
}

TEST_F(Previews, OnlyThePhotoAskedForLastIsAnswered) {
    const QString a = photo("a.jpg", 640, 480);
    const QString b = photo("b.jpg", 480, 640);
    const QString c = photo("c.jpg", 640, 480);
    cache.prefetch({a});
    ASSERT_TRUE(decoded(a));

    // a is ready at once, but b was asked for before the event loop could tell of it.
    cache.request(a, {});
    cache.request(b, {});
    EXPECT_EQ(answer(), b);
    // A request withdrawn (the user went back to the photo shown) is never answered.
    cache.request(c, {});
    cache.withdraw();
    cache.request(a, {});
    EXPECT_EQ(answer(), a);
    QCoreApplication::processEvents();
    EXPECT_TRUE(ready.isEmpty());
    EXPECT_TRUE(failed.isEmpty());
}

TEST_F(Previews, AChangedFileIsDecodedAgainAndABrokenOneGivesItsLine) {
    const QString a = photo("a.jpg", 640, 480);
    const QString broken = dir.filePath("broken.jpg");
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a photo");
    file.close();

    cache.prefetch({a, broken});
    ASSERT_TRUE(decoded(a));
    photo("a.jpg", 800, 800);
    cache.request(a, {broken});
    ASSERT_TRUE(ready.wait(10000));
    // The square rewrite counts as portrait with aspect 1, so its width is 320 and it shows 320 x
    // 320, not at the 640 x 480 decoded before.
    EXPECT_EQ(ready.takeFirst()[1].value<QImage>().size(), QSize(320, 320))
        << "the photo as it is now";
    EXPECT_TRUE(failed.isEmpty());

    cache.request(broken, {});
    ASSERT_TRUE(failed.wait(10000));
    EXPECT_EQ(failed[0][0].toString(), broken);
    EXPECT_EQ(failed[0][1].toString(), "This photo cannot be read: it is not a JPEG file");
    EXPECT_TRUE(ready.isEmpty());
}

} // namespace
