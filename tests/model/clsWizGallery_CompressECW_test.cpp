// The zoom-gallery build with the real compressor stand-in.
#include "model/clsWizGallery.h"
#include "model/clsWizard.h"
#include "model/modRegistry.h"
#include "model/wizStrings.h"
#include "platform/Error.h"
#include "platform/ImgX.h"
#include "platform/TempFiles.h"
#include "support/Files.h"
#include "support/Photos.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <utility>

namespace {

using Kind = testsupport::RecordingProgress::Kind;

// The compressor program's path, built from the ROAMCRAFT_BIN_DIR macro set at build time.
const QString compressor = QStringLiteral(ROAMCRAFT_BIN_DIR "/roamcraft-ecw-compress");

// The real runner, recording what it was asked to run and what was on disk at that moment.
class WatchingRunner : public platform::ProcessRunner {
public:
    // Records the call and inspects the files it names before handing it to the real runner. The
    // header files must be read here, because once the build returns they are gone.
    int runAndWait(const QString& theProgram, const QStringList& theArguments,
                   platform::WindowStyle theStyle) override {
        program = theProgram;
        arguments = theArguments;
        style = theStyle;
        // arguments[3] is the output path that follows "-nowait" and "-o"; with fewer arguments
        // this records false.
        outputExistedBefore = arguments.size() > 3 && QFileInfo::exists(arguments[3]);
        if (!arguments.isEmpty()) {
            QFile alg(arguments[0]);
            if (alg.open(QIODevice::ReadOnly))
                algorithm = alg.readAll();
            // The registration of each header named by the algorithm's red streams.
            placements.clear();
            // Matches a red stream's Type line, then any one line, then its Dataset line, and
            // captures the quoted header path.
            static const QRegularExpression dataset(
                QStringLiteral("Type        = Red\r\n[^\r]*\r\nDataset = \"([^\"]*)\""));
            for (const auto& m : dataset.globalMatch(QString::fromUtf8(algorithm))) {
                QFile ers(m.captured(1));
                // A header that cannot be opened adds no placement, so the list comes out shorter
                // than the photo count.
                if (!ers.open(QIODevice::ReadOnly))
                    continue;
                const QString text = QString::fromUtf8(ers.readAll());
                static const QRegularExpression at(
                    QStringLiteral("MetersX = ([^\r]*)\r\nMetersY = ([^\r]*)\r\n"));
                const auto a = at.match(text);
                // If the header has no MetersX/MetersY pair, the captures are empty and the entry
                // is just ",".
                placements << a.captured(1) + QLatin1Char(',') + a.captured(2);
            }
        }
        // The real process still runs, so its exit and its output decide what CompressECW does
        // next.
        return real.runAndWait(program, arguments, style);
    }

