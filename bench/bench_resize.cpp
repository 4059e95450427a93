// Resizing a zoom gallery's photos: our photo object's ResizeImage against vipsthumbnail and
// ImageMagick (as it is, and told the size it shrinks to, so that its decoder shrinks in the DCT
// as ours does) doing the same job on the same files, one photo after another. See README.md.
//
//   bench_resize make DIR       writes the 25 test photos of 12 MP into DIR
//   bench_resize resize FILE... ResizeImage(1024) on each photo in turn (the measured job)
//   bench_resize compare DIR    runs the four jobs on DIR's photos, each as its own process,
//                               and prints the wall time and the largest peak memory of each
#include "model/clsWizImage.h"
#include "platform/ImgX.h"
#include "support/PrivateServices.h"
#include "support/Processes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>
#include <QPainter>
#include <QRandomGenerator>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kLandscape = 20;
constexpr int kPortrait = 5;
constexpr int kMaxWidth = 1024;
// The real ImageMagick 6 program, whatever `convert` on PATH is.
const QString kConvert = QStringLiteral("convert-im6.q16");

// --- make -----------------------------------------------------------------------------------

// A photo-like picture: a sky-to-ground gradient, shapes with soft edges and sensor noise, so
// that the JPEG files have the size and entropy of camera photos (4-6 MB at 12 MP).
QImage syntheticPhoto(int width, int height, quint32 seed) {
    QRandomGenerator rng(seed);
    QImage img(width, height, QImage::Format_RGB32);
    {
        QPainter p(&img);
        QLinearGradient sky(0, 0, 0, height);
        sky.setColorAt(0, QColor(110, 150, 220));
        sky.setColorAt(0.55, QColor(200, 215, 235));
        sky.setColorAt(0.56, QColor(90, 120, 60));
        sky.setColorAt(1, QColor(60, 80, 40));
        p.fillRect(img.rect(), sky);
        p.setRenderHint(QPainter::Antialiasing);
        for (int i = 0; i < 120; ++i) {
            const QColor c(rng.bounded(256), rng.bounded(256), rng.bounded(256));
            p.setBrush(c);
            p.setPen(QPen(c.darker(150), 1 + rng.bounded(8)));
            const QRect r(rng.bounded(width), rng.bounded(height), 20 + rng.bounded(width / 4),
                          20 + rng.bounded(height / 4));
            if (i % 3 == 0)
                p.drawEllipse(r);
            else
                p.drawRect(r);
        }
    }
    for (int y = 0; y < height; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int n = int(rng.bounded(17)) - 8;
            row[x] =
                qRgb(std::clamp(qRed(row[x]) + n, 0, 255), std::clamp(qGreen(row[x]) + n, 0, 255),
                     std::clamp(qBlue(row[x]) + n, 0, 255));
        }
    }
    return img;
}

int make(const QString& dir) {
    QDir().mkpath(dir);
    for (int i = 0; i < kLandscape + kPortrait; ++i) {
        const bool landscape = i < kLandscape;
        const QString name = QStringLiteral("%1%2.jpg")
                                 .arg(landscape ? QLatin1Char('L') : QLatin1Char('P'))
                                 .arg(i + 1, 2, 10, QLatin1Char('0'));
        const QImage photo = landscape ? syntheticPhoto(4000, 3000, quint32(i + 1))
                                       : syntheticPhoto(3000, 4000, quint32(i + 1));
        QImageWriter w(QDir(dir).filePath(name), "jpeg");
        w.setQuality(92);
        if (!w.write(photo)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(w.fileName()));
            return 1;
        }
        std::printf("made %s\n", qPrintable(w.fileName()));
    }
    return 0;
}

// --- resize ---------------------------------------------------------------------------------

int resize(const QStringList& files) {
    // The photo object shows a box for any error; here that fails the run.
    bench::PrivateServices own;
    for (const QString& file : files) {
        clsWizImage photo(own.services);
        photo.Filename(file);
        photo.ResizeImage(kMaxWidth);
        if (own.prompts.failed)
            return 1;
    }
    return 0;
}

// --- compare --------------------------------------------------------------------------------

// Checks that every output in `dir` has the width the job asked for.
bool checkOutputs(const QString& dir, int expected) {
    const QFileInfoList files = QDir(dir).entryInfoList({QStringLiteral("*.jpg")}, QDir::Files);
    if (files.size() != expected) {
        std::fprintf(stderr, "%s holds %lld copies, not %d\n", qPrintable(dir),
                     qlonglong(files.size()), expected);
        return false;
    }
    for (const QFileInfo& f : files) {
        const QSize size = platform::ImgX::ImageSize(f.filePath());
        const int want = size.height() > size.width() ? kMaxWidth * 3 / 4 : kMaxWidth;
        if (size.width() != want) {
            std::fprintf(stderr, "%s is %d wide, not %d\n", qPrintable(f.filePath()), size.width(),
                         want);
            return false;
        }
    }
    return true;
}

// A job's processes one after another: their wall time together, the largest process's own
// peak memory.
void print(const char* name, const bench::Measure& m) {
    std::printf("%-34s %8.2f s %8.1f MB%s\n", name, m.total(), m.peakKiB / 1024.0,
                m.ok ? "" : "  (FAILED)");
}

