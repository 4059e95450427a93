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
#include "support/Tools.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <future>
#include <optional>

using namespace std::chrono_literals;

using namespace publishtest;
using platform::Icon;

namespace {

const QString kNotUploaded = QStringLiteral(
    "One or more of your files was not uploaded correctly, please try uploading again");
const QString kDone =
    QStringLiteral("All photos have been successfully uploaded.\r\nYour Photo Display Reference "
                   "Number will be emailed to your shortly.");

// Host for the window under test: it records every toolbar index it is asked to click, and on
// index 4 it runs onSave, which the tests point at saving the project. So a click list of {4}
// means the project was saved once, and an empty list means nothing was saved.
class FakeHost : public PublishHost {
public:
    // Indices in the order they were clicked; the tests compare the whole list, so one extra click
    // fails them.
    std::vector<int> clicks;
    std::function<void()> onSave;
    void ClickToolbar(int lIndex) override {
        clicks.push_back(lIndex);
        if (lIndex == 4 && onSave)
            onSave();
    }
    // No owner window, so the upload window has no parent.
    QWidget* OwnerWindow() const override { return nullptr; }
    // Does nothing, so a run that asks the host to end the program leaves the test process
    // running.
    void EndProgram() override {}
};

// Takes the addresses that the program asks the desktop to open.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    // Every address opened, in order; the Subscribe test expects exactly one.
    QList<QUrl> urls;
public Q_SLOTS:
    // The name must match the "open" passed to QDesktopServices::setUrlHandler, which calls this
    // slot by name.
    void open(const QUrl& url) { urls << url; }
};

} // namespace

// Shared set-up: one host, one starter and one project per test, all built on env.services. The
// constructor points both the default server and the server list at the fixture's own local
// server.
class frmUploadTest : public PublishTest {
protected:
    FakeHost host;
    // Built after host, since members are constructed in declaration order and the starter keeps a
    // reference to it.
    UploadStarter starter{env.services, host};
    clsWizard project{env.services};
    const QString projectFile = env.path(QStringLiteral("work/Smith.ovo"));

    frmUploadTest() {
        // Creates the work folder first, so the project's Save has somewhere to write.
        QDir().mkpath(QFileInfo(projectFile).path());
        // Each toolbar click of index 4 saves the project to projectFile. Tests that must see the
        // moment of saving replace this.
        host.onSave = [this] { project.Save(projectFile); };
        // Both settings name the same server, so the window's load finds the default in the list
        // and shows it.
        setting(QStringLiteral("DefaultServer"), server.host());
        servers({server.host()});
    }

    // Location 1 with the given galleries (0 zoom, 1 tour), each with its output file, and a
    // second location whose gallery is never sent.
    void build(const std::vector<int>& types) { build(project, types); }
    // For example, {0, 1} gives location 1 a zoom gallery "Gallery 1" whose source is out/g1.ecw,
    // 5000 bytes of 'z', and a tour gallery "Gallery 2" built from g2.ecw. The runs below expect
    // one gallery request for each entry in types.
    void build(clsWizard& p, const std::vector<int>& types) {
        p.Location(p.NewLocation())->Name(QStringLiteral("12 Main St."));
        // Locations are indexed from 1, and this is the one that was just named.
        clsWizLocation& location = *p.Location(1);
        for (std::size_t i = 0; i < types.size(); ++i) {
            clsWizGallery& g = *location.gallery(location.NewGallery());
            g.Name(QStringLiteral("Gallery %1").arg(i + 1));
            g.GalType(types[i]);
            const QString name = QStringLiteral("out/g%1.ecw").arg(i + 1);
            g.Source(types[i] == 0 ? write(name, QByteArray(5000, 'z'))
                                   : tour(QStringLiteral("g%1.ecw").arg(i + 1),
                                          testsupport::quadrants(200, 50)));
        }
        // The second location has one gallery. Runs send only location 1, so this gallery stays
        // unmarked but still shows in the log-in manifest.
        p.Location(p.NewLocation())->Name(QStringLiteral("Elsewhere"));
        clsWizLocation& other = *p.Location(2);
        clsWizGallery& g = *other.gallery(other.NewGallery());
        g.Name(QStringLiteral("Other"));
        g.Source(write(QStringLiteral("out/other.ecw"), "other"));
    }

