// The joiner with a full tour of 12 photos of 12 MP: loading the strip against vipsthumbnail
// making the same 12 thumbnails, one drag step (the feathered overlap drawn and painted), and
// Finish (compose, scramble, save) against ImageMagick composing the same 12 small photos at the
// same places into a panorama of the same size, written as a PNG stored as ours is (zlib
// level 0, no filter). See README.md.
//
//   bench_joiner load FILE...     loads the joiner's strip of these photos (a measured job)
//   bench_joiner finish FILE...   loads the strip, overlaps each photo 100 pixels over its
//                                 neighbour with the mouse and presses Finish (a measured job)
//   bench_joiner compare DIR      runs everything on DIR's photos L01.jpg .. L12.jpg
#include "model/clsWizGallery.h"
#include "model/clsWizImage.h"
#include "photos/frmStitch.h"
#include "platform/BoundedInflate.h"
#include "platform/TourImageFile.h"
#include "support/PrivateServices.h"
#include "support/Processes.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImageWriter>
#include <QMouseEvent>
#include <QtEndian>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kPhotos = 12;
constexpr int kRuns = 5;
constexpr int kDragSteps = 200;
// The real ImageMagick 6 program, whatever `convert` on PATH is.
const QString kConvert = QStringLiteral("convert-im6.q16");

// What the joiner window needs around it: private settings with a tour pass phrase, prompts
// that fail the run, a full-tour gallery of the photos.
struct Joining {
    explicit Joining(const QStringList& files) {
        gallery.GalType(1);
        for (const QString& f : files) {
            gallery.Image(gallery.Image(0).count() + 1)->Filename(f);
            gallery.NewImage();
        }
    }
    // The window loaded with the strip; the time it took in `ms`.
    std::unique_ptr<frmStitch> open(double* ms = nullptr) {
        QElapsedTimer t;
        t.start();
        auto w = std::make_unique<frmStitch>(own.services, host, nullptr);
        w->Form_Load();
        w->Gallery(gallery);
        w->LoadImages();
        if (ms)
            *ms = t.nsecsElapsed() / 1e6;
        w->show();
        return w;
    }

    // The tour pass phrase is the installation's.
    bench::PrivateServices own{"Windows Registry Editor Version 5.00\r\n\r\n"
                               "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Pelorix]\r\n"
                               "\"TourPassPhrase\"=\"Bench-Tour-Phrase19\"\r\n"};
    bench::NoPhotosHost host;
    clsWizGallery gallery{own.services};
};

void mouse(QWidget* box, QEvent::Type type, QPoint at) {
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, at, box->mapToGlobal(at),
                  type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
    QCoreApplication::sendEvent(box, &e);
}

// Drags box k `dx` pixels to the left in one move.
void dragLeft(frmStitch& w, int k, int dx) {
    QWidget* box = w.ctlImage(k);
    mouse(box, QEvent::MouseButtonPress, {240, 180});
    mouse(box, QEvent::MouseMove, {240 - dx, 180});
    mouse(box, QEvent::MouseButtonRelease, {240, 180});
}

int load(const QStringList& files) {
    Joining j(files);
    double ms = 0;
    const auto w = j.open(&ms);
    std::fprintf(stderr, "strip loaded in %.1f ms\n", ms);
    return j.own.prompts.failed || w->BoxCount() != int(files.size()) + 1 ? 1 : 0;
}

// Where Finish put the photos: each one's left edge in the panorama; the panorama's size and
// that of the tour file.
struct Layout {
    std::vector<int> lefts;
    QSize size;
    qint64 bytes = 0;
};

int finish(const QStringList& files, double* ms = nullptr, Layout* layout = nullptr) {
    Joining j(files);
    const auto w = j.open();
    for (int k = 1; k < w->BoxCount(); ++k)
        dragLeft(*w, k, 100);
    if (layout)
        for (int k = 0; k < int(files.size()); ++k)
            layout->lefts.push_back(w->ctlImage(k)->x());
    QElapsedTimer t;
    t.start();
    w->ToolButton(1)->trigger();
    const double took = t.nsecsElapsed() / 1e6;
    if (ms)
        *ms = took;
    std::fprintf(stderr, "Finish in %.1f ms\n", took);
    const QString tour = j.gallery.Source();
    if (j.own.prompts.failed || tour.isEmpty() || w->isVisible())
        return 1;
    if (layout) {
        QFile file(tour);
        if (!file.open(QIODevice::ReadOnly))
            return 1;
        layout->size = platform::TourImageFile::readSize(
            file.read(platform::TourImageFile::kHeaderSize), tour);
        layout->bytes = file.size();
    }
    QFile::remove(tour);
    return 0;
}

// --- compare --------------------------------------------------------------------------------

