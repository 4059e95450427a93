// The zoom viewer against decoding the whole image: the first picture of a 25-photo gallery
// image in a 1024 x 768 view, and pan steps at full resolution, beside opj_decompress of the
// whole image in the same run.
//
//   bench_viewer [image.jp2]
//
// Without an argument it makes a 5200 x 5200 gallery-like image (25 photos of 1040 x 1040 on a
// 5 x 5 grid) and compresses it as the compressor stand-in does: 1024-pixel tiles, 6
// resolution levels, ratio 25.
#include "platform/EcwView.h"
#include "platform/Jp2Reader.h"
#include "support/Processes.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QMouseEvent>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

using platform::EcwView;

namespace {

// One photo-like cell: a smooth scene with edges and fine grain, so that the file compresses
// as a photo does rather than as a flat test card.
QImage galleryImage(int side, int grid) {
    QImage img(side, side, QImage::Format_RGB888);
    QRandomGenerator rng(12345);
    const int cell = side / grid;
    for (int y = 0; y < side; ++y) {
        uchar* line = img.scanLine(y);
        for (int x = 0; x < side; ++x) {
            const int c = (y / cell) * grid + x / cell;
            const double u = (x % cell) / double(cell), v = (y % cell) / double(cell);
            const double base =
                110 + 70 * std::sin(u * (3 + c % 5) * 3.1) * std::cos(v * (2 + c % 7) * 2.7);
            const int grain = int(rng.bounded(24)) - 12;
            const bool edge = (int(u * 9 + v * 4) % 3) == 0;
            line[3 * x] = uchar(std::clamp(int(base) + grain + (edge ? 40 : 0), 0, 255));
            line[3 * x + 1] = uchar(std::clamp(int(base * 0.8) + grain + c * 3, 0, 255));
            line[3 * x + 2] = uchar(std::clamp(int(255 - base) + grain, 0, 255));
        }
    }
    return img;
}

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

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QTemporaryDir work;
    const QString compress = QStandardPaths::findExecutable("opj_compress");
    const QString decompress = QStandardPaths::findExecutable("opj_decompress");
    if (decompress.isEmpty() || compress.isEmpty()) {
        std::fprintf(stderr, "opj_compress and opj_decompress are needed (libopenjp2-tools)\n");
        return 1;
    }

    QString image = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (image.isEmpty()) {
        const QString ppm = work.filePath("gallery.ppm");
        galleryImage(5200, 5).save(ppm, "PPM");
        image = work.filePath("gallery.jp2");
        bench::runTimed(
            {compress, "-i", ppm, "-o", image, "-t", "1024,1024", "-n", "6", "-r", "25"});
        QFile::remove(ppm);
    }
    const platform::Jp2Reader reader(image);
    const auto& info = reader.info();
    std::printf("image: %d x %d, tiles %d x %d, %d levels, %.1f MB\n", info.size.width(),
                info.size.height(), info.tileSize.width(), info.tileSize.height(), info.levels,
                QFileInfo(image).size() / 1e6);

    constexpr int Runs = 5;
    const QString out = work.filePath("whole.ppm");
    std::vector<double> whole1, whole4, first;
    int firstLevel = 0;
    for (int i = 0; i < Runs; ++i) {
        whole1.push_back(bench::runTimed({decompress, "-i", image, "-o", out}));
        whole4.push_back(bench::runTimed({decompress, "-i", image, "-o", out, "-threads", "4"}));
        QFile::remove(out);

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

    // The same whole decode inside the process, without writing a file: what the viewer would
    // pay to show everything at full size.
    std::vector<double> inProcess;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        reader.decode(0, QRect(QPoint(0, 0), info.size), 4);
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
    std::vector<double> steps;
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
    }
    blocks = 0;
    QElapsedTimer t;
    t.start();
    drag(view, {1020, 384}, {-4, 384});
    settle(view);
    view.grab();
    const double jump = t.nsecsElapsed() / 1e6;
    const int jumpBlocks = blocks;

    const double full1 = bench::median(whole1), full4 = bench::median(whole4),
                 firstPicture = bench::median(first);
    const double stepMedian = bench::median(steps);
    const double stepMax = *std::max_element(steps.begin(), steps.end());
    std::printf("opj_decompress, whole image, 1 thread:  %8.1f ms (median of %d)\n", full1, Runs);
    std::printf("opj_decompress, whole image, 4 threads: %8.1f ms (median of %d)\n", full4, Runs);
    std::printf("reader, whole image in memory, 4 threads: %6.1f ms (median of 3)\n",
                bench::median(inProcess));
    std::printf("viewer, first picture (1024 x 768, level %d): %.1f ms (median of %d)\n",
                firstLevel, firstPicture, Runs);
    std::printf("viewer, pan steps of 256 px at scale %.2f (level %d):\n ", view.transform().scale,
                view.displayLevel());
    for (size_t i = 0; i < steps.size(); ++i)
        std::printf(" %.1f ms (%d blocks)", steps[i], stepBlocks[i]);
    std::printf("\n  median %.1f ms, worst %.1f ms\n", stepMedian, stepMax);
    std::printf("viewer, pan a whole view width: %.1f ms (%d blocks)\n", jump, jumpBlocks);
    // The goals are measured against the faster of the two whole decodes.
    const double reference = std::min(full1, full4);
    std::printf("first picture / whole decode: 1/%.1f (goal: under 1/8)\n",
                reference / firstPicture);
    std::printf("pan step, worst / whole decode: 1/%.1f (goal: under 1/10)\n", reference / stepMax);
    std::printf("pan a view width / whole decode: 1/%.1f\n", reference / jump);
    return 0;
}
