#include "ShellFixtures.h"
#include "model/modOvoCreator_UpdateCheckDate.h"
#include "model/wizStrings.h"
#include "shell/frmMain.h"
#include "shell/frmTitle.h"
#include "shell/modOvoCreator.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class Startup : public ::testing::Test {
protected:
    void SetUp() override { WizardRunning = false; }
    void withCompressor() { env.set("BASE_PATH", "/opt/ecw", modRegistry_CompressorKey); }
    ShellEnv env;
    frmMain main{env.context};
};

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

    env.set("Program", "/stale/compressor");
    main.Start(QString());
    EXPECT_EQ(env.get("Program").toString(), "/stale/compressor");
    EXPECT_TRUE(env.prompts.shown().empty());
}

TEST_F(Startup, RoutesToTheCommandLineTheWizardOrANewProject) {
    withCompressor();
    // The command line is taken whole, quotes included.
    main.Start(QStringLiteral("\"/home/agent/12 Elm St.ovo\""));
    EXPECT_EQ(env.log, QStringList({"LoadFromFile \"/home/agent/12 Elm St.ovo\"", "Activate"}));

    env.log.clear();
    env.set("ShowWizardAtStartup", 1);
    main.Start(QString());
    EXPECT_EQ(env.recorded.wizard.starts, 1);
    EXPECT_TRUE(env.log.isEmpty());

    env.set("ShowWizardAtStartup", 0);
    main.Start(QString());
    EXPECT_EQ(env.log, QStringList({"Activate"}));
    EXPECT_EQ(env.recorded.wizard.starts, 1);

    // A file the project loader refuses: its window closes again and nothing else opens.
    env.log.clear();
    env.nextLoadFails = true;
    main.Start(QStringLiteral("/home/agent/broken.ovo"));
    EXPECT_EQ(env.log, QStringList({"LoadFromFile /home/agent/broken.ovo", "close "}));
    EXPECT_EQ(main.Documents.Count(), 2);
}

TEST_F(Startup, MondayOfferWithAnInjectedClock) {
    const QDate monday(2026, 12, 14);
    const QDate tuesday(2026, 12, 15);
    ASSERT_EQ(monday.dayOfWeek(), Qt::Monday);
    const auto loadOn = [this](QDate day) {
        env.context.today = [day] { return day; };
        frmMain m(env.context);
        m.Form_Load();
    };
    loadOn(monday);
    EXPECT_EQ(env.recorded.update.checks, 1);
    env.set("UpdateCheck", modOvoCreator_UpdateCheckDate(monday));
    loadOn(monday);
    EXPECT_EQ(env.recorded.update.checks, 1);
    env.set("UpdateCheck", QString());
    loadOn(tuesday);
    EXPECT_EQ(env.recorded.update.checks, 1);
    EXPECT_EQ(modOvoCreator_UpdateCheckDate(QDate(2026, 3, 2)).left(2), "02");
}

TEST_F(Startup, LoadSetsStateFiveAndTheHelpFile) {
    env.set("InstallDir", "/usr/share/pelorix-roamcraft/");
    main.Form_Load();
    EXPECT_EQ(main.HelpFile, "/usr/share/pelorix-roamcraft/Roamcraft.hlp");
    EXPECT_FALSE(main.ToolButton(4)->isEnabled());
    EXPECT_FALSE(main.ToolButton(6)->isVisible());
}

TEST_F(Startup, TitleShowsOverTheDisabledMainWindowUntilItsTimer) {
    withCompressor();
    main.Form_Load();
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
    EXPECT_TRUE(env.made.isEmpty());

    title->Timer1_Timer();
    EXPECT_TRUE(main.isEnabled());
    EXPECT_FALSE(title->isVisible());
    EXPECT_EQ(env.made.size(), 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(title.isNull());
}

} // namespace
