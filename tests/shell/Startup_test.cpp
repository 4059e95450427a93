/*
 * Checks the program's start: Start's compressor check, its filling of Program, and its choice
 * between the command line, the wizard and a new project. It also covers Form_Load's weekly update
 * offer, using an injected clock and locale-formatted dates, along with toolbar state, help file
 * and window placement. The splash title and the removal of temporary files at program end are
 * tested too. Each test gets a fresh ShellEnv and main window.
 */
#include "ShellFixtures.h"
#include "model/modOvoCreator_UpdateCheckDate.h"
#include "model/wizStrings.h"
#include "platform/TempFiles.h"
#include "shell/WindowPlacement.h"
#include "shell/frmMain.h"
#include "shell/frmTitle.h"
#include "shell/modOvoCreator.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class Startup : public ::testing::Test {
protected:
    // WizardRunning is a shared global, so it is reset to give every test the same starting value.
    void SetUp() override { WizardRunning = false; }
    // Start derives Program from this base path, so "/opt/ecw" becomes
    // "/opt/ecw/bin/roamcraft-ecw-compress".
    void withCompressor() { env.set("BASE_PATH", "/opt/ecw", modRegistry_CompressorKey); }
    ShellEnv env;
    frmMain main{env.context};
};

// With no compressor path stored, Start shows one critical message and emits Closed. It makes no
// window and writes no Program.
TEST_F(Startup, NoCompressorEndsTheProgram) {
    QSignalSpy closed(&main, &frmMain::Closed);
    main.show();
    main.Start(QString());
    ASSERT_EQ(env.prompts.shown().size(), 1u);
    const platform::Message& m = env.prompts.shown()[0].message;
    EXPECT_EQ(m.text, "The Compression program has not been installed correctly.\n"
                      "Please run the install program again.");
    EXPECT_EQ(m.icon, platform::Icon::Critical);
    EXPECT_EQ(m.title, "Pelorix Roamcraft");
    EXPECT_EQ(closed.count(), 1);
    EXPECT_TRUE(env.made.isEmpty());
    EXPECT_FALSE(env.get("Program").isValid());
}

TEST_F(Startup, ProgramIsFilledFromTheCompressorsBasePathOnlyWhenEmpty) {
    withCompressor();
    main.Start(QString());
    EXPECT_EQ(env.get("Program").toString(), "/opt/ecw/bin/roamcraft-ecw-compress");

    // A stored Program is kept, even when it differs from the path derived from the compressor.
    env.set("Program", "/stale/compressor");
    main.Start(QString());
    EXPECT_EQ(env.get("Program").toString(), "/stale/compressor");
    EXPECT_TRUE(env.prompts.shown().empty());
}

TEST_F(Startup, RoutesToTheCommandLineTheWizardOrANewProject) {
    withCompressor();
    // The command line is taken whole, quotes included.
    main.Start(QStringLiteral("\"/home/agent/12 Elm St.ovo\""));
    // A loaded file's window is activated after LoadFromFile succeeds.
    EXPECT_EQ(env.log, QStringList({"LoadFromFile \"/home/agent/12 Elm St.ovo\"", "Activate"}));

    // Nothing stored, as on a first start: the wizard.
    env.log.clear();
    main.Start(QString());
    EXPECT_EQ(env.recorded.wizard.starts, 1);
    EXPECT_TRUE(env.log.isEmpty());

    // With 0 stored, the start makes a new project window in place of the wizard; only Activate is
    // logged.
    env.set("ShowWizardAtStartup", 0);
    main.Start(QString());
    EXPECT_EQ(env.log, QStringList({"Activate"}));
    EXPECT_EQ(env.recorded.wizard.starts, 1);

    // A file the project loader refuses: its window closes again and nothing else opens.
    env.log.clear();
    env.nextLoadFails = true;
    main.Start(QStringLiteral("/home/agent/broken.ovo"));
    // The refused window is closed, and its empty objectName gives the bare "close " entry.
    EXPECT_EQ(env.log, QStringList({"LoadFromFile /home/agent/broken.ovo", "close "}));
    // The two windows made by the earlier starts remain; the failed one is not counted.
    EXPECT_EQ(main.Documents.Count(), 2);
}

