// The upload window in the offscreen platform against a local upload server: its load rules,
// the reminder, a whole run with its save and stored account, Cancel during a run, and how
// every failure ends.
#include "PublishFixture.h"
#include "model/clsWizard.h"
#include "publish/PublishHost.h"
#include "publish/UploadStarter.h"
#include "publish/frmUpload.h"
#include "support/Files.h"
#include "support/Photos.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <future>

using namespace publishtest;
using platform::Icon;

namespace {

const QString kNotUploaded = QStringLiteral(
    "One or more of your files was not uploaded correctly, please try uploading again");
const QString kDone =
    QStringLiteral("All photos have been successfully uploaded.\r\nYour Photo Display Reference "
                   "Number will be emailed to your shortly.");

class FakeHost : public PublishHost {
public:
    std::vector<int> clicks;
    std::function<void()> onSave;
    void ClickToolbar(int lIndex) override {
        clicks.push_back(lIndex);
        if (lIndex == 4 && onSave)
            onSave();
    }
    QWidget* OwnerWindow() const override { return nullptr; }
    void EndProgram() override {}
};

// Takes the addresses that the program asks the desktop to open.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public Q_SLOTS:
    void open(const QUrl& url) { urls << url; }
};

QStringList pathsOf(const std::vector<testsupport::LocalHttpServer::Request>& requests) {
    QStringList paths;
    for (const auto& r : requests)
        paths << r.path;
    return paths;
}

} // namespace

class frmUploadTest : public PublishTest {
protected:
    FakeHost host;
    UploadStarter starter{env.services, host};
    clsWizard project{env.services};
    const QString projectFile = env.path(QStringLiteral("work/Smith.ovo"));

    frmUploadTest() {
        QDir().mkpath(QFileInfo(projectFile).path());
        host.onSave = [this] { project.Save(projectFile); };
        setting(QStringLiteral("DefaultServer"), server.host());
        servers({server.host()});
    }

    // Location 1 with the given galleries (0 zoom, 1 tour), each with its output file, and a
    // second location whose gallery is never sent.
    void build(const std::vector<int>& types) {
        project.Location(project.NewLocation())->Name(QStringLiteral("12 Main St."));
        clsWizLocation& location = *project.Location(1);
        for (std::size_t i = 0; i < types.size(); ++i) {
            clsWizGallery& g = *location.gallery(location.NewGallery());
            g.Name(QStringLiteral("Gallery %1").arg(i + 1));
            g.GalType(types[i]);
            const QString name = QStringLiteral("out/g%1.ecw").arg(i + 1);
            g.Source(types[i] == 0 ? write(name, QByteArray(5000, 'z'))
                                   : tour(QStringLiteral("g%1.ecw").arg(i + 1),
                                          testsupport::quadrants(200, 50)));
        }
        project.Location(project.NewLocation())->Name(QStringLiteral("Elsewhere"));
        clsWizLocation& other = *project.Location(2);
        clsWizGallery& g = *other.gallery(other.NewGallery());
        g.Name(QStringLiteral("Other"));
        g.Source(write(QStringLiteral("out/other.ecw"), "other"));
    }

    void answerAll() {
        server.answer(kLogin, Reply::text("Success USERID=17 UPLOADID=2041"));
        server.answer(kGallery, Reply::text("FILEOK"));
        server.answer(kNotify, Reply::text("EMAIL SENT"));
    }

    // Opens the window for the project; `act` runs once it is on screen, inside its modal
    // loop. A window still open afterwards is cancelled. Gives Upload's result.
    bool upload(const std::function<void(frmUpload&)>& act) {
        QTimer::singleShot(0, [this, act] {
            frmUpload& w = *starter.Window();
            act(w);
            if (w.isVisible() && !w.InProgress())
                w.cmdCancel_Click();
        });
        return starter.Upload(project);
    }

    // As typed (QTest's key clicks know no letters beyond ASCII).
    static void typeAccount(frmUpload& w, const QString& user, const QString& password) {
        w.txtUserName->setText(user);
        w.txtPassword->setText(password);
    }
    static void pressUpload(frmUpload& w) { QTest::mouseClick(w.cmdOK, Qt::LeftButton); }
};