    // One answer per path here serves every request to it: the whole-run test makes two gallery
    // requests with a single FILEOK answer.
    void answerAll() {
        // The user id 17 and the upload id 2041 come back later: 17 in the gallery requests, 2041
        // in the project and its saved file.
        server.answer(kLogin, Reply::text("Success USERID=17 UPLOADID=2041"));
        server.answer(kGallery, Reply::text("FILEOK"));
        server.answer(kNotify, Reply::text("EMAIL SENT"));
    }

    // Opens the window for the project; `act` runs once it is on screen, inside its modal
    // loop. A window still open afterwards is cancelled. Gives Upload's result.
    bool upload(const std::function<void(frmUpload&)>& act) {
        // A zero timer fires only once the event loop turns, which happens inside Upload's modal
        // loop after the window is shown, so act sees a live window.
        QTimer::singleShot(0, [this, act] {
            frmUpload& w = *starter.Window();
            act(w);
            // Cancels a window that act left open and idle, so Upload returns instead of waiting
            // for a user. A run still in progress is left to finish on its own.
            if (w.isVisible() && !w.InProgress())
                w.cmdCancel_Click();
        });
        // Blocks until the window closes, then gives Upload's result.
        return starter.Upload(project);
    }

    // As typed (QTest's key clicks know no letters beyond ASCII).
    static void typeAccount(frmUpload& w, const QString& user, const QString& password) {
        // Sets the text directly instead of using key clicks, because the account names may hold
        // non-ASCII letters.
        w.txtUserName->setText(user);
        w.txtPassword->setText(password);
    }
    // A real mouse click, so a disabled Upload button ignores it, just as it would for a user.
    static void pressUpload(frmUpload& w) { QTest::mouseClick(w.cmdOK, Qt::LeftButton); }
};

// Each case writes its own settings into a fresh environment, opens the window and checks the
// chosen server, the list, any load box, the reminder and the Upload button.
TEST_F(frmUploadTest, LoadTakesTheServerFromTheSettingsByItsRules) {
    const QString loadBox = QStringLiteral("Pelorix Roamcraft has encountered an error!\r\n"
                                           "Upload: Load\r\ncboServer\r\nInvalid property value");
    // In "one that differs" the default is not in the list of servers. The load box appears and
    // the reminder stays hidden, which also leaves Upload enabled.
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
        // A fresh environment per case, so the servers and the default written for one case never
        // reach the next.
        testsupport::TestEnv local;
        // The first case writes an empty default, which the window treats as having no default: it
        // shows b.example of the three.
        modRegistry_WriteValue(local.settings, modRegistry_PelorixKey,
                               QStringLiteral("DefaultServer"), c.defaultServer, 1);
        for (int i = 0; i < c.servers.size(); ++i)
            modRegistry_WriteValue(local.settings, modRegistry_ServersKey,
                                   QStringLiteral("S%1").arg(i), c.servers[i], 1);
        UploadStarter window(local.services, host);
        // The checks run inside the modal loop, then Cancel closes the window, so the Upload call
        // below returns.
        QTimer::singleShot(0, [&] {
            frmUpload& w = *window.Window();
            EXPECT_EQ(w.cboServer->currentText(), c.host);
            EXPECT_EQ(w.cboServer->count(), c.servers.size());
            EXPECT_EQ(local.prompts.messages(), c.boxes);
            EXPECT_EQ(!w.frmReminder->isHidden(), c.reminder);
            // With no account stored, the reminder and the Upload button are opposites in every
            // case.
            EXPECT_EQ(w.cmdOK->isEnabled(), !c.reminder) << "no account stored";
            // The server box stays hidden in all four cases, whatever it holds.
            EXPECT_TRUE(w.cboServer->isHidden());
            w.cmdCancel_Click();
        });
        window.Upload(project);
    }
}