TEST_F(Startup, MondayOfferWithAnInjectedClock) {
    const QDate monday(2026, 12, 14);
    const QDate tuesday(2026, 12, 15);
    // This guards the premise of the test: 14 December 2026 must be a Monday.
    ASSERT_EQ(monday.dayOfWeek(), Qt::Monday);
    // Each load builds a new main window that reads the stored date and the injected today.
    const auto loadOn = [this](QDate day) {
        env.context.today = [day] { return day; };
        frmMain m(env.context);
        m.Form_Load();
    };
    loadOn(monday);
    EXPECT_EQ(env.recorded.update.checks, 1);
    // With today's text stored, a second load on the same Monday makes no further offer.
    env.set("UpdateCheck", modOvoCreator_UpdateCheckDate(monday));
    loadOn(monday);
    EXPECT_EQ(env.recorded.update.checks, 1);
    env.set("UpdateCheck", QString());
    // On a Tuesday no offer is made, even though nothing is stored.
    loadOn(tuesday);
    EXPECT_EQ(env.recorded.update.checks, 1);
    // The day is zero-padded to two digits.
    EXPECT_EQ(modOvoCreator_UpdateCheckDate(QDate(2026, 3, 2)).left(2), "02");
}

TEST_F(Startup, UpdateCheckDateIsDayMonthNameYearInTheUsersLocale) {
    // The default locale is process-wide, so it is saved and restored to keep later tests
    // unaffected.
    const QLocale before;
    struct {
        QLocale::Language language;
        QDate date;
        const char* expected;
    } cases[] = {
        {QLocale::English, QDate(2026, 12, 14), "14Dec2026"},
        {QLocale::English, QDate(2026, 3, 2), "02Mar2026"},
        {QLocale::English, QDate(1999, 1, 31), "31Jan1999"},
        {QLocale::German, QDate(2026, 3, 2), "02März2026"},
        {QLocale::French, QDate(2026, 2, 9), "09févr.2026"},
    };
    for (const auto& c : cases) {
        // The month is the locale's short name, taken as it is: "März" in German, and "févr." with
        // its dot in French.
        QLocale::setDefault(QLocale(c.language));
        EXPECT_EQ(modOvoCreator_UpdateCheckDate(c.date), QString::fromUtf8(c.expected))
            << c.expected;
    }
    QLocale::setDefault(before);

    // The Monday offer compares with that text: today's date stored means no offer.
    QLocale::setDefault(QLocale(QLocale::English));
    env.context.today = [] { return QDate(2026, 12, 14); };
    env.set("UpdateCheck", "14Dec2026");
    frmMain(env.context).Form_Load();
    EXPECT_EQ(env.recorded.update.checks, 0);
    // A different week's date stored means an offer on this Monday.
    env.set("UpdateCheck", "07Dec2026");
    frmMain(env.context).Form_Load();
    EXPECT_EQ(env.recorded.update.checks, 1);
    QLocale::setDefault(before);
}

TEST_F(Startup, LoadSetsStateFiveAndTheHelpFile) {
    // The help path is the stored folder followed directly by the file name, so the stored value
    // carries the trailing slash.
    env.set("InstallDir", "/usr/share/pelorix-roamcraft/");
    main.Form_Load();
    EXPECT_EQ(main.HelpFile, "/usr/share/pelorix-roamcraft/Roamcraft.hlp");
    EXPECT_FALSE(main.ToolButton(4)->isEnabled());
    EXPECT_FALSE(main.ToolButton(6)->isVisible());
}

