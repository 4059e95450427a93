// The photo chooser: opening a folder of 2,000 files (1,000 of them JPEGs) into the available
// list, beside `ls -f` of the same folder; and previewing 25 photos of 12 MP (from the click on
// the entry until the preview is painted): cold (the photo's first request, nothing decoded
// ahead) beside `djpeg -scale 1/8` decoding the same photo, and warm (decoded ahead while the
// photo before it was shown). Both in the same run. See README.md.
//
//   bench_chooser make DIR             writes the folder of 2,000 files into DIR
//   bench_chooser run FOLDER PHOTOS    measures both, FOLDER from `make`, PHOTOS holding the
//                                      25 photos (bench_resize make)
#include "photos/FolderFiles.h"
#include "photos/FolderList.h"
#include "photos/frmCompress.h"
#include "platform/ImgX.h"
#include "support/PrivateServices.h"
#include "support/Processes.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QLabel>
#include <QMouseEvent>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

constexpr int kRounds = 15;

// --- make -----------------------------------------------------------------------------------

int make(const QString& dir) {
    QDir().mkpath(dir);
    QImage small(64, 48, QImage::Format_RGB32);
    small.fill(QColor(90, 140, 200));
    // 1,000 JPEGs under camera-like names, and 1,000 other files as a photo folder holds them:
    // raw files, side-car files, movies, thumbnails in other formats.
    for (int i = 0; i < 1000; ++i) {
        QImageWriter w(QDir(dir).filePath(QStringLiteral("IMG_%1.JPG").arg(i, 4, 10, QChar('0'))),
                       "jpeg");
        if (!w.write(small)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(w.fileName()));
            return 1;
        }
    }
    const char* others[] = {".CR2", ".xmp", ".MOV", ".png"};
    for (int i = 0; i < 1000; ++i) {
        QFile f(QDir(dir).filePath(QStringLiteral("IMG_%1").arg(i, 4, 10, QChar('0')) +
                                   QString::fromLatin1(others[i % 4])));
        if (!f.open(QIODevice::WriteOnly) || f.write("x") != 1) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(f.fileName()));
            return 1;
        }
    }
    std::printf("made %s\n", qPrintable(dir));
    return 0;
}

// --- run ------------------------------------------------------------------------------------

// Counts the paints of a widget; with `when` set, only those made while it holds.
struct PaintCounter : QObject {
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && (!when || when()))
            ++paints;
        return false;
    }
    int paints = 0;
    std::function<bool()> when;
};

void click(QTreeWidget* list, QTreeWidgetItem* item) {
    list->scrollToItem(item);
    const QPointF at = list->visualItemRect(item).center();
    const QPointF global = list->viewport()->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &release);
}