// Runs the two commands in turn, a warm-up each and then kRuns each, alternating.
void sideBySide(const QStringList& ours, const QStringList& theirs, bench::Measure& a,
                bench::Measure& b) {
    bench::runProcess(ours);
    bench::runProcess(theirs);
    for (int i = 0; i < kRuns; ++i) {
        a.add(bench::runProcess(ours));
        b.add(bench::runProcess(theirs));
    }
}

// ImageMagick composing the small photos at the places Finish gave them on a white canvas of
// the panorama's size, written as a PNG of 8-bit RGB stored as the tour file's rows are: zlib
// level 0 (stored blocks, nothing deflated), no filter on any row. (ImageMagick 6.9 takes a
// compression-filter of 0 for none set and filters adaptively; 1 gives no filter;
// pngStoredAsOurs checks the file it writes.)
QStringList composeCommand(const QStringList& small, const Layout& layout, const QString& out) {
    QStringList c{kConvert, QStringLiteral("-size"),
                  QStringLiteral("%1x%2").arg(layout.size.width()).arg(layout.size.height()),
                  QStringLiteral("xc:white")};
    for (int k = 0; k < int(small.size()); ++k)
        c << small[k] << QStringLiteral("-geometry")
          << QStringLiteral("+%1+0").arg(layout.lefts[size_t(k)]) << QStringLiteral("-composite");
    return c << QStringLiteral("-define") << QStringLiteral("png:compression-level=0")
             << QStringLiteral("-define") << QStringLiteral("png:compression-filter=1")
             << QStringLiteral("PNG24:") + out;
}

// Whether `path` is a PNG of 8-bit RGB of `size` whose rows are all unfiltered, in a zlib stream
// of stored blocks (the first block is looked at: zlib's level 0 writes no other kind).
bool pngStoredAsOurs(const QString& path, QSize size) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray png = file.readAll();
    QByteArray idat;
    QSize found;
    bool rgb8 = false;
    for (qsizetype at = 8; at + 12 <= png.size();) {
        const qsizetype length = qFromBigEndian<quint32>(png.constData() + at);
        const QByteArray type = png.mid(at + 4, 4);
        const QByteArray data = png.mid(at + 8, length);
        if (type == "IHDR" && data.size() >= 10) {
            found = QSize(int(qFromBigEndian<quint32>(data.constData())),
                          int(qFromBigEndian<quint32>(data.constData() + 4)));
            rgb8 = data[8] == 8 && data[9] == 2;
        } else if (type == "IDAT") {
            idat += data;
        }
        at += 12 + length;
    }
    if (found != size || !rgb8 || idat.size() < 3 || (uchar(idat[1]) >> 6) != 0 ||
        (uchar(idat[2]) & 0x06) != 0)
        return false;
    const qsizetype row = 1 + qsizetype(size.width()) * 3;
    bool unfiltered = true;
    const auto inflated = platform::BoundedInflate::inflate(
        idat, qint64(row) * size.height(), row,
        [&](const uchar* bytes, qsizetype) { unfiltered = unfiltered && bytes[0] == 0; });
    return inflated.outcome == platform::BoundedInflate::Outcome::Whole && unfiltered;
}

void print(const char* name, const bench::Measure& m) {
    std::printf("  %-44s %8.0f ms  %7.1f MB%s\n", name, bench::median(m.seconds) * 1000,
                m.peakKiB / 1024.0, m.ok ? "" : "  (FAILED)");
}