TEST_F(frmUploadTest, LoadTakesTheServerFromTheSettingsByItsRules) {
    const QString loadBox = QStringLiteral("Pelorix Roamcraft has encountered an error!\r\n"
                                           "Upload: Load\r\ncboServer\r\nInvalid property value");
    const struct {
        const char* what;
        QStringList servers;
        QString defaultServer;
        QString host;
        QStringList boxes;
        bool reminder;
    } cases[] = {
        {"three, no default", {"c.example", "a.example", "b.example"}, "", "b.example", {}, true},
        {"three, a default",
         {"c.example", "a.example", "b.example"},
         "c.example",
         "c.example",
         {},
         true},
        {"one that differs", {"127.0.0.1:9"}, "www.pelorix.com", "", {loadBox}, false},
        {"none", {}, "www.pelorix.com", "", {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TestEnv local;
        modRegistry_WriteValue(local.settings, modRegistry_PelorixKey,
                               QStringLiteral("DefaultServer"), c.defaultServer, 1);
        for (int i = 0; i < c.servers.size(); ++i)
            modRegistry_WriteValue(local.settings, modRegistry_ServersKey,
                                   QStringLiteral("S%1").arg(i), c.servers[i], 1);
        UploadStarter window(local.services, host);
        QTimer::singleShot(0, [&] {
            frmUpload& w = *window.Window();
            EXPECT_EQ(w.cboServer->currentText(), c.host);
            EXPECT_EQ(w.cboServer->count(), c.servers.size());
            EXPECT_EQ(local.prompts.messages(), c.boxes);
            EXPECT_EQ(!w.frmReminder->isHidden(), c.reminder);
            EXPECT_EQ(w.cmdOK->isEnabled(), !c.reminder) << "no account stored";
            EXPECT_TRUE(w.cboServer->isHidden());
            w.cmdCancel_Click();
        });
        window.Upload(project);
    }
}

TEST_F(frmUploadTest, TheInstalledMachineSettingsNameTheMakersServer) {
    testsupport::TestEnv local;
    platform::SettingsStore installed(
        local.userDatabase,
        QStringLiteral(ROAMCRAFT_BUILD_DIR "/share/pelorix-roamcraft/machine-settings.reg"));
    platform::Services services{local.prompts, installed, local.runner, local.progress};
    UploadStarter window(services, host);
    QTimer::singleShot(0, [&] {
        EXPECT_EQ(window.Window()->cboServer->currentText(), QStringLiteral("www.pelorix.com"));
        window.Window()->cmdCancel_Click();
    });
    window.Upload(project);
    EXPECT_TRUE(local.prompts.shown().empty());
}

TEST_F(frmUploadTest, TheReminderShowsUntilUploadIsPressedAndTypingEnablesUpload) {
    upload([](frmUpload& w) {
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Uploading your photos"));
        EXPECT_EQ(w.txtUserName->toolTip(),
                  QStringLiteral("Type your Pelorix Roamcraft username here."));
        EXPECT_EQ(w.txtPassword->toolTip(),
                  QStringLiteral("Type your Pelorix Roamcraft password here."));
        EXPECT_EQ(w.txtPassword->echoMode(), QLineEdit::Password);
        EXPECT_FALSE(w.frmReminder->isHidden());
        EXPECT_FALSE(w.cmdOK->isEnabled());
        QTest::keyClicks(w.txtUserName, QStringLiteral("jo"));
        EXPECT_FALSE(w.cmdOK->isEnabled());
        QTest::keyClicks(w.txtPassword, QStringLiteral("pw"));
        EXPECT_TRUE(w.cmdOK->isEnabled());
        EXPECT_FALSE(w.frmReminder->isHidden()) << "typing does not hide the reminder";
        QTest::keyClick(w.txtPassword, Qt::Key_Backspace);
        QTest::keyClick(w.txtPassword, Qt::Key_Backspace);
        EXPECT_FALSE(w.cmdOK->isEnabled());
        QTest::keyClick(&w, Qt::Key_Escape);
        EXPECT_TRUE(w.isVisible()) << "Escape does not cancel";
    });
    EXPECT_FALSE(starter.Window()->Loaded()) << "Cancel unloads the window";
}

TEST_F(frmUploadTest, ARunSendsLocationOnesGalleriesSavesTheProjectAndStoresTheAccount) {
    build({0, 1});
    answerAll();
    QStringList boxesSeenWhileSaving;
    host.onSave = [this, &boxesSeenWhileSaving] {
        boxesSeenWhileSaving = env.prompts.messages();
        project.Save(projectFile);
    };
    const bool confirmed = upload([](frmUpload& w) {
        typeAccount(w, QStringLiteral("José"), QStringLiteral("s3cret-pw"));
        pressUpload(w);
    });

    EXPECT_TRUE(confirmed);
    EXPECT_EQ(pathsOf(server.requests()), QStringList({kLogin, kGallery, kGallery, kNotify}));
    const auto galleries = server.requests(kGallery);
    EXPECT_EQ(galleries[0].field(QStringLiteral("Name")), QStringLiteral("Gallery 1"));
    EXPECT_EQ(galleries[0].field(QStringLiteral("Type")), QStringLiteral("0"));
    EXPECT_EQ(galleries[1].field(QStringLiteral("Type")), QStringLiteral("1"));
    EXPECT_EQ(galleries[1].field(QStringLiteral("UserID")), QStringLiteral("17"));
    EXPECT_TRUE(
        server.requests(kLogin)[0].field(QStringLiteral("Data")).contains(QStringLiteral("Other")))
        << "the manifest lists the second location, whose gallery is not sent";

    EXPECT_EQ(env.prompts.messages(), QStringList({kDone}));
    EXPECT_EQ(env.prompts.shown()[0].message.icon, Icon::Information);
    EXPECT_EQ(boxesSeenWhileSaving, QStringList({kDone})) << "saved after the box";
    EXPECT_EQ(host.clicks, std::vector<int>({4}));
    EXPECT_EQ(project.UploadID(), QStringLiteral("2041"));
    EXPECT_TRUE(testsupport::readFile(projectFile).contains("UpLoadID=\"2041\""));
    EXPECT_TRUE(project.Location(1)->gallery(1)->Uploaded());
    EXPECT_TRUE(project.Location(1)->gallery(2)->Uploaded());
    EXPECT_FALSE(project.Location(2)->gallery(1)->Uploaded());

    EXPECT_EQ(
        modRegistry_ReadValue(env.settings, modRegistry_PelorixKey, QStringLiteral("UserName"))
            .toString(),
        QStringLiteral("José"));
    EXPECT_EQ(
        modRegistry_ReadValue(env.settings, modRegistry_PelorixKey, QStringLiteral("Password"))
            .toString(),
        QStringLiteral("s3cret-pw"));
    for (const QString& file : {env.userDatabase, env.userDatabase + QStringLiteral("-wal")})
        EXPECT_FALSE(testsupport::readFile(file).contains("s3cret-pw")) << file.toStdString();

    // Prepared again for the next opening: loaded, everything enabled.
    frmUpload& w = *starter.Window();
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(w.Loaded());
    EXPECT_FALSE(w.InProgress());
    EXPECT_TRUE(w.cmdOK->isEnabled());
    EXPECT_TRUE(w.txtUserName->isEnabled());
    EXPECT_EQ(w.txtUserName->text(), QStringLiteral("José"));

    // Every gallery is marked now: the next run sends none and notifies under the same id.
    env.prompts.clear();
    EXPECT_TRUE(upload([](frmUpload& w2) { pressUpload(w2); }));
    EXPECT_EQ(pathsOf(server.requests()),
              QStringList({kLogin, kGallery, kGallery, kNotify, kLogin, kNotify}));
    EXPECT_TRUE(server.requests(kLogin)[1]
                    .field(QStringLiteral("Data"))
                    .contains(QStringLiteral("UpLoadID=\"2041\"")));
    EXPECT_EQ(host.clicks, std::vector<int>({4, 4}));
}

TEST_F(frmUploadTest, CancelDuringTheSecondOfThreeGalleriesStopsAfterIt) {
    build({0, 0, 0});
    server.answer(kLogin, Reply::text("Success USERID=17 UPLOADID=2041"));
    server.answer(kGallery, Reply::text("FILEOK"));
    Reply second = Reply::text("FILEOK");
    bool closedDuringRun = true;
    // While the second gallery waits for its reply: the window refuses to close, then the
    // user presses Cancel. The reply comes only once the window has handled both.
    second.before = [this, &closedDuringRun] {
        std::promise<void> handled;
        QMetaObject::invokeMethod(
            starter.Window(),
            [this, &closedDuringRun, &handled] {
                frmUpload& w = *starter.Window();
                w.close();
                closedDuringRun = !w.isVisible();
                QTest::mouseClick(w.cmdCancel, Qt::LeftButton);
                handled.set_value();
            },
            Qt::QueuedConnection);
        handled.get_future().wait();
    };
    server.answer(kGallery, second);
    server.answer(kGallery, Reply::text("FILEOK"));
    server.answer(kNotify, Reply::text("EMAIL SENT"));

    EXPECT_FALSE(upload([](frmUpload& w) {
        typeAccount(w, QStringLiteral("jo"), QStringLiteral("pw"));
        pressUpload(w);
    }));
    EXPECT_FALSE(closedDuringRun);
    EXPECT_EQ(pathsOf(server.requests()), QStringList({kLogin, kGallery, kGallery}));
    EXPECT_EQ(env.prompts.messages(), QStringList({QStringLiteral("User Cancelled Upload")}));
    clsWizLocation& location = *project.Location(1);
    EXPECT_TRUE(location.gallery(1)->Uploaded());
    EXPECT_TRUE(location.gallery(2)->Uploaded()) << "the gallery in transfer is sent and marked";
    EXPECT_FALSE(location.gallery(3)->Uploaded());
    EXPECT_TRUE(host.clicks.empty());
    EXPECT_FALSE(QFile::exists(projectFile));
}

TEST_F(frmUploadTest, EveryFailureEndsTheRunWithItsBoxesNothingSavedNothingStored) {
    const struct {
        const char* what;
        std::vector<Reply> replies; // login, gallery, notify; fewer when the run stops earlier
        QStringList boxes;
        QString uploadId;    // the project's afterwards, in memory
        QString before = {}; // the project's before the run
    } cases[] = {
        {"log-in refused",
         {Reply::text("Access denied")},
         {"Server Error:\r\n\r\nAccess denied"},
         ""},
        {"an upload id that is no number",
         {Reply::text("Success USERID=1 UPLOADID=n/a")},
         {"Server Error:\r\n\r\nSuccess USERID=1 UPLOADID=n/a"},
         ""},
        {"log-in connection closed", {Reply::closeConnection()}, {kConnectionBox}, ""},
        {"gallery refused",
         {Reply::text("Success USERID=1 UPLOADID=9"), Reply::text("Disk full")},
         {"Disk full", kNotUploaded},
         "9"},
        {"gallery connection closed",
         {Reply::text("Success USERID=1 UPLOADID=9"), Reply::closeConnection()},
         {kConnectionBox, kNotUploaded},
         "9"},
        {"notify not confirmed",
         {Reply::text("Success USERID=1 UPLOADID=9"), Reply::text("FILEOK"),
          Reply::text("Mail server down")},
         {"Mail server down", kNotUploaded},
         "9"},
        {"the project's upload id is no number",
         {Reply::text("Success USERID=1 UPLOADID=9")},
         {},
         "x7",
         "x7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TestEnv local;
        testsupport::LocalHttpServer site;
        const QString paths[] = {kLogin, kGallery, kNotify};
        for (std::size_t i = 0; i < c.replies.size(); ++i)
            site.answer(paths[i], c.replies[i]);
        modRegistry_WriteValue(local.settings, modRegistry_ServersKey, QStringLiteral("S"),
                               site.host(), 1);
        modRegistry_WriteValue(local.settings, modRegistry_PelorixKey,
                               QStringLiteral("DefaultServer"), site.host(), 1);
        clsWizard one(local.services);
        one.UploadID(c.before);
        clsWizLocation& location = *one.Location(one.NewLocation());
        location.Name(QStringLiteral("12 Main St."));
        location.gallery(location.NewGallery())->Source(write(QStringLiteral("g.ecw"), "g"));
        FakeHost fake;
        frmUpload window(local.services, fake);
        QTimer::singleShot(0, [&] {
            typeAccount(window, QStringLiteral("jo"), QStringLiteral("pw"));
            pressUpload(window);
        });
        EXPECT_FALSE(window.Upload(one));
        EXPECT_EQ(site.requests().size(), c.replies.size());
        EXPECT_EQ(local.prompts.messages(), c.boxes);
        EXPECT_TRUE(fake.clicks.empty());
        EXPECT_EQ(one.UploadID(), c.uploadId);
        EXPECT_FALSE(modRegistry_ReadValue(local.settings, modRegistry_PelorixKey,
                                           QStringLiteral("UserName"))
                         .isValid());
        EXPECT_FALSE(window.isVisible());
        EXPECT_TRUE(window.cmdOK->isEnabled()) << "prepared again, Upload enabled";
        EXPECT_TRUE(window.txtUserName->text().isEmpty()) << "nothing was stored to load";
    }
}

TEST_F(frmUploadTest, WithoutAServerTheLogInFailsWithTheConnectionBox) {
    testsupport::TestEnv local;
    FakeHost fake;
    frmUpload window(local.services, fake);
    QTimer::singleShot(0, [&] {
        EXPECT_TRUE(window.cboServer->currentText().isEmpty());
        typeAccount(window, QStringLiteral("jo"), QStringLiteral("pw"));
        pressUpload(window);
    });
    build({0});
    EXPECT_FALSE(window.Upload(project));
    EXPECT_EQ(local.prompts.messages(), QStringList({kConnectionBox}));
    EXPECT_EQ(local.prompts.shown()[0].message.icon, Icon::Critical);
    EXPECT_EQ(local.prompts.shown()[0].message.title, QStringLiteral("Pelorix Roamcraft"));
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(fake.clicks.empty());
}

TEST_F(frmUploadTest, SubscribeOpensTheMakersHomePage) {
    UrlRecorder recorder;
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &recorder, "open");
    upload([](frmUpload& w) { QTest::mouseClick(w.cmdSubscribe, Qt::LeftButton); });
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    EXPECT_EQ(recorder.urls, QList<QUrl>({QUrl(QStringLiteral("http://www.pelorix.com"))}));
}

#include "frmUpload_test.moc"
