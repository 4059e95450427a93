// The zoom viewer against opj_decompress doing the same decode, in the same run: the first
// picture of a zoom gallery's image in a 1024 x 768 view (resolution level 2 of the whole image)
// beside `opj_decompress -r 2` of the whole image, and pan steps at full resolution beside it
// and beside `opj_decompress -t` of one full-resolution tile (what a pan step uncovering one
// block decodes). See README.md.
//
//   bench_viewer IMAGE    IMAGE: the program's own gallery image (bench/viewer.sh builds one),
//                         named .jp2 for opj_decompress
#include "platform/EcwView.h"
#include "platform/Jp2Reader.h"
#include "support/Processes.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QMouseEvent>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QWheelEvent>
#include <algorithm>
#include <cstdio>
#include <vector>

using platform::EcwView;

namespace {

constexpr int kRuns = 5;
constexpr int kLevel = 2; // the level of the first picture of a 5245-pixel image in the view

bool settle(EcwView& view) {
    if (view.isComplete())
        return true;
    QEventLoop loop;
    QObject::connect(&view, &EcwView::pictureComplete, &loop, &QEventLoop::quit);
    loop.exec();
    return view.isComplete();
}

void drag(EcwView& view, QPoint from, QPoint to) {
    const auto send = [&](QEvent::Type type, QPoint pos, Qt::MouseButton b, Qt::MouseButtons held) {
        QMouseEvent e(type, QPointF(pos), view.mapToGlobal(QPointF(pos)), b, held, Qt::NoModifier);
        QApplication::sendEvent(&view, &e);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

// One decode by opj_decompress, with 1 thread and with one per core, each kRuns times.
struct Reference {
    std::vector<double> one, all;
    qint64 outputBytes = 0;
    // The faster of the two medians.
    double ms() const { return std::min(bench::median(one), bench::median(all)); }
};

void runReference(Reference& r, const QStringList& command, const QString& output, int cores) {
    r.one.push_back(bench::runTimed(command + QStringList{QStringLiteral("-threads"), "1"}));
    r.all.push_back(
        bench::runTimed(command + QStringList{QStringLiteral("-threads"), QString::number(cores)}));
    r.outputBytes = QFileInfo(output).size();
    QFile::remove(output);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const QString decompress = QStandardPaths::findExecutable(QStringLiteral("opj_decompress"));
    if (argc != 2 || decompress.isEmpty()) {
        std::fprintf(stderr, "usage: bench_viewer IMAGE.jp2 (needs opj_decompress, from "
                             "libopenjp2-tools)\n");
        return 2;
    }
    const QString image = QString::fromLocal8Bit(argv[1]);
    QTemporaryDir work;
    const platform::Jp2Reader reader(image);
    const auto& info = reader.info();
    const int cores = QThread::idealThreadCount();
    const QSize level = reader.levelSize(kLevel);
    std::printf("image: %d x %d, tiles %d x %d, %d levels, %.2f MB; %d cores\n", info.size.width(),
                info.size.height(), info.tileSize.width(), info.tileSize.height(), info.levels,
                QFileInfo(image).size() / 1e6, cores);

    // The tiles of the row the pan steps go along (the image's middle row, whole tiles only).
    const int tileRow = info.size.height() / 2 / info.tileSize.height();
    const int wholeTiles = info.size.width() / info.tileSize.width();

    const QString levelOut = work.filePath(QStringLiteral("level.ppm"));
    const QString tileOut = work.filePath(QStringLiteral("tile.ppm"));
    Reference levelDecode, tileDecode;
    std::vector<double> first;
    int firstLevel = -1;
    for (int i = 0; i < kRuns; ++i) {
        runReference(levelDecode,
                     {decompress, "-i", image, "-o", levelOut, "-r", QString::number(kLevel)},
                     levelOut, cores);
        const int tile = tileRow * info.tiles.width() + i % wholeTiles;
        runReference(tileDecode,
                     {decompress, "-i", image, "-o", tileOut, "-t", QString::number(tile)}, tileOut,
                     cores);

        EcwView view;
        view.resize(1024, 768);
        view.show();
        QElapsedTimer t;
        t.start();
        if (!view.OpenEx(image) || !settle(view))
            return 1;
        view.grab(); // the picture painted once
        first.push_back(t.nsecsElapsed() / 1e6);
        firstLevel = view.displayLevel();
    }
    if (firstLevel != kLevel) {
        std::fprintf(stderr, "the first picture shows level %d, not %d: no fair comparison\n",
                     firstLevel, kLevel);
        return 1;
    }

    // The same level decoded inside this process, without a file: the reader's own share.
    std::vector<double> inProcess;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        reader.decode(kLevel, QRect(QPoint(0, 0), level), 4);
        inProcess.push_back(t.nsecsElapsed() / 1e6);
    }

    // Pan steps at full resolution: zoom in on the middle to full size, go to the image's left
    // edge, then drag the image 256 pixels at a time to the left, into parts not seen yet, and
    // jump a whole view width at the end.
    EcwView view;
    view.resize(1024, 768);
    view.show();
    if (!view.OpenEx(image) || !settle(view))
        return 1;
    while (view.transform().scale < 1.0) {
        QWheelEvent e(QPointF(512, 384), view.mapToGlobal(QPointF(512, 384)), {}, {0, 120},
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&view, &e);
    }
    for (int i = 0; i < 6; ++i)
        drag(view, {24, 384}, {1000, 384});
    settle(view);
    int blocks = 0;
    QObject::connect(&view, &EcwView::regionDecoded, [&](int, QRect) { ++blocks; });
    std::vector<double> steps, oneBlockSteps;
    std::vector<int> stepBlocks;
    for (int i = 0; i < 8; ++i) {
        blocks = 0;
        QElapsedTimer t;
        t.start();
        drag(view, {600, 384}, {344, 384});
        settle(view);
        view.grab();
        steps.push_back(t.nsecsElapsed() / 1e6);
        stepBlocks.push_back(blocks);
        if (blocks == 1)
            oneBlockSteps.push_back(steps.back());
    }
    blocks = 0;
    QElapsedTimer t;
    t.start();
    drag(view, {1020, 384}, {-4, 384});
    settle(view);
    view.grab();
    const double jump = t.nsecsElapsed() / 1e6;
    const int jumpBlocks = blocks;

    const auto reference = [&](const char* what, const Reference& r, QSize size) {
        std::printf("opj_decompress %s (%d x %d, PPM of %.1f MB): 1 thread %.1f ms, %d threads "
                    "%.1f ms (medians of %d)\n",
                    what, size.width(), size.height(), r.outputBytes / 1e6, bench::median(r.one),
                    cores, bench::median(r.all), kRuns);
    };
    reference("-r 2, the whole image at level 2", levelDecode, level);
    reference("-t, one full-resolution tile of the middle row", tileDecode, info.tileSize);
    std::printf("reader, the whole image at level 2 in memory, 4 threads: %.1f ms (median of 3)\n",
                bench::median(inProcess));
    const double firstPicture = bench::median(first);
    std::printf("viewer, first picture (1024 x 768, level %d): %.1f ms (median of %d)\n",
                firstLevel, firstPicture, kRuns);
    std::printf("viewer, pan steps of 256 px at scale %.2f (level %d):\n ", view.transform().scale,
                view.displayLevel());
    for (size_t i = 0; i < steps.size(); ++i)
        std::printf(" %.1f ms (%d blocks)", steps[i], stepBlocks[i]);
    const double stepMax = *std::max_element(steps.begin(), steps.end());
    std::printf("\n  median %.1f ms, worst %.1f ms\n", bench::median(steps), stepMax);
    std::printf("viewer, pan a whole view width: %.1f ms (%d blocks)\n", jump, jumpBlocks);

    // The goals are measured against the faster of the two level-2 decodes.
    const double level2 = levelDecode.ms();
    std::printf("first picture / opj_decompress -r 2: 1/%.2f (goal: under 1/8: %s)\n",
                level2 / firstPicture, firstPicture * 8 < level2 ? "met" : "NOT met");
    std::printf("pan step, worst / opj_decompress -r 2: 1/%.2f (goal: under 1/10: %s)\n",
                level2 / stepMax, stepMax * 10 < level2 ? "met" : "NOT met");
    if (!oneBlockSteps.empty())
        std::printf("pan step of one new block / opj_decompress -t of one tile: %.2f (median "
                    "%.1f ms against %.1f ms)\n",
                    bench::median(oneBlockSteps) / tileDecode.ms(), bench::median(oneBlockSteps),
                    tileDecode.ms());
    return 0;
}
