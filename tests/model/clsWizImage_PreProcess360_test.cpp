/*
 * Checks how clsWizImage::PreProcess360 hands a photo to the external optimiser named under
 * Program2 in the settings. The checks cover the script it writes, the arguments and window style
 * it runs with, and what becomes of the prepared file afterwards. The first test swaps in
 * FakeOptimiser through platform::Services so the script can be read while the run lasts. The
 * others run the optimiser built with the tests, /bin/false, or a program that cannot start. Each
 * test builds a fresh TestEnv and names the optimiser in its settings where it needs one; some
 * count .txt files in the temporary folder to see that no script is left behind.
 */
#include "model/clsWizImage.h"
#include "model/modRegistry.h"
#include "platform/TempFiles.h"
#include "support/Photos.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLocale>
#include <gtest/gtest.h>

namespace {

// Stands in for an optimiser that writes nothing: records what it was given and what the
// script held while it ran.
struct FakeOptimiser : platform::ProcessRunner {
    QString program;
    QStringList arguments;
    QByteArray script;
    bool outputExistedBefore = false;
    platform::WindowStyle style = platform::WindowStyle::Normal;

    // Only a call with exactly four arguments is inspected: a[1] is taken as the output path and
    // a[2] as the script, read now because the tests expect it gone once the run returns. The
    // fixed return of 3 is a nonzero exit code, and the first test still expects no message from
    // it.
    int runAndWait(const QString& p, const QStringList& a, platform::WindowStyle s) override {
        program = p;
        arguments = a;
        style = s;
        if (a.size() == 4) {
            outputExistedBefore = QFileInfo::exists(a[1]);
            QFile f(a[2]);
            if (f.open(QIODevice::ReadOnly))
                script = f.readAll();
        }
        return 3;
    }
};

// Stores the optimiser's path under Program2 in the test's own settings; the first test checks
// that the runner is given exactly this path.
void setProgram2(testsupport::TestEnv& env, const QString& program) {
    modRegistry_WriteValue(env.settings, modRegistry_PelorixKey, QStringLiteral("Program2"),
                           program, 1);
}

// A folder inside the test's private folder, made on the spot.
QString folder(const testsupport::TestEnv& env, const QString& name) {
    const QString path = env.path(name);
    QDir().mkpath(path);
    return path;
}

// Counts the .txt files in the temporary folder, so a test can compare before and after and see
// that the script written for the optimiser was removed.
int scriptsLeft() {
    return QDir(platform::TempFiles::folder()).entryList({QStringLiteral("*.txt")}).size();
}

// The start of the critical box text when the optimiser cannot run; the rest of the message is not
// checked.
const QString kErrorBox =
    QStringLiteral("Pelorix Roamcraft has encountered an error!\r\nImage: PreProcess360\r\n");

} // namespace

TEST(clsWizImage_PreProcess360, WritesTheScriptAndRunsTheOptimiserOnThePhoto) {
    struct Case {
        int width, height, target;
        QByteArray script;
    };
    // Landscape photos get a width of target × 4/3 and portrait or square ones target × 3/4: 1024
    // gives w1365 or w768, and 600 gives w800 or w450. The o line repeats the photo's stored size,
    // and v is 50 for landscape and 38 otherwise.
    const Case cases[] = {
        {1600, 1200, 1024, "p w1365 h1000 u10 f2 v50 n\"JPEG\"\r\no w1600 h1200 f0 u10 v50\r\n"},
        {1200, 1600, 1024, "p w768 h1000 u10 f2 v38 n\"JPEG\"\r\no w1200 h1600 f0 u10 v38\r\n"},
        {1000, 1000, 1024, "p w768 h1000 u10 f2 v38 n\"JPEG\"\r\no w1000 h1000 f0 u10 v38\r\n"},
        {1600, 1200, 600, "p w800 h576 u10 f2 v50 n\"JPEG\"\r\no w1600 h1200 f0 u10 v50\r\n"},
        {1200, 1600, 600, "p w450 h576 u10 f2 v38 n\"JPEG\"\r\no w1200 h1600 f0 u10 v38\r\n"},
        // No stored size: counts as landscape.
        {0, 0, 1024, "p w1365 h1000 u10 f2 v50 n\"JPEG\"\r\no w0 h0 f0 u10 v50\r\n"},
    };
    // The German default locale groups thousands with a dot, so the plain digits expected in w1365
    // also check that the script's numbers ignore the default locale; the old default is put back
    // at the end.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script.toStdString());
        testsupport::TestEnv env;
        // A path with a leading dash, a space and quotes must reach the runner unchanged, as one
        // argument.
        const QString program = env.path(QStringLiteral("-my tools/pt \"optimiser\""));
        setProgram2(env, program);
        FakeOptimiser optimiser;
        platform::Services services{env.prompts, env.settings, optimiser, env.progress};
        clsWizImage photo(services);
        // Skipped for the 0 × 0 case, which leaves the photo with no file and no stored size.
        if (c.width > 0)
            photo.Filename(testsupport::writePhoto(folder(env, QStringLiteral("-a \"b\" c")),
                                                   QStringLiteral("photo.jpg"), c.width, c.height));

        photo.PreProcess360(c.target);

        EXPECT_EQ(optimiser.script, c.script);
        EXPECT_EQ(optimiser.program, program);
        EXPECT_EQ(optimiser.style, platform::WindowStyle::Hidden);
        // The expected order is -o, the output path, the script path, then the photo.
        ASSERT_EQ(optimiser.arguments.size(), 4);
        EXPECT_EQ(optimiser.arguments[0], QStringLiteral("-o"));
        EXPECT_EQ(QFileInfo(optimiser.arguments[1]).absolutePath(), platform::TempFiles::folder());
        EXPECT_TRUE(optimiser.arguments[1].endsWith(QLatin1String(".jpg")));
        // The output file is only named before the run, not created.
        EXPECT_FALSE(optimiser.outputExistedBefore);
        EXPECT_TRUE(optimiser.arguments[2].endsWith(QLatin1String(".txt")));
        EXPECT_FALSE(QFileInfo::exists(optimiser.arguments[2])) << "the script is deleted";
        EXPECT_EQ(optimiser.arguments[3], photo.Filename());
        // Nothing written: the photo stays unprepared, without a message.
        EXPECT_TRUE(photo.ProcessedFile().isEmpty());
        EXPECT_TRUE(env.prompts.shown().empty());
    }
    QLocale::setDefault(before);
}