TEST_F(Startup, TheMainWindowOpensWhereTheUserLeftIt) {
    main.Form_Load();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // With no placement stored, the window takes FirstPlacement on the screen's available area.
    EXPECT_EQ(main.geometry(), FirstPlacement(screen).normal);
    main.show();
    const QRect left(100, 80, 700, 500);
    main.setGeometry(left);
    ASSERT_TRUE(main.close());
    // Closing stores x, y, width, height and a maximized flag, here 0.
    EXPECT_EQ(env.get(frmMain::PlacementValue).toString(), "100,80,700,500,0");

    frmMain next(env.context);
    next.Form_Load();
    EXPECT_EQ(next.geometry(), left);
    EXPECT_FALSE(next.windowState().testFlag(Qt::WindowMaximized));
    // A flag of 1 reopens the window maximized.
    env.set(frmMain::PlacementValue, "100,80,700,500,1");
    frmMain maximized(env.context);
    maximized.Form_Load();
    EXPECT_TRUE(maximized.windowState().testFlag(Qt::WindowMaximized));
}

TEST_F(Startup, TitleShowsOverTheDisabledMainWindowUntilItsTimer) {
    withCompressor();
    main.Form_Load();
    // StartUp shows the splash over the visible main window and disables that window.
    QPointer<frmTitle> title = frmTitle::StartUp(main, QString());
    ASSERT_TRUE(title);
    EXPECT_TRUE(title->isVisible());
    EXPECT_TRUE(title->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(title->height(), frmTitle::kSplashHeight);
    EXPECT_EQ(title->lblTitle->text(), "Pelorix Roamcraft");
    EXPECT_EQ(title->lblVersion->text(), "1.1.12");
    EXPECT_FALSE(title->lblVersion->isVisible());
    EXPECT_FALSE(title->cmdClose->isVisible());
    EXPECT_TRUE(title->Timer1->isActive());
    EXPECT_EQ(title->Timer1->interval(), 1500);
    EXPECT_TRUE(main.isVisible());
    EXPECT_FALSE(main.isEnabled());
    EXPECT_EQ(env.recorded.wizard.starts, 0);

    // The handler is called directly instead of waiting 1500 ms. It re-enables the main window,
    // hides the splash and starts the wizard.
    title->Timer1_Timer();
    EXPECT_TRUE(main.isEnabled());
    EXPECT_FALSE(title->isVisible());
    EXPECT_EQ(env.recorded.wizard.starts, 1) << "a first start opens the wizard";
    // Deferred deletes are processed, so the QPointer going null proves the splash was deleted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(title.isNull());
}

TEST_F(Startup, TheSplashCannotBeClosedBeforeItsTime) {
    withCompressor();
    main.Form_Load();
    QPointer<frmTitle> title = frmTitle::StartUp(main, QString());
    // Escape, or a close from the window manager: the main window would stay disabled with
    // nothing in it.
    QTest::keyClick(title.data(), Qt::Key_Escape);
    // The close is refused, so the splash, its timer and the disabled main window all stay as they
    // were.
    EXPECT_FALSE(title->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(title);
    EXPECT_TRUE(title->isVisible());
    EXPECT_TRUE(title->Timer1->isActive());
    EXPECT_FALSE(main.isEnabled());

    title->Timer1_Timer();
    EXPECT_TRUE(main.isEnabled());
    EXPECT_FALSE(title->isVisible());
    EXPECT_EQ(env.recorded.wizard.starts, 1);

    // A splash still showing goes with its main window.
    {
        // Leaving this block destroys other, and the null QPointer afterwards shows that the
        // splash went with it.
        frmMain other(env.context);
        title = frmTitle::StartUp(other, QString());
    }
    EXPECT_TRUE(title.isNull());
}

} // namespace

namespace {

TEST(ProgramEnd, RemovesThePrivateTemporaryFolder) {
    ShellEnv env;
    // The file is made in the private temporary folder before the program runs.
    const QString shrunk = platform::TempFiles::createFile(QStringLiteral(".jpg"));
    const QString folder = platform::TempFiles::folder();
    // The user ends the program while the title still shows.
    QTimer::singleShot(0, [&env] {
        ASSERT_TRUE(env.context.mainWindow);
        env.context.mainWindow->close();
    });
    // Main returns 0, and both the file and its folder are gone.
    EXPECT_EQ(modOvoCreator_Main(QString(), env.context), 0);
    EXPECT_FALSE(QFileInfo::exists(shrunk));
    EXPECT_FALSE(QFileInfo::exists(folder));
}

} // namespace
