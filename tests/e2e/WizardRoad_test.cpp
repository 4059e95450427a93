// A new user's first road through the whole program: File > Wizard, the property address, a
// zoom gallery and a 360° tour chosen in the photo chooser, built by the compressor and joined
// in the joiner after the optimiser, Finish, Save As, the project window, the upload to the
// local server, and the saved project opened again. Every window is the program's own; only
// the user's answers are scripted.
#include "ProgramUnderTest.h"
#include "UserSteps.h"
#include "model/clsWizGallery.h"
#include "model/clsWizLocation.h"
#include "model/clsWizard.h"
#include "model/modRegistry.h"
#include "photos/PictureButton.h"
#include "photos/frmCompress.h"
#include "platform/EcwView.h"
#include "platform/TempFiles.h"
#include "shell/DocumentPanes.h"
#include "shell/DocumentTree.h"
#include "shell/EcwViewControl.h"
#include "shell/frmDocument.h"
#include "shell/modOvoCreator.h"
#include "support/Files.h"
#include "support/Photos.h"
#include "support/QtPrinters.h"

#include <QAction>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <stdexcept>

using platform::Answer;
using platform::ScriptedPrompts;
using testsupport::LocalHttpServer;

namespace {

using namespace e2e;

const QString kAddress = QStringLiteral("12 Smith St, Perth");
const QString kAddAnother = QStringLiteral("Would you like to add another gallery?");
const QString kDone =
    QStringLiteral("All photos have been successfully uploaded.\r\nYour Photo Display Reference "
                   "Number will be emailed to your shortly.");
const QString kNotUploaded = QStringLiteral(
    "One or more of your files was not uploaded correctly, please try uploading again");
const QString kRefused = QStringLiteral("Upload refused: your account is full");

QStringList numbered(const QString& stem, int count) {
    QStringList names;
    for (int k = 1; k <= count; ++k)
        names << QStringLiteral("%1%2.jpg").arg(stem).arg(k);
    return names;
}

QByteArray inverted(QByteArray bytes) {
    for (char& b : bytes)
        b = static_cast<char>(~static_cast<unsigned char>(b));
    return bytes;
}

QTreeWidgetItem* node(frmDocument& doc, const QString& key) {
    for (QTreeWidgetItemIterator it(&doc.treeGallery()); *it; ++it)
        if ((*it)->data(0, DocumentTree::KeyRole).toString() == key)
            return *it;
    return nullptr;
}

// Every project file below `folder`.
QStringList projectFiles(const QString& folder) {
    QStringList found;
    QDirIterator it(folder, {QStringLiteral("*.ovo")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next();
    return found;
}

class WizardRoad : public ::testing::Test {
protected:
    WizardRoad() {
        QDir().mkpath(photos);
        QDir().mkpath(projects);
        for (const QString& name : numbered(QStringLiteral("front"), 9))
            testsupport::writePhoto(photos, name, 320, 240);
        for (const QString& name : numbered(QStringLiteral("lounge"), 4))
            testsupport::writePhoto(photos, name, 400, 300);
        // The folder the chooser opens at, as the user left it last time.
        modRegistry_WriteValue(program.env.settings, modRegistry_PelorixKey,
                               QStringLiteral("ImageDir"), photos + QLatin1Char('/'), 1);
    }

    void serverAccepts() {
        program.server.answer(kLogin, Reply::text("Success USERID=17 UPLOADID=2041"));
        program.server.answer(kGallery, Reply::text("FILEOK"));
        program.server.answer(kNotify, Reply::text("EMAIL SENT"));
    }

    // File > Wizard, the address typed and Next: the first gallery's page.
    frmWizard& startWizard() {
        program.main.mnuWizard->trigger();
        frmWizard* w = program.wizard();
        if (!w)
            throw std::logic_error("File > Wizard opened no wizard window");
        steps::type(w->txtAreaTitle_, kAddress);
        steps::click(w->cmdNext);
        EXPECT_EQ(w->WizardState(), WizardFSM::GalleryPage);
        return *w;
    }

    // The gallery named `name` gets `count` zoom photos, built by the compressor; the
    // add-gallery question is answered `addAnother`.
    void zoomGallery(frmWizard& w, const QString& name, int count, Answer addAnother) {
        steps::type(w.txtImageTitle_, name);
        steps::chooseGalleryType(modal, 0);
        steps::choosePhotos(modal, {QStringLiteral("Choose Images for ") + name,
                                    numbered(QStringLiteral("front"), count)});
        program.env.prompts.answer(addAnother);
        steps::click(w.cmdNext);
    }

    // From the address page to the finish page: "Front", 9 photos of a zoom gallery, then
    // "Lounge", a full tour of 4 photos, optimised and joined with box 1 dragged 120 pixels
    // over box 0.
    frmWizard& toFinishPage() {
        frmWizard& w = startWizard();
        zoomGallery(w, QStringLiteral("Front"), 9, Answer::Yes);
        EXPECT_EQ(w.WizardState(), WizardFSM::GalleryPage);
        EXPECT_EQ(w.machine().CurrentGallery, 2);
        EXPECT_TRUE(w.isEnabled()) << "enabled again after the build";
        builtZoom = w.Wizard().Location(1)->gallery(1)->Source();
        EXPECT_TRUE(builtZoom.endsWith(".ecw")) << builtZoom.toStdString();

        steps::type(w.txtImageTitle_, QStringLiteral("Lounge"));
        steps::chooseGalleryType(modal, 1);
        steps::choosePhotos(modal, {QStringLiteral("Choose Images for Lounge"),
                                    numbered(QStringLiteral("lounge"), 4), true});
        steps::joinTour(modal, 120, joined);
        program.env.prompts.answer(Answer::No);
        steps::click(w.cmdNext);
        EXPECT_EQ(w.WizardState(), WizardFSM::FinishPage);
        EXPECT_EQ(w.lblGallery[0]->text(), "Front");
        EXPECT_EQ(w.lblGallery[1]->text(), "Lounge");
        builtTour = w.Wizard().Location(1)->gallery(2)->Source();
        EXPECT_TRUE(builtTour.endsWith(".360")) << builtTour.toStdString();
        return w;
    }

    // Finish: Save As gives the project file, and the upload window that opens on the new
    // project window is given the account and Upload. Returns once the wizard has closed.
    void finish(frmWizard& w) {
        const QPointer<frmWizard> alive(&w);
        program.env.prompts.reply(projectFile);
        steps::uploadWith(modal, QStringLiteral("jo.smith"), QStringLiteral("s3cret"));
        steps::click(w.cmdNext);
        QTRY_VERIFY(alive.isNull());
    }

    // The project's output files in its folder.
    QString zoomFile() const { return projects + "/OvoUpload/12 Smith St_ Perth/Front.ecw"; }
    QString tourFile() const { return projects + "/OvoUpload/12 Smith St_ Perth/Lounge.ecw"; }

    ProgramUnderTest program;
    testsupport::ModalDriver modal;
    const QString photos = program.env.path("photos");
    const QString projects = program.env.path("projects");
    const QString projectFile = projects + "/Smith.ovo";
    steps::JoinSeen joined;
    // The galleries' output files as the wizard built them, in the temporary folder.
    QString builtZoom;
    QString builtTour;
};

TEST_F(WizardRoad, FromTheAddressToAnUploadedProjectThatOpensAgain) {
    serverAccepts();
    frmWizard& w = toFinishPage();
    // Full tour: four photos and the wrap box. The photos were prepared by the optimiser,
    // whose pictures are larger than the 400-pixel photos: they load at the joiner's 480.
    EXPECT_EQ(joined.boxes, 5);
    EXPECT_EQ(joined.firstPhoto.width(), 480);
    EXPECT_EQ(joined.wrapLeft, 4 * 480 - 120);
    finish(w);

    ScriptedPrompts& prompts = program.env.prompts;
    EXPECT_EQ(prompts.messages(), QStringList({kAddAnother, kAddAnother, kDone}));
    const auto saveAs = std::find_if(
        prompts.shown().begin(), prompts.shown().end(),
        [](const ScriptedPrompts::Shown& s) { return s.kind == ScriptedPrompts::Kind::SaveFile; });
    ASSERT_NE(saveAs, prompts.shown().end());
    EXPECT_EQ(saveAs->file.fileName, "12 Smith St_ Perth");
    EXPECT_FALSE(WizardRunning);
    EXPECT_TRUE(program.main.isEnabled());
    EXPECT_TRUE(program.main.mnuWizard->isEnabled());
    EXPECT_FALSE(program.progress.isVisible());

    // The project window opened on the saved file.
    frmDocument* doc = program.frontDocument();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(QDir(doc->Directory()).filePath(doc->Filename()), projectFile);
    EXPECT_EQ(doc->ctlECW().GetFileName(), zoomFile());
    // The save moved the outputs into the project's folder.
    ASSERT_TRUE(QFileInfo::exists(zoomFile()));
    ASSERT_TRUE(QFileInfo::exists(tourFile()));
    EXPECT_FALSE(QFileInfo::exists(builtZoom));
    EXPECT_FALSE(QFileInfo::exists(builtTour));
    // One turn of the circle, as high as the photos, which the strip showed whole; it starts
    // with the first photo up to where the dragged second one covers it.
    const QImage panorama = testsupport::readTour(tourFile(), kTourPhrase);
    EXPECT_GE(joined.firstTop, 0);
    EXPECT_EQ(panorama.size(), QSize(joined.wrapLeft, joined.firstPhoto.height()));
    const QRect start(0, 0, 480 - 120, panorama.height());
    EXPECT_LT(testsupport::meanDifference(panorama.copy(start), joined.firstPhoto.copy(start)),
              0.5);

    // The upload: the log-in with the manifest, both galleries, the notify.
    const auto requests = program.server.requests();
    ASSERT_EQ(pathsOf(requests), QStringList({kLogin, kGallery, kGallery, kNotify}));
    const LocalHttpServer::Request& login = requests[0];
    EXPECT_EQ(login.field("Username"), "jo.smith");
    EXPECT_EQ(login.field("Password"), "s3cret");
    // The zoom gallery's file and the fixed estimate for a tour.
    EXPECT_EQ(login.field("Size"), QString::number(QFileInfo(zoomFile()).size() + 204902));
    const QString manifest = login.field("Data");
    EXPECT_TRUE(manifest.startsWith(R"(<Project UpLoadID=""><Location Title="12 Smith St, Perth")"))
        << manifest.toStdString();
    EXPECT_TRUE(manifest.contains(
        R"(<Gallery Title="Front" Rows="3" Columns="3" Degrees="0" GalleryType="0"/>)"))
        << manifest.toStdString();
    EXPECT_TRUE(manifest.contains(R"(<Gallery Title="Lounge")") &&
                manifest.contains(R"(Degrees="360" GalleryType="1"/>)"))
        << manifest.toStdString();

    const LocalHttpServer::Request& zoom = requests[1];
    EXPECT_EQ(zoom.fieldNames(), QStringList({"UserID", "UploadID", "Name", "Type"}));
    EXPECT_EQ(zoom.field("UserID"), "17");
    EXPECT_EQ(zoom.field("UploadID"), "2041");
    EXPECT_EQ(zoom.field("Name"), "Front");
    EXPECT_EQ(zoom.field("Type"), "0");
    EXPECT_EQ(zoom.fileName, QFileInfo(zoomFile()).fileName()) << "the file's own name only";
    EXPECT_EQ(zoom.fileBytes, testsupport::readFile(zoomFile()));

    // The tour goes as its panorama encoded as a JPEG, every byte inverted.
    const LocalHttpServer::Request& tour = requests[2];
    EXPECT_EQ(tour.field("Name"), "Lounge");
    EXPECT_EQ(tour.field("Type"), "1");
    EXPECT_TRUE(tour.fileName.endsWith(".dat")) << tour.fileName.toStdString();
    EXPECT_TRUE(QDir(platform::TempFiles::folder()).entryList({"*.dat"}, QDir::Files).isEmpty())
        << "the inverted tour file is gone";
    const QImage sent = QImage::fromData(inverted(tour.fileBytes), "JPEG");
    ASSERT_EQ(sent.size(), panorama.size());
    EXPECT_LT(testsupport::meanDifference(sent, panorama), 4.0);
    EXPECT_EQ(requests[3].field("UploadID"), "2041");

    // Saved with its upload id; the account is kept.
    EXPECT_TRUE(testsupport::readFile(projectFile).contains(R"(UpLoadID="2041")"));
    EXPECT_EQ(modRegistry_ReadValue(program.env.settings, modRegistry_PelorixKey,
                                    QStringLiteral("UserName")),
              "jo.smith");

    // File > Open: both galleries, the zoom gallery in the viewer, the tour in its pane.
    prompts.reply(projectFile);
    program.main.mnuOpen->trigger();
    frmDocument* again = program.frontDocument();
    ASSERT_NE(again, nullptr);
    ASSERT_NE(again, doc);
    ASSERT_NE(node(*again, "L1G1"), nullptr);
    ASSERT_NE(node(*again, "L1G2"), nullptr);
    EXPECT_EQ(node(*again, "L1")->text(0), kAddress);
    EXPECT_EQ(node(*again, "L1G1")->text(0), "Front");
    EXPECT_EQ(node(*again, "L1G2")->text(0), "Lounge");
    EXPECT_EQ(again->Wizard().UploadID(), "2041");

    EXPECT_TRUE(again->panes().pnlECW->isVisible());
    EXPECT_EQ(again->ctlECW().GetFileName(), zoomFile());
    auto* view = qobject_cast<platform::EcwView*>(again->ctlECW().widget());
    ASSERT_NE(view, nullptr);
    // Decoded in worker threads; slow under the sanitizers.
    QTRY_VERIFY_WITH_TIMEOUT(view->isComplete(), 30000);
    EXPECT_TRUE(view->errorText().isEmpty()) << view->errorText().toStdString();
    // Nine photos of 320 x 240 on a 3 x 3 grid.
    EXPECT_EQ(view->imageSize().width() * 3, view->imageSize().height() * 4);
    EXPECT_GE(view->imageSize().width(), 3 * 320);

    QTreeWidget& tree = again->treeGallery();
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {},
                      tree.visualItemRect(node(*again, "L1G2")).center());
    EXPECT_TRUE(again->panes().pnl360->isVisible());
    EXPECT_FALSE(again->panes().pnlECW->isVisible());
    EXPECT_EQ(again->ctl360Picture().convertToFormat(QImage::Format_RGB32), panorama);
    EXPECT_EQ(prompts.messages().size(), 3);
}

TEST_F(WizardRoad, AGalleryTheServerRefusesIsSentAgainByTheNextUploadAlone) {
    program.server.answer(kLogin, Reply::text("Success USERID=17 UPLOADID=2041"));
    program.server.answer(kGallery, Reply::text("FILEOK"));
    program.server.answer(kGallery, Reply::text(kRefused.toUtf8()));
    program.server.answer(kGallery, Reply::text("FILEOK"));
    program.server.answer(kNotify, Reply::text("EMAIL SENT"));
    finish(toFinishPage());

    ScriptedPrompts& prompts = program.env.prompts;
    EXPECT_EQ(prompts.messages(), QStringList({kAddAnother, kAddAnother, kRefused, kNotUploaded}));
    EXPECT_EQ(pathsOf(program.server.requests()), QStringList({kLogin, kGallery, kGallery}));
    // The project stays as Save As wrote it: no upload id, nothing marked uploaded.
    const QByteArray saved = testsupport::readFile(projectFile);
    EXPECT_TRUE(saved.contains(R"(UpLoadID="")"));
    EXPECT_FALSE(saved.contains(R"(Uploaded="True")"));
    EXPECT_FALSE(modRegistry_ReadValue(program.env.settings, modRegistry_PelorixKey,
                                       QStringLiteral("UserName"))
                     .isValid());

    // Upload again from the File menu of the project window: the tour alone is sent.
    frmDocument* doc = program.frontDocument();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(QDir(doc->Directory()).filePath(doc->Filename()), projectFile);
    program.main.RefreshFileMenu();
    ASSERT_TRUE(program.main.mnuUpload->isEnabled());
    steps::uploadWith(modal, QStringLiteral("jo.smith"), QStringLiteral("s3cret"));
    program.main.mnuUpload->trigger();

    const auto requests = program.server.requests();
    ASSERT_EQ(pathsOf(requests),
              QStringList({kLogin, kGallery, kGallery, kLogin, kGallery, kNotify}));
    EXPECT_TRUE(requests[3].field("Data").startsWith(R"(<Project UpLoadID="2041">)"));
    EXPECT_EQ(requests[4].field("Name"), "Lounge");
    EXPECT_EQ(requests[4].field("Type"), "1");
    EXPECT_EQ(requests[4].field("UploadID"), "2041");
    EXPECT_EQ(prompts.messages().last(), kDone);
    EXPECT_TRUE(testsupport::readFile(projectFile).contains(R"(UpLoadID="2041")"));
    EXPECT_EQ(doc->Wizard().Location(1)->gallery(1)->Uploaded(), true);
    EXPECT_EQ(doc->Wizard().Location(1)->gallery(2)->Uploaded(), true);
}

TEST_F(WizardRoad, CancelInTheMiddleSavesNothingAndLeavesTheMainWindowUsable) {
    serverAccepts();
    frmWizard& w = startWizard();
    zoomGallery(w, QStringLiteral("Front"), 2, Answer::Yes);
    ASSERT_EQ(w.machine().CurrentGallery, 2);
    // The second gallery's photos: a tour, then the chooser cancelled. The gallery page stays,
    // usable, with the name typed.
    steps::type(w.txtImageTitle_, QStringLiteral("Lounge"));
    steps::chooseGalleryType(modal, 1);
    modal.next<frmCompress>([](frmCompress& chooser) { steps::click(chooser.cmdCancel); });
    steps::click(w.cmdNext);
    EXPECT_EQ(w.WizardState(), WizardFSM::GalleryPage);
    EXPECT_TRUE(w.isEnabled());
    const std::shared_ptr<clsWizGallery> second = w.Wizard().Location(1)->gallery(2).get();
    EXPECT_EQ(second->Name(), "Lounge");
    EXPECT_EQ(second->Image(0).count(), 0);

    const QPointer<frmWizard> alive(&w);
    program.env.prompts.answer(Answer::Yes);
    steps::click(w.cmdCancel);
    QTRY_VERIFY(alive.isNull());

    ScriptedPrompts& prompts = program.env.prompts;
    EXPECT_EQ(
        prompts.messages(),
        QStringList({kAddAnother, "Do you really want to exit the Pelorix Roamcraft Wizard?"}));
    EXPECT_EQ(prompts.shown().size(), 2u) << "no Save As dialog";
    EXPECT_TRUE(projectFiles(program.env.dir.path()).isEmpty());
    EXPECT_TRUE(QDir(projects).isEmpty());
    EXPECT_TRUE(program.server.requests().empty());
    EXPECT_FALSE(WizardRunning);
    EXPECT_EQ(program.frontDocument(), nullptr);

    // The main window works on: a new project window, and a new wizard from the start.
    EXPECT_TRUE(program.main.isEnabled());
    EXPECT_TRUE(program.main.mnuWizard->isEnabled());
    EXPECT_TRUE(program.main.ToolButton(2)->isEnabled());
    program.main.mnuNew->trigger();
    ASSERT_NE(program.frontDocument(), nullptr);
    program.main.mnuWizard->trigger();
    ASSERT_NE(program.wizard(), nullptr);
    EXPECT_EQ(program.wizard()->WizardState(), WizardFSM::AddressPage);
    EXPECT_TRUE(program.wizard()->txtAreaTitle_->text().isEmpty());
}

} // namespace