TEST(clsWizImage_PreProcess360, TheOptimisersOutputBecomesThePreparedFile) {
    testsupport::TestEnv env;
    // Runs the real optimiser on a 1600 × 1200 photo whose name starts with a dash and holds a
    // space.
    setProgram2(env, QStringLiteral(ROAMCRAFT_BIN_DIR "/roamcraft-pt-optimiser"));
    clsWizImage photo(env.services);
    photo.Filename(testsupport::writePhoto(folder(env, QStringLiteral("My Photos")),
                                           QStringLiteral("-lounge "
                                                          "1.jpg"),
                                           1600, 1200));
    ASSERT_TRUE(photo.LoadImage());
    // Loaded for the screen, a landscape photo is 480 wide; the later check of 1600 shows that
    // PreProcess360 let the loaded picture go.
    ASSERT_EQ(photo.width(), 480);
    const int scriptsBefore = scriptsLeft();

    photo.PreProcess360();

    EXPECT_TRUE(env.prompts.shown().empty()) << env.prompts.messages().join(u'\n').toStdString();
    ASSERT_TRUE(photo.Processed());
    EXPECT_EQ(photo.Filename360(), photo.ProcessedFile());
    QImageReader reader(photo.ProcessedFile());
    EXPECT_EQ(reader.format(), QByteArray("jpeg"));
    // The default target leads to 1365 × 1000, the same result as the 1024 case in the first test.
    EXPECT_EQ(reader.size(), QSize(1365, 1000));
    EXPECT_EQ(scriptsLeft(), scriptsBefore);
    // No longer loaded: the stored size shows, and the next load reads the prepared file.
    EXPECT_EQ(photo.width(), 1600);
    ASSERT_TRUE(photo.LoadImage());
    EXPECT_EQ(photo.width(), 480);
    // The prepared 1365 × 1000 file loaded at 480 wide is 1000 × 480 / 1365 ≈ 351.6 high, hence
    // the tolerance of one.
    EXPECT_NEAR(photo.Height(), 352, 1);
}

TEST(clsWizImage_PreProcess360, AnOptimiserThatWritesNothingLeavesThePreparedFileAsItWas) {
    testsupport::TestEnv env;
    // /bin/false exits without writing, so the copy made by ResizeImage stays the prepared file,
    // although the loaded picture is still dropped.
    setProgram2(env, QStringLiteral("/bin/false"));
    clsWizImage photo(env.services);
    photo.Filename(testsupport::writePhoto(env.dir.path(), QStringLiteral("a.jpg"), 1200, 900));
    photo.ResizeImage(800);
    const QString resized = photo.ProcessedFile();
    ASSERT_FALSE(resized.isEmpty());
    ASSERT_EQ(photo.width(), 800);
    const int scriptsBefore = scriptsLeft();

    photo.PreProcess360();

    EXPECT_EQ(photo.ProcessedFile(), resized);
    EXPECT_EQ(photo.width(), 1200) << "not loaded any more";
    EXPECT_EQ(scriptsLeft(), scriptsBefore);
    EXPECT_TRUE(env.prompts.shown().empty());
}

TEST(clsWizImage_PreProcess360, AnOptimiserThatCannotStartShowsTheBoxAndChangesNothing) {
    // An empty program, from having no Program2 setting, and a path that does not exist must both
    // fail to start.
    for (const QString& program : {QString(), QStringLiteral("/nonexistent/PTOptimizer")}) {
        SCOPED_TRACE(program.toStdString());
        testsupport::TestEnv env;
        if (!program.isEmpty())
            setProgram2(env, program);
        clsWizImage photo(env.services);
        photo.Filename(testsupport::writePhoto(env.dir.path(), QStringLiteral("a.jpg"), 800, 600));
        ASSERT_TRUE(photo.LoadImage());

        photo.PreProcess360();

        ASSERT_EQ(env.prompts.messages().size(), 1);
        EXPECT_TRUE(env.prompts.messages()[0].startsWith(kErrorBox))
            << env.prompts.messages()[0].toStdString();
        EXPECT_EQ(env.prompts.shown()[0].message.icon, platform::Icon::Critical);
        EXPECT_FALSE(photo.Processed());
        // An 800 × 600 photo loads at 480 wide, so that width after the call shows the loaded
        // picture was kept.
        EXPECT_EQ(photo.width(), 480) << "still loaded";
    }
}