// Lets the window paint until `counter` has seen a paint.
void paintedBy(PaintCounter& counter) {
    const int before = counter.paints;
    while (counter.paints == before)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

int run(const QString& folder, const QString& photos) {
    bench::PrivateServices own;
    bench::NoPhotosHost host;
    frmCompress window(own.services, host);
    window.show();
    QApplication::processEvents();

    // The folder: from an empty folder into the big one, each time until the list is painted.
    const QString empty = own.dir.filePath(QStringLiteral("empty"));
    QDir().mkpath(empty);
    PaintCounter listPaints;
    window.lstAvailableFiles->viewport()->installEventFilter(&listPaints);
    std::vector<double> open, listing, ls;
    for (int i = 0; i < kRounds; ++i) {
        window.dlb->setPath(empty, QStringLiteral("/"));
        paintedBy(listPaints);
        QElapsedTimer timer;
        timer.start();
        window.dlb->setPath(folder, QStringLiteral("/"));
        paintedBy(listPaints);
        open.push_back(timer.nsecsElapsed() / 1e6);
        timer.restart();
        const QStringList names = AvailableNames(GetFolderFiles(folder));
        listing.push_back(timer.nsecsElapsed() / 1e6);
        ls.push_back(bench::runTimed({QStringLiteral("ls"), QStringLiteral("-f"), folder}));
        if (names.size() != window.lstAvailableFiles->topLevelItemCount()) {
            std::fprintf(stderr, "the list holds %d entries, not %lld\n",
                         window.lstAvailableFiles->topLevelItemCount(), qlonglong(names.size()));
            return 1;
        }
    }
    std::printf("folder %s: %lld entries, %d in the available list (median of %d)\n",
                qPrintable(folder), qlonglong(GetFolderFiles(folder).size()),
                window.lstAvailableFiles->topLevelItemCount(), kRounds);
    std::printf("  ls -f                                   %8.2f ms\n", bench::median(ls));
    std::printf("  listing and sorting alone (no window)   %8.2f ms\n", bench::median(listing));
    std::printf("  chooser: folder opened, list painted    %8.2f ms (first %.2f ms)\n",
                bench::median(open), open.front());

    // The previews. djpeg first, at full size and at the smallest DCT scale (1/8: the decode
    // the chooser itself makes of a photo of this size), each as a process writing to
    // /dev/null, and once of a tiny JPEG of the folder: what starting djpeg costs.
    window.dlb->setPath(photos, QStringLiteral("/"));
    paintedBy(listPaints);
    // The preview comes from a worker thread after the click: only a paint of the photo clicked
    // counts, not one of the box while its loading label shows.
    QString clicked;
    PaintCounter previewPaints;
    previewPaints.when = [&] { return window.PreviewFile() == clicked; };
    window.imgPreview->installEventFilter(&previewPaints);
    const int count = window.lstAvailableFiles->topLevelItemCount();
    if (count < 8) {
        std::fprintf(stderr, "%s holds too few photos\n", qPrintable(photos));
        return 1;
    }
    const auto pathAt = [&](int i) {
        return photos + QLatin1Char('/') + window.lstAvailableFiles->topLevelItem(i)->text(0);
    };
    std::vector<double> djpeg, djpegEighth, djpegStart;
    for (int i = 0; i < count; ++i) {
        djpeg.push_back(bench::runTimed({QStringLiteral("djpeg"), QStringLiteral("-outfile"),
                                         QStringLiteral("/dev/null"), pathAt(i)}));
        djpegEighth.push_back(bench::runTimed({QStringLiteral("djpeg"), QStringLiteral("-scale"),
                                               QStringLiteral("1/8"), QStringLiteral("-outfile"),
                                               QStringLiteral("/dev/null"), pathAt(i)}));
        djpegStart.push_back(bench::runTimed({QStringLiteral("djpeg"), QStringLiteral("-outfile"),
                                              QStringLiteral("/dev/null"),
                                              folder + QStringLiteral("/IMG_0000.JPG")}));
    }

    // Clicks photo i, `pauseMs` after the window has nothing left to do; gives the time from
    // the click to the preview painted.
    const auto clickOn = [&](int i, int pauseMs) {
        QElapsedTimer pause;
        pause.start();
        while (pause.elapsed() < pauseMs)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        clicked = pathAt(i);
        QElapsedTimer timer;
        timer.start();
        click(window.lstAvailableFiles, window.lstAvailableFiles->topLevelItem(i));
        paintedBy(previewPaints);
        const double ms = timer.nsecsElapsed() / 1e6;
        if (window.PreviewFile() != clicked) {
            std::fprintf(stderr, "%s was not previewed\n", qPrintable(clicked));
            std::exit(1);
        }
        return ms;
    };
    // Cold: each photo's first request, clicked half a second after the window has settled, in
    // steps of five through the list (5, 10, ..., then 1, 6, ..., and 0 last: the folder's
    // first photos were decoded ahead as it opened). Only the four photos after the one shown
    // are kept decoded ahead, never the one clicked next: each click decodes its photo while
    // those after it start decoding beside it, as a click on a photo far from the one shown
    // does.
    std::vector<int> coldOrder;
    for (int first = 0; first < 5; ++first)
        for (int i = first; i < count; i += 5)
            coldOrder.push_back(i);
    std::rotate(coldOrder.begin(), coldOrder.begin() + 1, coldOrder.end());
    std::vector<double> cold(size_t(count), 0.0);
    for (const int i : coldOrder)
        cold[size_t(i)] = clickOn(i, 500);
    // Warm: in turn half a second apart from the photo after the one shown (0), as a user looks
    // at each photo: each was decoded ahead while the one before it was shown. And in turn as
    // fast as the previews come, where the decoding ahead barely keeps up.
    std::vector<double> warm, inTurn;
    for (int i = 1; i < count; ++i)
        warm.push_back(clickOn(i, 500));
    for (int i = 0; i < count; ++i)
        inTurn.push_back(clickOn(i, 0));
    std::vector<double> coldToEighth;
    for (int i = 0; i < count; ++i)
        coldToEighth.push_back(cold[size_t(i)] / djpegEighth[size_t(i)]);

    const QSize full = platform::ImgX::ImageSize(pathAt(0));
    std::printf("previews: %d photos of %d x %d (or its portrait), click to painted (median)\n",
                count, full.width(), full.height());
    const double d = bench::median(djpeg), eighth = bench::median(djpegEighth);
    std::printf("  djpeg, full size                        %8.2f ms\n", d);
    std::printf("  djpeg -scale 1/8                        %8.2f ms (%.2f of full size)\n", eighth,
                eighth / d);
    std::printf("  djpeg of a 64 x 48 JPEG (its start)     %8.2f ms\n", bench::median(djpegStart));
    std::printf("  chooser, cold (first request, nothing decoded ahead)\n"
                "                                          %8.2f ms (%.2f of djpeg -scale 1/8, "
                "photo by photo; %.2f of full size)\n",
                bench::median(cold), bench::median(coldToEighth), bench::median(cold) / d);
    std::printf("  chooser, warm (decoded ahead), half a second apart\n"
                "                                          %8.2f ms (%.2f of full size)\n",
                bench::median(warm), bench::median(warm) / d);
    std::printf("  chooser, in turn as fast as they come   %8.2f ms (%.2f of full size)\n",
                bench::median(inTurn), bench::median(inTurn) / d);
    std::printf("goal, a preview under a third of djpeg at full size: cold %s, warm %s\n",
                bench::median(cold) < d / 3 ? "met" : "NOT met",
                bench::median(warm) < d / 3 ? "met" : "NOT met");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() == 3 && args[1] == QLatin1String("make"))
        return make(args[2]);
    if (args.size() == 4 && args[1] == QLatin1String("run"))
        return run(QDir(args[2]).absolutePath(), QDir(args[3]).absolutePath());
    std::fprintf(stderr, "usage: bench_chooser make DIR | run FOLDER PHOTOS\n");
    return 2;
}