int compare(const QString& dir, const QString& self) {
    const QDir photos(dir);
    QStringList landscape, portrait;
    for (const QString& n : photos.entryList({QStringLiteral("L*.jpg")}, QDir::Files))
        landscape << photos.filePath(n);
    for (const QString& n : photos.entryList({QStringLiteral("P*.jpg")}, QDir::Files))
        portrait << photos.filePath(n);
    const QStringList all = landscape + portrait;
    if (all.isEmpty()) {
        std::fprintf(stderr, "no photos in %s (run: bench_resize make %s)\n", qPrintable(dir),
                     qPrintable(dir));
        return 1;
    }
    const QString out = photos.filePath(QStringLiteral("out"));
    QDir(out).removeRecursively();
    for (const char* sub : {"ours", "vips"})
        QDir().mkpath(out + QLatin1Char('/') + QLatin1String(sub));

    // Ours: the photo object writes its copies into the private temporary folder.
    bench::Measure ours;
    qputenv("TMPDIR", QFile::encodeName(out + QStringLiteral("/ours")));
    ours.add(bench::runProcess(QStringList{self, QStringLiteral("resize")} + all));
    qunsetenv("TMPDIR");
    QStringList oursDirs =
        QDir(out + QStringLiteral("/ours")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ours.ok = ours.ok && oursDirs.size() == 1 &&
              checkOutputs(out + QStringLiteral("/ours/") + oursDirs.value(0), int(all.size()));

    // vipsthumbnail: one process per orientation, each going through its photos in turn.
    bench::Measure vips;
    const QString vipsOut = out + QStringLiteral("/vips/%s.jpg[Q=100]");
    if (!landscape.isEmpty())
        vips.add(bench::runProcess(
            QStringList{QStringLiteral("vipsthumbnail"), QStringLiteral("--size"),
                        QStringLiteral("%1x").arg(kMaxWidth), QStringLiteral("-o"), vipsOut} +
            landscape));
    if (!portrait.isEmpty())
        vips.add(
            bench::runProcess(QStringList{QStringLiteral("vipsthumbnail"), QStringLiteral("--size"),
                                          QStringLiteral("%1x").arg(kMaxWidth * 3 / 4),
                                          QStringLiteral("-o"), vipsOut} +
                              portrait));
    vips.ok = vips.ok && checkOutputs(out + QStringLiteral("/vips"), int(all.size()));

    // ImageMagick: one convert per photo; then told the size, which its JPEG decoder shrinks to
    // in the DCT (the smallest scale that still covers it, as ours).
    const auto magickJob = [&](const QString& sub, bool sizeHint) {
        bench::Measure m;
        QDir().mkpath(out + QLatin1Char('/') + sub);
        for (const QString& f : all) {
            const bool wide = landscape.contains(f);
            const int width = wide ? kMaxWidth : kMaxWidth * 3 / 4;
            QStringList c{kConvert};
            if (sizeHint)
                c << QStringLiteral("-define")
                  << QStringLiteral("jpeg:size=%1x%2")
                         .arg(width)
                         .arg(wide ? kMaxWidth * 3 / 4 : kMaxWidth);
            c << f << QStringLiteral("-resize") << QStringLiteral("%1x").arg(width)
              << QStringLiteral("-quality") << QStringLiteral("100")
              << out + QLatin1Char('/') + sub + QLatin1Char('/') + QFileInfo(f).fileName();
            m.add(bench::runProcess(c));
        }
        m.ok = m.ok && checkOutputs(out + QLatin1Char('/') + sub, int(all.size()));
        return m;
    };
    const bench::Measure magick = magickJob(QStringLiteral("magick"), false);
    const bench::Measure magickHinted = magickJob(QStringLiteral("magick-size"), true);

    std::printf("%lld photos (%lld landscape 4000 x 3000 to %d wide, %lld portrait to %d wide), "
                "quality-100 JPEG copies\n",
                qlonglong(all.size()), qlonglong(landscape.size()), kMaxWidth,
                qlonglong(portrait.size()), kMaxWidth * 3 / 4);
    std::printf("%-34s %10s %11s\n", "job", "wall", "peak memory");
    print("ours (clsWizImage::ResizeImage)", ours);
    print("vipsthumbnail", vips);
    print("ImageMagick convert -resize", magick);
    print("ImageMagick, -define jpeg:size", magickHinted);
    std::printf("ImageMagick / ours: %.1fx   with jpeg:size / ours: %.1fx   vipsthumbnail / ours: "
                "%.2fx\n",
                magick.total() / ours.total(), magickHinted.total() / ours.total(),
                vips.total() / ours.total());
    return ours.ok && vips.ok && magick.ok && magickHinted.ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    const QString mode = argc >= 3 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (mode == QLatin1String("make")) {
        // Painting the photos needs a GUI application; the offscreen platform needs no display.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication app(argc, argv);
        return make(QCoreApplication::arguments()[2]);
    }
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (mode == QLatin1String("resize"))
        return resize(args.mid(2));
    if (mode == QLatin1String("compare"))
        return compare(args[2], QCoreApplication::applicationFilePath());
    std::fprintf(stderr, "usage: %s make DIR | resize FILE... | compare DIR\n", argv[0]);
    return 2;
}