    platform::QtProcessRunner real;
    QString program;
    QStringList arguments;
    platform::WindowStyle style = platform::WindowStyle::Hidden;
    // Starts true, so the check that the output did not exist beforehand passes only when the
    // runner was actually called.
    bool outputExistedBefore = true;
    QByteArray algorithm;
    QStringList placements; // "MetersX,MetersY" of each photo, in photo order
};

// Runs opj_decompress to write a PNG beside the image, then loads and deletes the PNG. It converts
// to RGB32 so that pixel and gray checks behave the same for every image. A failed decode gives a
// null image, which the callers' size assertions catch.
QImage decode(const QString& file) {
    const QString png = file + QStringLiteral(".png");
    QProcess p;
    p.start(QStringLiteral("opj_decompress"),
            {QStringLiteral("-i"), file, QStringLiteral("-o"), png});
    EXPECT_TRUE(p.waitForFinished(120000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    QImage image(png);
    QFile::remove(png);
    return image.convertToFormat(QImage::Format_RGB32);
}

class CompressECW : public ::testing::Test {
protected:
    // Points the settings at the real compressor and sets a type-0 gallery with a target of 200 in
    // a 2 x 3 grid. The snapshot of the shared temporary folder is taken last, so files left by
    // earlier tests are excluded.
    void SetUp() override {
        setProgram(compressor);
        gallery.GalType(0);
        gallery.TargetSize(200);
        gallery.Rows(2);
        gallery.Columns(3);
        earlier = temporary(QStringLiteral("*"));
    }

    // The files of a kind that this test made in the private temporary folder, which the
    // tests of one process share.
    QStringList temporary(const QString& pattern) const {
        // Lists the folder's matching files, then drops every name that was present at SetUp.
        QStringList made = QDir(platform::TempFiles::folder()).entryList({pattern}, QDir::Files);
        made.removeIf([this](const QString& name) { return earlier.contains(name); });
        return made;
    }

    void setProgram(const QString& program) {
        // CompressECW reads the compressor from this setting; an empty value makes it show the "no
        // compression program" box.
        modRegistry_WriteValue(env.settings, modRegistry_PelorixKey, QStringLiteral("Program"),
                               program, 1);
    }

    // Five photos for a 2 x 3 grid: landscape ones shrink to 200 wide, portrait ones to 150.
    void addFivePhotos() {
        const QSize sizes[] = {{300, 200}, {200, 300}, {180, 120}, {400, 300}, {120, 160}};
        int k = 0;
        for (const QSize s : sizes) {
            const QString file = testsupport::writePhoto(
                env.dir.path(), QStringLiteral("photo %1.jpg").arg(++k), s.width(), s.height());
            // NewImage returns the new photo's index, which Image() turns into the photo itself.
            gallery.Image(gallery.NewImage())->Filename(file);
        }
    }

    // Members are initialised in declaration order: services holds references to env's parts and
    // to runner, and gallery is built from services, so this order must be kept.
    testsupport::TestEnv env;
    WatchingRunner runner;
    // Uses the watching runner in place of the one in env.services.
    platform::Services services{env.prompts, env.settings, runner, env.progress};
    clsWizGallery gallery{services};
    QStringList earlier;
};

} // namespace

TEST_F(CompressECW, BuildsTheMosaicOfTheGridAndCleansUp) {
    addFivePhotos();
    gallery.Uploaded(true);
    // A successful build returns true; it also marks the gallery compressed and clears Uploaded.
    ASSERT_TRUE(gallery.CompressECW());

    EXPECT_TRUE(env.prompts.shown().empty()) << env.prompts.messages().join('\n').toStdString();
    EXPECT_TRUE(gallery.compressed());
    EXPECT_FALSE(gallery.Uploaded());

    // The command line, with the output named but not yet made.
    EXPECT_EQ(runner.program, compressor);
    // Nine arguments: the algorithm file, "-nowait", "-o", the output path, then the five
    // compression options.
    ASSERT_EQ(runner.arguments.size(), 9);
    EXPECT_TRUE(runner.arguments[0].endsWith(QStringLiteral(".alg")));
    EXPECT_EQ(runner.arguments.mid(1, 2), QStringList({"-nowait", "-o"}));
    EXPECT_EQ(runner.arguments.mid(4), QStringList({"-rgb", "-c", "25", "-e", "internet"}));
    EXPECT_FALSE(runner.outputExistedBefore);
    EXPECT_EQ(runner.style, platform::WindowStyle::Normal);
    EXPECT_EQ(runner.algorithm.count("\r\n"), 31 + 57 * 5 + 2);

    // Source is the image, in the private temporary folder; headers and algorithm are gone.
    EXPECT_EQ(gallery.Source(), runner.arguments[3]);
    EXPECT_TRUE(gallery.Source().endsWith(QStringLiteral(".ecw")));
    EXPECT_EQ(QFileInfo(gallery.Source()).absolutePath(), platform::TempFiles::folder());
    // The header and algorithm files are removed once the compressor has run.
    EXPECT_TRUE(temporary(QStringLiteral("*.ers")).isEmpty());
    EXPECT_TRUE(temporary(QStringLiteral("*.alg")).isEmpty());

    // Cells of (200 + 5) x (225 + 5); each photo's copy centred in its cell, row by row.
    const int W = 205, H = 230;
    const QImage mosaic = decode(gallery.Source());
    ASSERT_EQ(mosaic.size(), QSize(3 * W, 2 * H));
    for (int k = 1; k <= 5; ++k) {
        SCOPED_TRACE(k);
        const auto photo = gallery.Image(k);
        ASSERT_TRUE(QFileInfo::exists(photo->Filename360())) << "resized copy kept";
        const QImage copy(photo->Filename360());
        ASSERT_EQ(copy.size(), QSize(photo->width(), photo->Height()));
        // Row and column in a 3-column grid: photo 4 is at (1, 0) and photo 5 at (1, 1), so cell
        // (1, 2) stays empty.
        const int r = (k - 1) / 3, c = (k - 1) % 3;
        // Centres the copy and rounds half down. A 150-wide copy in a 205 cell has 55 spare
        // pixels: ceil(27.5 - 0.5) = 27, plus 205 x c.
        const QPoint at(int(std::ceil((W - copy.width()) / 2.0 - 0.5)) + W * c,
                        int(std::ceil((H - copy.height()) / 2.0 - 0.5)) + H * r);
        // The limit allows for compression loss in the mosaic.
        EXPECT_LT(testsupport::meanDifference(mosaic.copy(QRect(at, copy.size())), copy), 4.0);
        // White on both sides of the photo.
        EXPECT_GT(qGray(mosaic.pixel(W * c + 1, at.y() + copy.height() / 2)), 240);
        EXPECT_GT(qGray(mosaic.pixel(W * (c + 1) - 2, at.y() + copy.height() / 2)), 240);
    }
    // The centre of the sixth cell, which has no photo with only five photos.
    EXPECT_GT(qGray(mosaic.pixel(W * 2 + W / 2, H + H / 2)), 240) << "the empty cell is white";

    // The progress window: set up, one step per photo, the compressor's message, closed.
    const auto& calls = env.progress.calls();
    // Setup, five increments, the compressor's Update, then Finish.
    ASSERT_EQ(calls.size(), 8u);
    EXPECT_EQ(calls[0].kind, Kind::Setup);
    EXPECT_EQ(calls[0].minimum, 0);
    EXPECT_EQ(calls[0].maximum, 4);
    EXPECT_EQ(calls[0].message,
              QStringLiteral("Please wait while Pelorix Roamcraft creates the import files..."));
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(calls[i].kind, Kind::Increment);
    EXPECT_EQ(calls[6].kind, Kind::Update);
    EXPECT_EQ(calls[6].message,
              QStringLiteral("Please wait while Pelorix Roamcraft compresses your images..."));
    // The bar is hidden while the compressor runs.
    EXPECT_FALSE(calls[6].showProgress);
    EXPECT_EQ(calls[7].kind, Kind::Finish);

    // A built gallery is not built again, and nothing about it changes.
    const QString source = gallery.Source();
    gallery.Uploaded(true);
    env.progress.clear();
    runner.program.clear();
    // A gallery already compressed returns false at once: no runner call, no progress calls, and
    // Uploaded and Source stay as they were.
    EXPECT_FALSE(gallery.CompressECW());
    EXPECT_TRUE(gallery.Uploaded());
    EXPECT_EQ(gallery.Source(), source);
    EXPECT_TRUE(env.progress.calls().empty());
    EXPECT_TRUE(runner.program.isEmpty());
}

// /bin/true exits without writing the output. The gallery stays unbuilt and keeps its earlier
// Source, and no box is shown. The headers and algorithm are still removed, while the five resized
// copies stay behind.
TEST_F(CompressECW, CompressorThatWritesNothingLeavesTheGalleryUnbuilt) {
    addFivePhotos();
    gallery.Source(QStringLiteral("/earlier/Lounge.ecw"));
    setProgram(QStringLiteral("/bin/true"));
    EXPECT_FALSE(gallery.CompressECW());
    EXPECT_FALSE(gallery.compressed());
    EXPECT_EQ(gallery.Source(), QStringLiteral("/earlier/Lounge.ecw"));
    EXPECT_TRUE(env.prompts.shown().empty());
    EXPECT_TRUE(temporary(QStringLiteral("*.ers")).isEmpty());
    EXPECT_TRUE(temporary(QStringLiteral("*.alg")).isEmpty());
    EXPECT_TRUE(temporary(QStringLiteral("*.ecw")).isEmpty());
    EXPECT_EQ(temporary(QStringLiteral("*.jpg")).size(), 5) << "resized copies kept";
    EXPECT_EQ(env.progress.calls().back().kind, Kind::Finish);
}

// With no program set, the build stops at one Information box with OK, before any progress window
// or temporary file.
TEST_F(CompressECW, MissingProgramIsReportedAndNothingIsWritten) {
    addFivePhotos();
    gallery.Uploaded(true);
    setProgram(QString());
    EXPECT_FALSE(gallery.CompressECW());
    ASSERT_EQ(env.prompts.shown().size(), 1u);
    const platform::Message& box = env.prompts.shown()[0].message;
    EXPECT_EQ(box.text, QStringLiteral("No compression program is defined. You will need to "
                                       "specify one in the Program Options."));
    EXPECT_EQ(box.title, App_Title);
    EXPECT_EQ(box.icon, platform::Icon::Information);
    EXPECT_EQ(box.buttons, platform::Buttons::Ok);
    // Uploaded is cleared even though nothing is built.
    EXPECT_FALSE(gallery.Uploaded());
    EXPECT_FALSE(gallery.compressed());
    EXPECT_TRUE(env.progress.calls().empty());
    EXPECT_TRUE(temporary(QStringLiteral("*")).isEmpty());
}

// With no photos, nothing runs and nothing is shown, and Uploaded stays set.
TEST_F(CompressECW, GalleryWithoutPhotosIsNotBuilt) {
    gallery.Uploaded(true);
    EXPECT_FALSE(gallery.CompressECW());
    EXPECT_TRUE(env.prompts.shown().empty());
    EXPECT_TRUE(env.progress.calls().empty());
    EXPECT_TRUE(runner.program.isEmpty());
    EXPECT_TRUE(gallery.Uploaded());
    EXPECT_TRUE(temporary(QStringLiteral("*")).isEmpty());
}

TEST_F(CompressECW, CompressorThatCannotStartClosesTheProgressAndPassesTheError) {
    addFivePhotos();
    setProgram(env.path(QStringLiteral("no such compressor")));
    // The runner's error reaches the caller, but the progress window has already been closed by
    // then.
    EXPECT_THROW(gallery.CompressECW(), platform::Error);
    EXPECT_FALSE(gallery.compressed());
    EXPECT_EQ(env.progress.calls().back().kind, Kind::Finish);
}

// A symlink to the real compressor inside a folder whose name has blanks and starts with a dash;
// the build must still run it and produce a non-empty image.
TEST_F(CompressECW, CompressorPathWithBlanksAndDashes) {
    const QString folder = env.path(QStringLiteral("Program Files/-ecw compress"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString program = folder + QStringLiteral("/ecw compress");
    ASSERT_TRUE(QFile::link(compressor, program));
    setProgram(program);
    addFivePhotos();
    EXPECT_TRUE(gallery.CompressECW());
    EXPECT_TRUE(QFileInfo(gallery.Source()).size() > 0);
}

TEST_F(CompressECW, PhotosFillTheGridRowByRowWhateverTheRows) {
    // Photos of 100 x 100 in cells of 102 x 102: each photo's corner is (1, 1) inside its cell.
    const struct {
        int photos, rows, columns;
        QStringList placed;
    } cases[] = {
        {7, 2, 3, {"1,1", "103,1", "205,1", "1,103", "103,103", "205,103", "1,205"}},
        {3, 1, 0, {"1,1", "103,1", "205,1"}},
        {2, 5, 1, {"1,1", "1,103"}},
    };
    // /bin/true makes no image, so only the algorithm and headers, as seen by the runner, are
    // checked.
    setProgram(QStringLiteral("/bin/true"));
    const QString photo =
        testsupport::writePhoto(env.dir.path(), QStringLiteral("square.jpg"), 100, 100);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.photos);
        // A fresh gallery for each case, so photos do not carry over; placements are rebuilt on
        // each run.
        clsWizGallery g(services);
        g.TargetSize(200);
        g.Rows(c.rows);
        g.Columns(c.columns);
        for (int k = 0; k < c.photos; ++k)
            g.Image(g.NewImage())->Filename(photo);
        EXPECT_FALSE(g.CompressECW());
        EXPECT_EQ(runner.placements, c.placed);
        // The algorithm's overall size is the cell size times the set rows and columns, even with
        // 0 columns or with more rows than photos need.
        EXPECT_TRUE(runner.algorithm.contains(QStringLiteral("MetersX = %1\r\nMetersY = %2\r\n")
                                                  .arg(102 * c.columns)
                                                  .arg(102 * c.rows)
                                                  .toUtf8()));
    }
}

// Each resized copy made during a build must match, byte for byte, the one a lone photo makes with
// the same target size.
TEST_F(CompressECW, CopiesAreThoseOfResizeImagePhotoByPhotoByteForByte) {
    // Sizes on both sides of the limits and of the scaled decoding of large photos.
    const QSize sizes[] = {{2400, 1800}, {1800, 2400}, {300, 200}, {150, 100},
                           {200, 300},   {640, 640},   {1200, 900}};
    for (const QSize s : sizes)
        gallery.Image(gallery.NewImage())
            ->Filename(testsupport::writePhoto(
                env.dir.path(), QStringLiteral("%1x%2.jpg").arg(s.width()).arg(s.height()),
                s.width(), s.height()));
    setProgram(QStringLiteral("/bin/true"));
    // The result is not checked: /bin/true writes no image, but the copies are made before it
    // runs.
    gallery.CompressECW();
    ASSERT_TRUE(env.prompts.shown().empty()) << env.prompts.messages().join('\n').toStdString();

    for (int k = 1; k <= gallery.Image().count(); ++k) {
        const auto built = gallery.Image(k);
        SCOPED_TRACE(built->Filename().toStdString());
        // A separate photo with the same file and services, resized on its own to the gallery's
        // target size.
        clsWizImage alone(services);
        alone.Filename(built->Filename());
        alone.ResizeImage(gallery.TargetSize());
        ASSERT_TRUE(built->Processed());
        EXPECT_EQ(testsupport::readFile(built->ProcessedFile()),
                  testsupport::readFile(alone.ProcessedFile()));
        EXPECT_EQ(QSize(built->width(), built->Height()), QSize(alone.width(), alone.Height()));
        // The original picture kept for each photo matches the one a lone resize keeps, and keeps
        // the photo's file name.
        EXPECT_EQ(built->ImgOriginal().Picture(), alone.ImgOriginal().Picture());
        EXPECT_EQ(built->ImgOriginal().FileName(), built->Filename());
    }
}

namespace {

// Records, at each step of the bar, how many boxes had been shown, and runs a handler at the
// first step, as a window's handler may run while the progress window lets events run.
class SteppingProgress : public testsupport::RecordingProgress {
public:
    explicit SteppingProgress(const platform::ScriptedPrompts& prompts)
        : prompts_(prompts) {}
    // Records the step, then the number of boxes shown by then. std::exchange empties atFirstStep
    // before calling it, so the handler runs once even if it causes another step.
    void Increment(int inc) override {
        RecordingProgress::Increment(inc);
        boxesAtStep.push_back(int(prompts_.shown().size()));
        if (atFirstStep)
            std::exchange(atFirstStep, nullptr)();
    }
    std::vector<int> boxesAtStep;
    std::function<void()> atFirstStep;

private:
    const platform::ScriptedPrompts& prompts_;
};

} // namespace

TEST_F(CompressECW, ABuildGoesOnAfterBadPhotosAndReportsThemInPhotoOrder) {
    SteppingProgress progress(env.prompts);
    platform::Services s{env.prompts, env.settings, runner, progress};
    clsWizGallery g(s);
    g.Name(QStringLiteral("Lounge"));
    g.TargetSize(200);
    g.Columns(3);
    // Photo 1 takes longest, so the workers finish the bad photos 2 and 4 before it.
    g.Image(g.NewImage())->Filename(testsupport::writePhoto(env.dir.path(), "big.jpg", 2400, 1800));
    const QString good =
        testsupport::writePhoto(env.dir.path(), QStringLiteral("good.jpg"), 300, 200);
    const QByteArray bytes = testsupport::readFile(good);
    // The first half of a valid JPEG, so decoding fails part way through.
    const QString truncated = env.path(QStringLiteral("truncated.jpg"));
    {
        QFile f(truncated);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes.left(bytes.size() / 2));
    }
    g.Image(g.NewImage())->Filename(truncated);
    g.Image(g.NewImage())->Filename(good);
    // Photo 4 has no file name.
    g.NewImage(); // never given a file
    g.Image(g.NewImage())->Filename(good);
    setProgram(QStringLiteral("/bin/true"));

    // False because /bin/true writes no image, even though three photos resized.
    EXPECT_FALSE(g.CompressECW());

    const QString box =
        QStringLiteral("Pelorix Roamcraft has encountered an error!\r\nclsImage: ResizeImage\r\n");
    const QStringList expected = {
        box + QStringLiteral("ImgX\r\n%1 is incomplete: the JPEG data ends before the picture")
                  .arg(truncated),
        box + QStringLiteral(
                  "clsWizImage\r\nCannot open photo 4 of the gallery \"Lounge\": No file name "
                  "specified")};
    EXPECT_EQ(env.prompts.messages().join("\n--\n").toStdString(),
              expected.join("\n--\n").toStdString());
    // Step k sees the boxes of the bad photos before k. Photo 2's box comes after step 1 and
    // before step 2, and photo 4's comes before step 4, even though the workers finish them before
    // photo 1.
    EXPECT_EQ(progress.boxesAtStep, std::vector<int>({0, 1, 1, 2, 2}))
        << "each box after the steps of the photos before it, before its own step";
    for (int k : {1, 3, 5}) {
        EXPECT_TRUE(g.Image(k)->Processed()) << k;
        EXPECT_TRUE(QFileInfo::exists(g.Image(k)->ProcessedFile())) << k;
    }
    EXPECT_FALSE(g.Image(2)->Processed());
    EXPECT_FALSE(g.Image(4)->Processed());
    // Every photo is placed, the bad ones under what they hold; the compressor still runs.
    EXPECT_EQ(runner.placements.size(), 5);
    EXPECT_EQ(runner.program, QStringLiteral("/bin/true"));
    EXPECT_EQ(progress.calls().back().kind, Kind::Finish);
}

TEST_F(CompressECW, PhotosLetGoOfByTheListDuringTheBuildAreStillBuilt) {
    SteppingProgress progress(env.prompts);
    platform::Services s{env.prompts, env.settings, runner, progress};
    clsWizGallery g(s);
    g.TargetSize(200);
    g.Rows(2);
    g.Columns(3);
    for (int k = 1; k <= 5; ++k)
        g.Image(g.NewImage())
            ->Filename(testsupport::writePhoto(env.dir.path(), QStringLiteral("%1.jpg").arg(k),
                                               300 + 100 * k, 200));
    // A handler that replaces the photos while the build waits: the gallery holds them no more.
    progress.atFirstStep = [&g] { g.ImageList({}); };

    EXPECT_TRUE(g.CompressECW());
    EXPECT_TRUE(env.prompts.shown().empty()) << env.prompts.messages().join('\n').toStdString();
    // All five steps, placements and copies come from the photos the build took, not from the
    // now-empty list.
    EXPECT_EQ(progress.count(Kind::Increment), 5);
    EXPECT_EQ(runner.placements.size(), 5);
    EXPECT_EQ(temporary(QStringLiteral("*.jpg")).size(), 5);
    // The cell is that of the photos built, not of the list as it is now.
    EXPECT_EQ(decode(g.Source()).size(), QSize(3 * 205, 2 * 102));
}

TEST_F(CompressECW, TheProjectsCompressBuildsEveryZoomGalleryNotYetBuilt) {
    clsWizard project(services);
    const QString photo =
        testsupport::writePhoto(env.dir.path(), QStringLiteral("p.jpg"), 300, 200);
    // Adds to a location a type-0 gallery with two 300 x 200 photos in a 2 x 1 grid, and returns
    // it.
    const auto zoom = [&](clsWizLocation& location) {
        clsWizGallery& g = *location.gallery(location.NewGallery());
        g.GalType(0);
        g.TargetSize(200);
        g.Columns(2);
        g.Rows(1);
        for (int k = 0; k < 2; ++k)
            g.Image(g.NewImage())->Filename(photo);
        return &g;
    };
    project.NewLocation();
    project.NewLocation();
    clsWizLocation& first = *project.Location(1);
    clsWizLocation& second = *project.Location(2);
    clsWizGallery* inDeletedLocation = zoom(first);
    // The location is deleted after its gallery was added; Compress still builds that gallery.
    first.Delete();
    clsWizGallery* tour = zoom(second);
    // Type 1 is not a zoom gallery, so Compress leaves it unbuilt.
    tour->GalType(1);
    clsWizGallery* built = zoom(second);
    // Already marked compressed, so its earlier Source must survive Compress.
    built->compressed(true);
    built->Source(QStringLiteral("/earlier/Hall.ecw"));
    clsWizGallery* unbuilt = zoom(second);

    project.Compress();

    EXPECT_TRUE(env.prompts.shown().empty()) << env.prompts.messages().join('\n').toStdString();
    for (clsWizGallery* g : {inDeletedLocation, unbuilt}) {
        EXPECT_TRUE(g->compressed());
        EXPECT_TRUE(g->Source().endsWith(QStringLiteral(".ecw")));
        EXPECT_EQ(decode(g->Source()).size(), QSize(2 * 205, 136));
    }
    // Each built gallery gets its own image file.
    EXPECT_NE(inDeletedLocation->Source(), unbuilt->Source());
    EXPECT_EQ(built->Source(), QStringLiteral("/earlier/Hall.ecw"));
    EXPECT_FALSE(tour->compressed());
    EXPECT_TRUE(tour->Source().isEmpty());
    // One progress setup for each gallery actually built: the one in the deleted location and the
    // unbuilt one.
    EXPECT_EQ(env.progress.count(Kind::Setup), 2);
}
