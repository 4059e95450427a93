// A 360° tour made through the project window: Choose Images on a tour, the joiner, Finish,
// the tour pane, saving into the project folder and opening the project again.
#include "ShellFixtures.h"
#include "model/clsWizGallery.h"
#include "model/clsWizImage.h"
#include "model/clsWizLocation.h"
#include "model/clsWizard.h"
#include "photos/frmStitch.h"
#include "photos/frmStitchJoiner.h"
#include "shell/DocumentPanes.h"
#include "shell/DocumentTree.h"
#include "shell/ShellHost.h"
#include "shell/frmDocument.h"
#include "shell/frmMain.h"
#include "shell/modOvoCreator.h"
#include "support/Photos.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

const QString kTourPhrase = QStringLiteral("Test-Tour-Phrase-19");

// Fills the gallery it is given with four photos, as the user would in the photo chooser.
struct FourPhotos : PhotoChooser {
    bool makeGallery(clsWizGallery& gallery) override {
        gallery.GalType(1);
        gallery.InComplete(false);
        for (const QString& file : files) {
            gallery.Image(gallery.Image(0).count() + 1)->Filename(file);
            gallery.NewImage();
        }
        return true;
    }
    QStringList files;
};

TEST(JoinerThroughTheProjectWindow, ATourIsJoinedShownSavedAndReopened) {
    ShellEnv env(
        testsupport::pelorixMachineLayer({{QStringLiteral("TourPassPhrase"), kTourPhrase}}));
    WizardRunning = false;
    env.context.makeProjectWindow = [&env](frmMain& m) -> ProjectWindow* {
        return new frmDocument(m, env.context);
    };
    env.context.makeEcwView = [](QWidget*) { return std::make_unique<FakeView>(); };
    ShellHost host(env.context);
    frmStitchJoiner joiner(env.base.services, host, nullptr);
    FourPhotos chooser;
    env.subsystems.chooser = &chooser;
    env.subsystems.joiner = &joiner;
    for (int k = 0; k < 4; ++k)
        chooser.files << testsupport::writePhoto(env.base.path(""),
                                                 QStringLiteral("room%1.jpg").arg(k), 640, 480);

    const QString folder = env.base.path("projects/");
    QDir().mkpath(folder);
    const QString project = folder + "elm.ovo";
    QFile xml(project);
    ASSERT_TRUE(xml.open(QIODevice::WriteOnly));
    xml.write(R"(<Project UpLoadID="" Title="elm.ovo" ProgrammerURL="http://www.pelorix.com">)"
              R"(<Location Title="12 Elm St"><Gallery Title="Lounge" Rows="0" Columns="0" )"
              R"(Degrees="360" GalleryType="1" Uploaded="False"/></Location></Project>)");
    xml.close();

    frmMain main(env.context);
    main.resize(900, 700);
    main.show();
    modOvoCreator_OpenProject(main, project);
    auto* doc = qobject_cast<frmDocument*>(main.mdiArea().currentSubWindow()->widget());
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->SelectedGallery(), 1);

    // Choose Images: the joiner opens on the four photos; box 1 is dragged 150 over box 0
    // and 6 down, then Finish.
    QTimer::singleShot(0, [&] {
        frmStitch* w = joiner.Window();
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(w->BoxCount(), 5);
        QWidget* box = w->ctlImage(1);
        QTest::mousePress(box, Qt::LeftButton, {}, {200, 150});
        for (int step = 0; step < 15; ++step)
            QTest::mouseMove(box, {190, step < 6 ? 151 : 150});
        QTest::mouseRelease(box, Qt::LeftButton, {}, {200, 150});
        ASSERT_EQ(box->x(), 480 - 150);
        w->ToolButton(1)->trigger();
    });
    main.ClickToolbar(8);
    const QString written = doc->Wizard().Location(1)->gallery(1)->Source();
    ASSERT_TRUE(written.endsWith(".360")) << written.toStdString();
    const QImage panorama = testsupport::readTour(written, kTourPhrase);
    // One turn: four photos of 480 less the 150 of the overlap; the wrap box lies 6 lower.
    EXPECT_EQ(panorama.width(), 4 * 480 - 150);
    EXPECT_TRUE(env.prompts.shown().empty());

    // The tour pane shows it.
    EXPECT_TRUE(doc->panes().pnl360->isVisible());
    EXPECT_EQ(doc->ToolState(), 2);
    EXPECT_EQ(doc->ctl360Picture().convertToFormat(QImage::Format_RGB32), panorama);

    // Saved, the tour moves into the project folder.
    main.ClickToolbar(4);
    const QString kept = folder + "OvoUpload/12 Elm St/Lounge.ecw";
    ASSERT_TRUE(QFile::exists(kept));
    EXPECT_FALSE(QFile::exists(written));
    EXPECT_EQ(testsupport::readTour(kept, kTourPhrase), panorama);

    // Opened again, the project shows the same tour.
    modOvoCreator_OpenProject(main, project);
    auto* again = qobject_cast<frmDocument*>(main.mdiArea().currentSubWindow()->widget());
    ASSERT_NE(again, nullptr);
    ASSERT_NE(again, doc);
    EXPECT_TRUE(again->panes().pnl360->isVisible());
    EXPECT_EQ(again->ctl360Picture().convertToFormat(QImage::Format_RGB32), panorama);
}

} // namespace