// Over https, so the password never travels in the clear; also for a user whose Options saved
// the default server as an earlier installation named it.
TEST_F(frmUploadTest, TheInstalledMachineSettingsNameTheMakersServerOverHttps) {
    // Runs once with no default of the user's own and once with the host name as an earlier
    // installation stored it. Both must show the https address.
    for (const QString& ownDefault : {QString(), QStringLiteral("www.pelorix.com")}) {
        SCOPED_TRACE(ownDefault.toStdString());
        testsupport::TestEnv local;
        // Reads the machine settings file installed in the build tree, backed by the case's own
        // user database.
        platform::SettingsStore installed(
            local.userDatabase,
            QStringLiteral(ROAMCRAFT_BUILD_DIR "/share/pelorix-roamcraft/machine-settings.reg"));
        if (!ownDefault.isEmpty())
            modRegistry_WriteValue(installed, modRegistry_PelorixKey,
                                   QStringLiteral("DefaultServer"), ownDefault, 1);
        // The same services as the environment's, except that the installed store replaces the
        // usual settings.
        platform::Services services{local.prompts, installed, local.runner, local.progress};
        UploadStarter window(services, host);
        QTimer::singleShot(0, [&] {
            EXPECT_EQ(window.Window()->cboServer->currentText(),
                      QStringLiteral("https://www.pelorix.com"));
            window.Window()->cmdCancel_Click();
        });
        window.Upload(project);
        // Neither case shows any box, so the old-style default is accepted without the load error.
        EXPECT_TRUE(local.prompts.shown().empty());
    }
}

// The Upload button needs both a user name and a password. The reminder is hidden only by pressing
// Upload, and Escape leaves the window open.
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
        // A user name alone leaves Upload disabled.
        QTest::keyClicks(w.txtUserName, QStringLiteral("jo"));
        EXPECT_FALSE(w.cmdOK->isEnabled());
        QTest::keyClicks(w.txtPassword, QStringLiteral("pw"));
        EXPECT_TRUE(w.cmdOK->isEnabled());
        EXPECT_FALSE(w.frmReminder->isHidden()) << "typing does not hide the reminder";
        // Two backspaces clear the two-letter password, so Upload is disabled again.
        QTest::keyClick(w.txtPassword, Qt::Key_Backspace);
        QTest::keyClick(w.txtPassword, Qt::Key_Backspace);
        EXPECT_FALSE(w.cmdOK->isEnabled());
        QTest::keyClick(&w, Qt::Key_Escape);
        EXPECT_TRUE(w.isVisible()) << "Escape does not cancel";
    });
    // Cancel leaves the window unloaded, unlike a finished run, which prepares it again.
    EXPECT_FALSE(starter.Window()->Loaded()) << "Cancel unloads the window";
}

// A full successful run of two galleries, followed by a second run that reuses the stored account
// and the stored upload id.
TEST_F(frmUploadTest, ARunSendsLocationOnesGalleriesSavesTheProjectAndStoresTheAccount) {
    build({0, 1});
    answerAll();
    QStringList boxesSeenWhileSaving;
    // Takes a copy of the boxes shown so far at the moment of saving, which proves that the done
    // box came before the save.
    host.onSave = [this, &boxesSeenWhileSaving] {
        boxesSeenWhileSaving = env.prompts.messages();
        project.Save(projectFile);
    };
    const bool confirmed = upload([](frmUpload& w) {
        typeAccount(w, QStringLiteral("José"), QStringLiteral("s3cret-pw"));
        pressUpload(w);
    });

    EXPECT_TRUE(confirmed);
    // Log-in first, then one request for each of location 1's two galleries, then the notify. The
    // second location's gallery is never sent.
    EXPECT_EQ(pathsOf(server.requests()), QStringList({kLogin, kGallery, kGallery, kNotify}));
    const auto galleries = server.requests(kGallery);
    EXPECT_EQ(galleries[0].field(QStringLiteral("Name")), QStringLiteral("Gallery 1"));
    EXPECT_EQ(galleries[0].field(QStringLiteral("Type")), QStringLiteral("0"));
    EXPECT_EQ(galleries[1].field(QStringLiteral("Type")), QStringLiteral("1"));
    // The gallery request carries the user id from the log-in reply.
    EXPECT_EQ(galleries[1].field(QStringLiteral("UserID")), QStringLiteral("17"));
    EXPECT_TRUE(
        server.requests(kLogin)[0].field(QStringLiteral("Data")).contains(QStringLiteral("Other")))
        << "the manifest lists the second location, whose gallery is not sent";

    EXPECT_EQ(env.prompts.messages(), QStringList({kDone}));
    EXPECT_EQ(env.prompts.shown()[0].message.icon, Icon::Information);
    EXPECT_EQ(boxesSeenWhileSaving, QStringList({kDone})) << "saved after the box";
    // One toolbar click at index 4, which means one save.
    EXPECT_EQ(host.clicks, std::vector<int>({4}));
    EXPECT_EQ(project.UploadID(), QStringLiteral("2041"));
    // The saved file holds the upload id from the log-in reply.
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
    // Checks the raw bytes of the user database and of its "-wal" companion file: the password
    // read back above must not appear there as written.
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
    // No typing this time: the stored account is loaded, and the press alone starts the run.
    EXPECT_TRUE(upload([](frmUpload& w2) { pressUpload(w2); }));
    EXPECT_EQ(pathsOf(server.requests()),
              QStringList({kLogin, kGallery, kGallery, kNotify, kLogin, kNotify}));
    // The second log-in's manifest carries the upload id stored in the project by the first run.
    EXPECT_TRUE(server.requests(kLogin)[1]
                    .field(QStringLiteral("Data"))
                    .contains(QStringLiteral("UpLoadID=\"2041\"")));
    // The second run saved the project once more.
    EXPECT_EQ(host.clicks, std::vector<int>({4, 4}));
}