int compare(const QString& dirName, const QString& self) {
    const QDir dir(dirName);
    QStringList photos;
    for (int i = 1; i <= kPhotos; ++i)
        photos << dir.filePath(QStringLiteral("L%1.jpg").arg(i, 2, 10, QLatin1Char('0')));
    for (const QString& p : photos)
        if (!QFileInfo::exists(p)) {
            std::fprintf(stderr, "%s is missing\n", qPrintable(p));
            return 1;
        }
    const QString out = dir.filePath(QStringLiteral("joiner"));
    QDir(out).removeRecursively();
    QDir().mkpath(out + QStringLiteral("/thumbs"));
    QDir().mkpath(out + QStringLiteral("/small"));
    bool ok = true;

    // Loading the strip: ours decodes each photo at a reduced DCT scale straight to 480 wide.
    std::printf("Loading the strip of %d photos of 4000 x 3000 (median of %d runs, whole "
                "process):\n",
                kPhotos, kRuns);
    bench::Measure loadOurs, loadVips;
    sideBySide(QStringList{self, QStringLiteral("load")} + photos,
               QStringList{QStringLiteral("vipsthumbnail"), QStringLiteral("--size"),
                           QStringLiteral("480x"), QStringLiteral("-o"),
                           out + QStringLiteral("/thumbs/%s.jpg")} +
                   photos,
               loadOurs, loadVips);
    print("ours (frmStitch: Form_Load, LoadImages)", loadOurs);
    print("vipsthumbnail --size 480x", loadVips);
    std::printf("  vipsthumbnail / ours: %.2f\n\n",
                bench::median(loadVips.seconds) / bench::median(loadOurs.seconds));
    ok = ok && loadOurs.ok && loadVips.ok;

    // The small photos: the strip's pictures as loaded, for the drag and for Finish.
    QStringList small;
    {
        Joining j(photos);
        double ms = 0;
        const auto w = j.open(&ms);
        std::printf("Strip loaded in-process: %.0f ms\n\n", ms);
        for (int k = 0; k < kPhotos; ++k) {
            const QString name =
                out + QStringLiteral("/small/S%1.jpg").arg(k + 1, 2, 10, QLatin1Char('0'));
            QImageWriter writer(name, "jpeg");
            writer.setQuality(95);
            ok = ok && writer.write(w->ctlImage(k)->Picture());
            small << name;
        }

        // One drag step: box 1 lies 200 pixels over box 0.
        QWidget* box = w->ctlImage(1);
        mouse(box, QEvent::MouseButtonPress, {240, 180});
        mouse(box, QEvent::MouseMove, {40, 180});
        QCoreApplication::processEvents();
        std::vector<double> draw, step;
        for (int i = 0; i < kDragSteps; ++i) {
            QElapsedTimer t;
            t.start();
            w->doDrawOverlap();
            draw.push_back(t.nsecsElapsed() / 1e6);
        }
        // Whole mouse moves of one pixel right and back, each painted before the next.
        for (int i = 0; i < kDragSteps; ++i) {
            QElapsedTimer t;
            t.start();
            mouse(box, QEvent::MouseMove, {i % 2 == 0 ? 241 : 239, 180});
            QCoreApplication::processEvents();
            step.push_back(t.nsecsElapsed() / 1e6);
        }
        mouse(box, QEvent::MouseButtonRelease, {240, 180});
        std::printf("One drag step, a 480 x 360 photo with a 200-pixel overlap (median of %d, "
                    "in-process):\n",
                    kDragSteps);
        std::printf("  doDrawOverlap and the paint of the photo    %8.2f ms\n",
                    bench::median(draw));
        std::printf("  a whole mouse move (boxes moved, repainted) %8.2f ms\n\n",
                    bench::median(step));
        ok = ok && !j.own.prompts.failed;
    }

    // Finish against composing the same small photos at the same places.
    Layout layout;
    if (finish(small, nullptr, &layout) != 0)
        return 1;
    const QString composed = out + QStringLiteral("/composed.png");
    std::printf("Finish with the %d small photos, each 100 over its neighbour, into a panorama of "
                "%d x %d (median of %d runs, whole process):\n",
                kPhotos, layout.size.width(), layout.size.height(), kRuns);
    bench::Measure finishOurs, compose;
    sideBySide(QStringList{self, QStringLiteral("finish")} + small,
               composeCommand(small, layout, composed), finishOurs, compose);
    print("ours (load, arrange, Finish)", finishOurs);
    print("convert: the photos composed, PNG", compose);
    std::printf("  convert / ours: %.2f\n",
                bench::median(compose.seconds) / bench::median(finishOurs.seconds));
    const bool storedAlike = pngStoredAsOurs(composed, layout.size);
    std::printf("  ours' tour file: %lld bytes (the scrambled panorama); convert's PNG: %lld "
                "bytes, %s\n",
                qlonglong(layout.bytes), qlonglong(QFileInfo(composed).size()),
                storedAlike ? "zlib level 0, every row unfiltered, as ours"
                            : "NOT stored as ours (level 0, no filter): no fair comparison");
    std::vector<double> inProcess;
    for (int i = 0; i < kRuns; ++i) {
        double ms = 0;
        ok = ok && finish(small, &ms) == 0;
        inProcess.push_back(ms);
    }
    std::printf("  of ours' whole process, Finish alone (in-process): %.0f ms\n",
                bench::median(inProcess));
    return ok && storedAlike && finishOurs.ok && compose.ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const QString mode = args.value(1);
    if (mode == QLatin1String("load") && args.size() > 2)
        return load(args.mid(2));
    if (mode == QLatin1String("finish") && args.size() > 2)
        return finish(args.mid(2));
    if (mode == QLatin1String("compare") && args.size() == 3)
        return compare(args[2], QCoreApplication::applicationFilePath());
    std::fprintf(stderr, "usage: %s load FILE... | finish FILE... | compare DIR\n", argv[0]);
    return 2;
}
