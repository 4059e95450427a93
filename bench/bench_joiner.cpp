// The joiner with a full tour of 12 photos of 12 MP: loading the strip against vipsthumbnail
// making the same 12 thumbnails, one drag step (the feathered overlap drawn and painted), and
// Finish (compose, scramble, save) against ImageMagick appending the same 12 small photos into
// one PNG. See README.md.
//
//   bench_joiner load FILE...     loads the joiner's strip of these photos (a measured job)
//   bench_joiner finish FILE...   loads the strip, overlaps each photo 100 pixels over its
//                                 neighbour with the mouse and presses Finish (a measured job)
//   bench_joiner compare DIR      runs everything on DIR's photos L01.jpg .. L12.jpg
#include "model/clsWizGallery.h"
#include "model/clsWizImage.h"
#include "model/modRegistry.h"
#include "photos/PhotosHost.h"
#include "photos/frmStitch.h"
#include "platform/ImgX.h"
#include "platform/ProcessRunner.h"
#include "platform/Progress.h"
#include "platform/Prompts.h"
#include "platform/Services.h"
#include "platform/SettingsStore.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImageWriter>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

constexpr int kPhotos = 12;
constexpr int kRuns = 5;
constexpr int kDragSteps = 200;

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Any error box fails the run.
class FailingPrompts : public platform::ScriptedPrompts {
public:
    platform::Answer message(const platform::Message& m) override {
        std::fprintf(stderr, "%s\n", qPrintable(m.text));
        failed = true;
        return platform::ScriptedPrompts::message(m);
    }
    bool failed = false;
};

class NoHost : public PhotosHost {
public:
    void EnableWizardOrMain() override {}
    QWidget* OwnerWindow() const override { return nullptr; }
    QString HelpFile() const override { return QString(); }
    platform::Help* HelpWindow() const override { return nullptr; }
};

// What the joiner window needs around it: private settings with a tour pass phrase, prompts
// that fail the run, a full-tour gallery of the photos.
struct Joining {
    explicit Joining(const QStringList& files) {
        modRegistry_WriteValue(settings, modRegistry_PelorixKey, QStringLiteral("TourPassPhrase"),
                               QStringLiteral("Bench-Tour-Phrase19"), 1);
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
        auto w = std::make_unique<frmStitch>(services, host, nullptr);
        w->Form_Load();
        w->Gallery(gallery);
        w->LoadImages();
        if (ms)
            *ms = t.nsecsElapsed() / 1e6;
        w->show();
        return w;
    }

    QTemporaryDir dir;
    platform::SettingsStore settings{dir.filePath(QStringLiteral("settings.sqlite")),
                                     dir.filePath(QStringLiteral("machine.reg"))};
    FailingPrompts prompts;
    platform::QtProcessRunner runner;
    platform::NoProgress progress;
    platform::Services services{prompts, settings, runner, progress};
    NoHost host;
    clsWizGallery gallery{services};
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
    return j.prompts.failed || w->BoxCount() != int(files.size()) + 1 ? 1 : 0;
}

int finish(const QStringList& files, double* ms = nullptr) {
    Joining j(files);
    const auto w = j.open();
    for (int k = 1; k < w->BoxCount(); ++k)
        dragLeft(*w, k, 100);
    QElapsedTimer t;
    t.start();
    w->ToolButton(1)->trigger();
    const double took = t.nsecsElapsed() / 1e6;
    if (ms)
        *ms = took;
    std::fprintf(stderr, "Finish in %.1f ms\n", took);
    const QString tour = j.gallery.Source();
    if (j.prompts.failed || tour.isEmpty() || w->isVisible())
        return 1;
    QFile::remove(tour);
    return 0;
}

// --- compare --------------------------------------------------------------------------------

struct Measure {
    std::vector<double> seconds;
    long peakKiB = 0;
    bool ok = true;
};

// Runs one process to its end and records its wall time and peak resident memory.
void run(const QStringList& command, Measure& m) {
    std::vector<QByteArray> args;
    for (const QString& a : command)
        args.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "cannot start %s\n", argv[0]);
        m.ok = false;
        return;
    }
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    m.seconds.push_back(timer.nsecsElapsed() / 1e9);
    m.peakKiB = std::max(m.peakKiB, usage.ru_maxrss);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed\n", argv[0]);
        m.ok = false;
    }
}

// Runs the two commands in turn, a warm-up each and then kRuns each, alternating.
void sideBySide(const QStringList& ours, const QStringList& theirs, Measure& a, Measure& b) {
    Measure warm;
    run(ours, warm);
    run(theirs, warm);
    for (int i = 0; i < kRuns; ++i) {
        run(ours, a);
        run(theirs, b);
    }
}

void print(const char* name, const Measure& m) {
    std::printf("  %-44s %8.0f ms  %7.1f MB%s\n", name, median(m.seconds) * 1000,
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
    Measure loadOurs, loadVips;
    sideBySide(QStringList{self, QStringLiteral("load")} + photos,
               QStringList{QStringLiteral("vipsthumbnail"), QStringLiteral("--size"),
                           QStringLiteral("480x"), QStringLiteral("-o"),
                           out + QStringLiteral("/thumbs/%s.jpg")} +
                   photos,
               loadOurs, loadVips);
    print("ours (frmStitch: Form_Load, LoadImages)", loadOurs);
    print("vipsthumbnail --size 480x", loadVips);
    std::printf("  vipsthumbnail / ours: %.2f\n\n",
                median(loadVips.seconds) / median(loadOurs.seconds));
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
        std::printf("  doDrawOverlap and the paint of the photo    %8.2f ms\n", median(draw));
        std::printf("  a whole mouse move (boxes moved, repainted) %8.2f ms\n\n", median(step));
        ok = ok && !j.prompts.failed;
    }

    // Finish against appending the same small photos.
    std::printf("Finish with the %d small photos, each 100 over its neighbour (median of %d "
                "runs, whole process):\n",
                kPhotos, kRuns);
    Measure finishOurs, append;
    sideBySide(QStringList{self, QStringLiteral("finish")} + small,
               QStringList{QStringLiteral("convert")} + small +
                   QStringList{QStringLiteral("+append"), out + QStringLiteral("/append.png")},
               finishOurs, append);
    print("ours (load, arrange, Finish)", finishOurs);
    print("convert +append, PNG", append);
    std::vector<double> inProcess;
    for (int i = 0; i < kRuns; ++i) {
        double ms = 0;
        ok = ok && finish(small, &ms) == 0;
        inProcess.push_back(ms);
    }
    std::printf("  Finish alone, in-process: %.0f ms; convert / Finish alone: %.1f\n",
                median(inProcess), median(append.seconds) * 1000 / median(inProcess));
    return ok && finishOurs.ok && append.ok ? 0 : 1;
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
