/*
 * Checks TitlePicture: at any pixel ratio it has a 409×97 logical size and no alpha, it is mostly
 * non-white and shows many colours, and it is drawn anew rather than scaled. The splash's Picture1
 * label shows exactly this picture, above the title text.
 */
#include "ShellFixtures.h"
#include "shell/TitleArt.h"
#include "shell/frmMain.h"
#include "shell/frmTitle.h"

#include <QLabel>
#include <QPointer>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// The share of sampled pixels that differ from the white of the window.
double drawn(const QImage& image) {
    // Every second pixel is sampled in both directions. Masking with 0xFFFFFF drops alpha, so only
    // RGB is compared with white.
    int coloured = 0;
    int all = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2, ++all)
            coloured += (image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
    // At ratio 1, the samples number 205 columns by 49 rows, which is 10045 pixels.
    return double(coloured) / all;
}

TEST(TitlePicture, DrawnAtTheScreensPixelRatio) {
    for (const qreal ratio : {1.0, 2.0}) {
        const QPixmap picture = TitlePicture(ratio);
        EXPECT_EQ(picture.deviceIndependentSize().toSize(), QSize(409, 97)) << ratio;
        // At ratio 2 the physical size doubles to 818×194.
        EXPECT_EQ(picture.size(), QSize(409, 97) * ratio) << ratio;
        const QImage image = picture.toImage();
        EXPECT_FALSE(image.hasAlphaChannel());
        EXPECT_GT(drawn(image), 0.6) << ratio;
        QSet<QRgb> colours;
        for (int y = 0; y < image.height(); y += 3)
            for (int x = 0; x < image.width(); x += 3)
                colours.insert(image.pixel(x, y));
        // Sampling every third pixel must find more than 60 distinct colours.
        EXPECT_GT(colours.size(), 60) << ratio;
    }
    // Drawn anew at twice the pixels, not enlarged: the finer picture holds detail the coarse
    // one, enlarged, does not.
    const QImage fine = TitlePicture(2.0).toImage();
    // FastTransformation copies the nearest pixels, so the enlargement adds no detail. The format
    // is converted so the equality compares pixels.
    const QImage enlarged = TitlePicture(1.0).toImage().scaled(fine.size(), Qt::IgnoreAspectRatio,
                                                               Qt::FastTransformation);
    EXPECT_NE(fine.convertToFormat(enlarged.format()), enlarged);
}

TEST(TitlePicture, IsTheTitleWindowsPicture) {
    ShellEnv env;
    frmMain main(env.context);
    main.TitleActivated = true;
    QPointer<frmTitle> title = frmTitle::StartUp(main, QString());
    const auto* picture = title->findChild<QLabel*>(QStringLiteral("Picture1"));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->size(), QSize(409, 97));
    EXPECT_TRUE(picture->text().isEmpty()) << "a picture, not the name in letters";
    EXPECT_EQ(picture->pixmap().deviceIndependentSize().toSize(), QSize(409, 97));
    // The label's pixmap equals a picture drawn at the label's own device pixel ratio.
    EXPECT_EQ(picture->pixmap().toImage(), TitlePicture(picture->devicePixelRatioF()).toImage());
    EXPECT_LT(picture->geometry().bottom(), title->lblTitle->geometry().top());
    delete title;
}

} // namespace