// Cancel, or a close from the window manager, while a request waits for a reply that would take
// 20 seconds: the transfer ends at once, the run ends with the cancel box, that gallery is not
// marked, nothing later is sent, nothing is saved or stored.
TEST_F(frmUploadTest, CancelOrCloseDuringATransferEndsItAtOnce) {
    // Names the request whose reply is held back.
    enum class During { LogIn, SecondGallery, Notify };
    const struct {
        const char* what;
        During during;
        bool close;
        QStringList paths;
        // The expected Uploaded flag for each of location 1's three galleries, in order.
        std::vector<bool> uploaded;
    } cases[] = {
        {"Cancel during the log-in", During::LogIn, false, {kLogin}, {false, false, false}},
        {"Cancel while the second of three galleries is sent",
         During::SecondGallery,
         false,
         {kLogin, kGallery, kGallery},
         {true, false, false}},
        {"a close while the second is sent",
         During::SecondGallery,
         true,
         {kLogin, kGallery, kGallery},
         {true, false, false}},
        {"Cancel during the notify",
         During::Notify,
         false,
         {kLogin, kGallery, kGallery, kGallery, kNotify},
         {true, true, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new server, project, host and window for each case, so queued answers and marks never
        // carry over between cases.
        testsupport::LocalHttpServer site;
        setting(QStringLiteral("DefaultServer"), site.host());
        servers({site.host()});
        env.prompts.clear();
        clsWizard one(env.services);
        build(one, {0, 0, 0});
        FakeHost fake;
        fake.onSave = [&] { one.Save(projectFile); };
        frmUpload window(env.services, fake);

        // The user acts while the request waits for its reply, and the reply is held until the
        // window has handled that.
        Reply waiting = Reply::slow(c.during == During::LogIn    ? "Success USERID=1 UPLOADID=9"
                                    : c.during == During::Notify ? "EMAIL SENT"
                                                                 : "FILEOK",
                                    20s);
        // Runs before the reply is sent. It posts the click or close to the window's thread and
        // waits until that has run, so the reply cannot arrive before the window handles the
        // user's action.
        waiting.before = [&window, close = c.close] {
            std::promise<void> handled;
            QMetaObject::invokeMethod(
                &window,
                [&window, &handled, close] {
                    if (close)
                        window.close();
                    else
                        QTest::mouseClick(window.cmdCancel, Qt::LeftButton);
                    handled.set_value();
                },
                Qt::QueuedConnection);
            handled.get_future().wait();
        };
        const Reply ok[] = {Reply::text("Success USERID=1 UPLOADID=9"), Reply::text("FILEOK"),
                            Reply::text("EMAIL SENT")};
        // Answers queue per path. In the SecondGallery case the first gallery gets FILEOK, the
        // second is held, and any later one would get FILEOK. In the other cases the single FILEOK
        // serves all three galleries.
        site.answer(kLogin, c.during == During::LogIn ? waiting : ok[0]);
        if (c.during == During::SecondGallery) {
            site.answer(kGallery, ok[1]);
            site.answer(kGallery, waiting);
        }
        site.answer(kGallery, ok[1]);
        site.answer(kNotify, c.during == During::Notify ? waiting : ok[2]);

        QTimer::singleShot(0, [&] {
            typeAccount(window, QStringLiteral("jo"), QStringLiteral("pw"));
            pressUpload(window);
        });
        QElapsedTimer clock;
        clock.start();
        // The run is reported as not done.
        EXPECT_FALSE(window.Upload(one));
        // Well under the 20-second hold, which shows the transfer was ended rather than waited
        // out.
        EXPECT_LT(clock.elapsed(), 10000) << "ended long before the reply";
        EXPECT_EQ(pathsOf(site.requests()), c.paths);
        // Every case, log-in, gallery or notify, ends with the single cancel box, shown as
        // Critical.
        EXPECT_EQ(env.prompts.messages(), QStringList({QStringLiteral("User Cancelled Upload")}));
        EXPECT_EQ(env.prompts.shown()[0].message.icon, Icon::Critical);
        clsWizLocation& location = *one.Location(1);
        for (int g = 1; g <= 3; ++g)
            EXPECT_EQ(location.gallery(g)->Uploaded(), c.uploaded[g - 1]) << "gallery " << g;
        // Once the log-in has succeeded, the project keeps its upload id 9, even though the run is
        // cancelled later.
        EXPECT_EQ(one.UploadID(), c.during == During::LogIn ? QString() : QStringLiteral("9"));
        EXPECT_TRUE(fake.clicks.empty()) << "nothing saved";
        EXPECT_FALSE(
            modRegistry_ReadValue(env.settings, modRegistry_PelorixKey, QStringLiteral("UserName"))
                .isValid());
        EXPECT_FALSE(window.isVisible());
        EXPECT_FALSE(window.InProgress());
    }
}

// A transfer that fails shows the system's box with the transfer's own reason on a line below
// (every reason the transfer gives is in the request's own tests).
TEST_F(frmUploadTest, AFailedTransferShowsItsReasonBelowTheConnectionBox) {
    QTemporaryDir keys;
    const QString cert = keys.filePath(QStringLiteral("cert.pem"));
    const QString key = keys.filePath(QStringLiteral("key.pem"));
    const testsupport::ToolRun made = testsupport::runTool(
        QStringLiteral("openssl"),
        {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
         "-days", "1", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
         "-keyout", key, "-out", cert});
    // Stops the test here if openssl failed, since the TLS case needs the files.
    ASSERT_EQ(made.exitCode, 0) << made.errors.toStdString();
    QString nobody;
    {
        // The server is destroyed when this scope ends, which leaves its address with nobody
        // listening.
        testsupport::LocalHttpServer gone;
        nobody = gone.host();
    }
    // Each case shows the connection box plus one reason line. The trickle case first sets a floor
    // on the window's request of 300 bytes a second, measured over 1 second.
    const struct {
        const char* what;
        std::optional<Reply> reply; // none: nobody answers
        bool tls;
        std::function<void(platform::HttpRequest&)> limits;
        QString reason;
    } cases[] = {
        {"a self-signed certificate",
         Reply::text("Success USERID=1 UPLOADID=9"),
         true,
         {},
         "The server's certificate is not trusted."},
        {"a reply of 2 MB",
         Reply::huge(2 * 1024 * 1024),
         false,
         {},
         "The server's reply was larger than 1 MB."},
        {"a connection closed",
         Reply::closeConnection(),
         false,
         {},
         "The server closed the connection."},
        {"nobody listening",
         std::nullopt,
         false,
         {},
         QStringLiteral("The server \"%1\" could not be reached.").arg(nobody)},
        {"a server that trickles", Reply::trickle(QByteArray(100, 'S'), 200ms), false,
         [](platform::HttpRequest& r) { r.Floor(300, 1); },
         "The server was too slow: fewer than 300 bytes a second over 1 second."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Held in an optional, so each case can build either a TLS server or a plain one.
        std::optional<testsupport::LocalHttpServer> site;
        if (c.tls)
            site.emplace(testsupport::LocalHttpServer::Tls{cert, key});
        else
            site.emplace();
        if (c.reply)
            site->answer(kLogin, *c.reply);
        // With no reply to give, the settings name the closed address instead of the new server.
        const QString entry = c.reply ? site->host() : nobody;
        setting(QStringLiteral("DefaultServer"), entry);
        servers({entry});
        env.prompts.clear();
        clsWizard one(env.services);
        build(one, {0});
        FakeHost fake;
        frmUpload window(env.services, fake);
        QTimer::singleShot(0, [&] {
            // The limits go onto the window's own request before Upload is pressed, so they apply
            // to the log-in.
            if (c.limits)
                c.limits(*window.objRequest());
            typeAccount(window, QStringLiteral("jo"), QStringLiteral("pw"));
            pressUpload(window);
        });
        EXPECT_FALSE(window.Upload(one));
        // The connection box, then CRLF, then the transfer's reason.
        EXPECT_EQ(env.prompts.messages(), QStringList({kConnectionBox + "\r\n" + c.reason}));
        EXPECT_TRUE(one.UploadID().isEmpty());
    }
}

// Refusals from the server show its text. Gallery and notify failures add the not-uploaded box
// after their own. The upload id from a successful log-in stays in memory. A project id that is no
// number stops the run after the log-in, with no box.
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
        {"log-in connection closed",
         {Reply::closeConnection()},
         {kConnectionBox + "\r\nThe server closed the connection."},
         ""},
        {"gallery refused",
         {Reply::text("Success USERID=1 UPLOADID=9"), Reply::text("Disk full")},
         {"Disk full", kNotUploaded},
         "9"},
        {"gallery connection closed",
         {Reply::text("Success USERID=1 UPLOADID=9"), Reply::closeConnection()},
         {kConnectionBox + "\r\nThe server closed the connection.", kNotUploaded},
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
        // The i-th reply answers the i-th path, so giving fewer replies shows where the run should
        // stop.
        const QString paths[] = {kLogin, kGallery, kNotify};
        for (std::size_t i = 0; i < c.replies.size(); ++i)
            site.answer(paths[i], c.replies[i]);
        modRegistry_WriteValue(local.settings, modRegistry_ServersKey, QStringLiteral("S"),
                               site.host(), 1);
        modRegistry_WriteValue(local.settings, modRegistry_PelorixKey,
                               QStringLiteral("DefaultServer"), site.host(), 1);
        clsWizard one(local.services);
        // Empty in every case except the last.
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
        // One request per reply, so no request is made after the failing step.
        EXPECT_EQ(site.requests().size(), c.replies.size());
        EXPECT_EQ(local.prompts.messages(), c.boxes);
        EXPECT_TRUE(fake.clicks.empty());
        EXPECT_EQ(one.UploadID(), c.uploadId);
        EXPECT_FALSE(modRegistry_ReadValue(local.settings, modRegistry_PelorixKey,
                                           QStringLiteral("UserName"))
                         .isValid());
        EXPECT_FALSE(window.isVisible());
        // Even after a failure, the window is ready for another try.
        EXPECT_TRUE(window.cmdOK->isEnabled()) << "prepared again, Upload enabled";
        EXPECT_TRUE(window.txtUserName->text().isEmpty()) << "nothing was stored to load";
    }
}

// With no servers and no default in the settings, the box is empty and the log-in fails before
// anything is sent.
TEST_F(frmUploadTest, WithoutAServerTheLogInFailsWithTheConnectionBox) {
    testsupport::TestEnv local;
    FakeHost fake;
    frmUpload window(local.services, fake);
    QTimer::singleShot(0, [&] {
        EXPECT_TRUE(window.cboServer->currentText().isEmpty());
        typeAccount(window, QStringLiteral("jo"), QStringLiteral("pw"));
        pressUpload(window);
    });
    // Built after the timer is queued but before Upload runs, so the project is complete when the
    // window acts.
    build({0});
    EXPECT_FALSE(window.Upload(project));
    EXPECT_EQ(local.prompts.messages(), QStringList({kConnectionBox + "\r\nNo server is named."}));
    EXPECT_EQ(local.prompts.shown()[0].message.icon, Icon::Critical);
    // The box is titled with the program's name.
    EXPECT_EQ(local.prompts.shown()[0].message.title, QStringLiteral("Pelorix Roamcraft"));
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(fake.clicks.empty());
}

TEST_F(frmUploadTest, SubscribeOpensTheMakersHomePage) {
    UrlRecorder recorder;
    // Sends http addresses to the recorder instead of the desktop, so nothing really opens.
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &recorder, "open");
    upload([](frmUpload& w) { QTest::mouseClick(w.cmdSubscribe, Qt::LeftButton); });
    // Removed right away, so later tests open addresses normally.
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    EXPECT_EQ(recorder.urls, QList<QUrl>({QUrl(QStringLiteral("http://www.pelorix.com"))}));
}

#include "frmUpload_test.moc"
