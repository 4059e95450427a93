// The online update window against a local server: the version check, the download into the
// private update folder in its order (installer, its signature, then data.upd), the caps, the
// signature checks before the installer starts, the boxes and the way on after a failure, and
// the page counter.
#include "model/modOvoCreator_UpdateCheckDate.h"
#include "model/modRegistry.h"
#include "platform/UpdateSignature.h"
#include "publish/DownloadProgress.h"
#include "publish/OnlineUpdate.h"
#include "publish/PublishHost.h"
#include "publish/frmUpdate.h"
#include "support/Files.h"
#include "support/LocalHttpServer.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

namespace sig = platform::UpdateSignature;
using testsupport::LocalHttpServer;
using Reply = LocalHttpServer::Reply;

// The first lines of the check-error and download-error boxes, and the refusal that is shown above
// the signature check's reason.
const QString CheckError =
    "Pelorix Roamcraft Online Update encountered an error while checking for new versions.";
const QString DownloadError =
    "Pelorix Roamcraft Online Update encountered an error while Downloading the Upgrade.";
const QString Refused = "Pelorix Roamcraft Online Update downloaded the Upgrade, but it is not "
                        "signed by Pelorix for this version. It was not started and nothing was "
                        "installed.";
// Server paths of the 1.2.0 upgrade's two files, used to count the requests for each.
const QString Installer = "/download/upgrades/1.2.0/installer.exe";
const QString Data = "/download/upgrades/1.2.0/data.upd";

// Counts EndProgram calls. The tests expect one only when the installer is started.
struct RecordingHost : PublishHost {
    void ClickToolbar(int) override {}
    QWidget* OwnerWindow() const override { return nullptr; }
    void EndProgram() override { ++ended; }
    int ended = 0;
};

// Each test gets a fresh server, whose URL goes into the environment variable before the window is
// made. The window's date function always returns the same day, so the recorded check date is
// fixed. The window is held by a QPointer, so tests can see it become null once a close is
// followed by deferred deletion.
class Update : public ::testing::Test {
protected:
    void SetUp() override {
        freshServer();
        window = new frmUpdate(env.services, host, [] { return QDate(2026, 12, 14); });
    }
    void TearDown() override {
        // The pointer is null if the window has already gone, and deleting null does nothing. The
        // variable is removed so no later test takes this one's URL.
        delete window.data();
        qunsetenv("ROAMCRAFT_UPDATE_URL");
    }

    // The maker's key is trusted through the machine settings, as an installation lists it.
    const sig::KeyPair maker = sig::makeKeys();
    // Holds the installer script, its data file and the start marker, outside the update folder.
    QTemporaryDir dir;
    testsupport::TestEnv env{testsupport::machineLayerText("/opt/roamcraft/", "/opt/ecw") +
                             "\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Pelorix]\r\n"
                             "\"UpdatePublicKeys\"=\"" +
                             sig::toText(maker.publicKey).toLatin1() + "\"\r\n"};
    std::unique_ptr<LocalHttpServer> server;
    RecordingHost host;
    QPointer<frmUpdate> window;
    // The file the installer script writes. Its existence shows that the installer ran.
    const QString marker = dir.filePath("started");

    // The data file of `version` as the maker publishes it.
    static QByteArray dataOf(const QString& version) { return "data of " + version.toUtf8(); }
    // An installer that records the folder it was started in, signed by `key` together with
    // `data` for `version` (unsigned when `key` is empty).
    QByteArray installer(const QString& version, const QByteArray& key,
                         const QByteArray& data = {}) {
        // The block is computed from the files on disk, so the script and the data are written
        // first. The block is appended after the script, and the shell stops at exit 0 before
        // reaching it.
        const QString path = dir.filePath("installer.exe");
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The marker appears whole (renamed into place), so a test that sees it can read it.
        const QByteArray m = QFile::encodeName(marker);
        f.write("#!/bin/sh\npwd > '" + m + ".part' && mv '" + m + ".part' '" + m + "'\nexit 0\n");
        f.close();
        QByteArray bytes = testsupport::readFile(path);
        if (key.isEmpty())
            return bytes;
        const QString dataPath = dir.filePath("data.upd");
        QFile d(dataPath);
        EXPECT_TRUE(d.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // A null data argument stands for the published data of version; an empty but non-null one
        // would be signed as empty.
        d.write(data.isNull() ? dataOf(version) : data);
        d.close();
        return bytes + sig::blockFor(path, dataPath, version, key);
    }
    // A new server, answering nothing yet, as the maker's.
    void freshServer() {
        server = std::make_unique<LocalHttpServer>();
        // The cases below change servers between clicks, so the window takes the URL when it makes
        // a request.
        qputenv("ROAMCRAFT_UPDATE_URL", server->url(QString()).toUtf8());
    }
    void serveVersion(const QByteArray& page) {
        server->answer("/currentversion.asp", Reply::text(page));
    }
    void serveUpgrade(const QString& version, const QByteArray& installerBytes) {
        serveUpgrade(version, Reply::text(installerBytes), Reply::text(dataOf(version)));
    }
    void serveUpgrade(const QString& version, const Reply& installerReply, const Reply& data) {
        const QString folder = "/download/upgrades/" + version + "/";
        server->answer(folder + "installer.exe", installerReply);
        server->answer(folder + "data.upd", data);
    }
    // On the download page with Next to try again, nothing started.
    void expectWayOn() {
        // After a failure the page on view and the step reached differ: page 2 with counter 1.
        EXPECT_EQ(window->PageOnView(), 2);
        EXPECT_EQ(window->PageCounter(), 1);
        EXPECT_TRUE(window->cmdNext->isEnabled());
        EXPECT_EQ(host.ended, 0);
        EXPECT_FALSE(QFileInfo::exists(marker));
    }
    // Up to page 1, offering 1.2.0.
    void offer() {
        // Check and then Next reach page 1 with 1.2.0 on offer; the following Next starts the
        // download.
        serveVersion("1\n2\n0\nnew\n");
        window->Check();
        window->cmdNext->click();
        ASSERT_EQ(window->PageCounter(), 1);
    }
    // The texts of the boxes shown, one after the other.
    std::string shown() const { return env.prompts.messages().join(" | ").toStdString(); }
    // Lets a closed window go, as the event loop would.
    void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    // Makes a new window only when the last one has been deleted, so a loop can go on after a
    // close.
    void reopen() {
        if (!window)
            window = new frmUpdate(env.services, host, [] { return QDate(2026, 12, 14); });
    }
};

// Check records the fixed date as UpdateCheck and shows page 0 without asking the server. The
// window is non-modal with no close button, and the first text keeps a blank before its final full
// stop.
TEST_F(Update, CheckRecordsTheDateAndShowsTheFirstPage) {
    window->Check();
    EXPECT_EQ(modRegistry_ReadValue(env.settings, modRegistry_PelorixKey, "UpdateCheck"),
              modOvoCreator_UpdateCheckDate(QDate(2026, 12, 14)));
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isModal());
    EXPECT_EQ(window->windowTitle(), "Online Update");
    EXPECT_FALSE(window->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(window->PageOnView(), 0);
    EXPECT_EQ(window->PageCounter(), 0);
    EXPECT_EQ(window->cmdNext->text(), "&Next >");
    EXPECT_TRUE(window->cmdNext->isDefault());
    EXPECT_EQ(window->cmdCancel->text(), "&Cancel");
    const QList<QLabel*> texts = window->step[0]->findChildren<QLabel*>();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(texts[0]->text(), "Online Update will check the Pelorix server for updates to the "
                                "Pelorix Roamcraft .");
    EXPECT_EQ(texts[1]->text(), "Click the \"Next\" Button to continue.");
    EXPECT_EQ(window->dlMessage->text(), ".");
    EXPECT_TRUE(server->requests().empty()) << "the server is asked only on Next";
}

// Versions equal to or older than 1.1.12 give one information box and close the window. Each pass
// reopens the window and uses a new server.
TEST_F(Update, CurrentVersionsAreUpToDateAndCloseTheWindow) {
    for (const QByteArray page :
         {"1\r\n1\r\n12\r\nUp to date.\r\n", "1\n0\n20\nx\n", "0\n9\n99\nx\n"}) {
        SCOPED_TRACE(page.toStdString());
        env.prompts.clear();
        reopen();
        freshServer();
        serveVersion(page);
        window->Check();
        window->cmdNext->click();
        ASSERT_EQ(env.prompts.shown().size(), 1u);
        const platform::Message& m = env.prompts.shown()[0].message;
        EXPECT_EQ(m.text, "The current version of Pelorix Roamcraft is up to date!");
        EXPECT_EQ(m.icon, platform::Icon::Information);
        EXPECT_EQ(m.title, "Pelorix Roamcraft");
        // The window closed and is gone.
        settle();
        EXPECT_FALSE(window);
    }
}

// After one Check, each Next against a malformed, error, oversized or dropped reply shows the
// check-error box alone. The window stays on page 0 with Next enabled, and every Next makes a new
// update folder: five folders for five cases.
TEST_F(Update, AVersionPageOfTheWrongFormIsACheckError) {
    const std::pair<const char*, Reply> cases[] = {
        {"first line not a number", Reply::text("Version one\n1\n12\nmsg\n")},
        {"three lines", Reply::text("1\n2\n0\n")},
        {"an HTML error page", Reply::text("<html><body>Not Found</body></html>\n", 404)},
        {"10 MB", Reply::huge(10 * 1024 * 1024)},
        {"connection dropped", Reply::closeConnection()},
    };
    window->Check();
    QStringList folders;
    for (const auto& [what, reply] : cases) {
        SCOPED_TRACE(what);
        env.prompts.clear();
        freshServer();
        server->answer("/currentversion.asp", reply);
        window->cmdNext->click();
        ASSERT_EQ(shown(), CheckError.toStdString());
        EXPECT_EQ(env.prompts.shown()[0].message.icon, platform::Icon::Critical);
        EXPECT_EQ(window->PageOnView(), 0);
        EXPECT_EQ(window->PageCounter(), 0);
        EXPECT_TRUE(window->cmdNext->isEnabled());
        folders << window->UpdateFolder();
    }
    // Each check has a folder of its own, private to the user.
    folders.removeDuplicates();
    EXPECT_EQ(folders.size(), 5);
    // Only the permission bits of st_mode are compared: 0700, owner only.
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(folders[0]).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// The message shown and the upgrade paths follow the offered version. The server sees exactly
// three requests, in order: the version page, installer.exe, then data.upd. Next on page 3 ends
// the program through the host and starts the installer, which writes its working folder to the
// marker.
TEST_F(Update, ANewerVersionIsDownloadedVerifiedAndItsInstallerStarted) {
    for (const QString version : {"1.2.0", "2.0.0"}) {
        SCOPED_TRACE(version.toStdString());
        QFile::remove(marker);
        host.ended = 0;
        reopen();
        freshServer();
        const QStringList parts = version.split('.');
        // The page is the version's three numbers on separate lines, then a message line.
        serveVersion((parts.join('\n') + "\nRoamcraft " + version + ": faster tours\n").toUtf8());
        serveUpgrade(version, installer(version, maker.secretKey));

        window->Check();
        window->cmdNext->click();
        EXPECT_EQ(window->PageOnView(), 1);
        EXPECT_EQ(window->PageCounter(), 1);
        EXPECT_EQ(window->dlMessage->text(), "Roamcraft " + version + ": faster tours");

        window->cmdNext->click();
        EXPECT_EQ(shown(), "");
        EXPECT_EQ(window->PageOnView(), 3);
        EXPECT_EQ(window->PageCounter(), 3);
        const QString folder = window->UpdateFolder();
        EXPECT_EQ(testsupport::readFile(folder + "data.upd"), dataOf(version));
        const QString upgrades = "/download/upgrades/" + version + "/";
        EXPECT_EQ(pathsOf(server->requests()),
                  QStringList(
                      {"/currentversion.asp", upgrades + "installer.exe", upgrades + "data.upd"}));
        // The progress label reports the transfer in bytes.
        EXPECT_TRUE(window->dlProgress->text().contains("bytes"));

        window->cmdNext->click();
        EXPECT_EQ(host.ended, 1);
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(marker); }, 10000));
        // Started in its own folder.
        EXPECT_EQ(testsupport::readFile(marker).trimmed(), QFile::encodeName(folder.chopped(1)));
        window->close();
        settle();
    }
}

// Each bad pair shows the refusal with the check's reason, as a critical box, and leaves the way
// on. Installer checks fail before data.upd is asked for. A changed data.upd, kept the same size
// as the good one so no size cap stops it first, is fetched and then found not to match.
TEST_F(Update, APairTheSignatureDoesNotCoverIsRefusedAndNothingStarts) {
    const sig::KeyPair stranger = sig::makeKeys();
    const QByteArray good = installer("1.2.0", maker.secretKey);
    const QByteArray changedData = "data of 1.2.1";
    ASSERT_EQ(changedData.size(), dataOf("1.2.0").size());
    const struct {
        const char* what;
        QByteArray installer;
        QByteArray data;
        sig::Check reason;
        bool dataFetched;
    } cases[] = {
        {"unsigned", installer("1.2.0", {}), dataOf("1.2.0"), sig::Check::NoSignature, false},
        {"truncated block", good.chopped(10), dataOf("1.2.0"), sig::Check::NoSignature, false},
        {"unknown key", installer("1.2.0", stranger.secretKey), dataOf("1.2.0"),
         sig::Check::BadSignature, false},
        {"signed for 1.1.13", installer("1.1.13", maker.secretKey), dataOf("1.2.0"),
         sig::Check::BadSignature, false},
        {"old-format block", installer("1.2.0", {}) + QByteArray(64, 's') + "RCUPDSG1",
         dataOf("1.2.0"), sig::Check::OtherFormat, false},
        {"data.upd changed", good, changedData, sig::Check::DataMismatch, true},
    };
    offer();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        env.prompts.clear();
        freshServer();
        serveUpgrade("1.2.0", Reply::text(c.installer), Reply::text(c.data));
        window->cmdNext->click();
        EXPECT_EQ(shown(), (Refused + "\r\n" + sig::describe(c.reason)).toStdString());
        EXPECT_EQ(env.prompts.shown()[0].message.icon, platform::Icon::Critical);
        // data.upd is asked for only once the installer's signature has passed.
        EXPECT_EQ(server->requests(Data).size(), c.dataFetched ? 1u : 0u);
        expectWayOn();
    }
}

// After a good download reaches page 3, changing either file in the update folder makes the next
// Next refuse at hand-over. A further Next downloads both files again, and that pair passes.
TEST_F(Update, ARefusalAtTheHandOverLeadsBackToTheDownload) {
    const QByteArray good = installer("1.2.0", maker.secretKey);
    offer();
    serveUpgrade("1.2.0", good);
    window->cmdNext->click();
    ASSERT_EQ(window->PageCounter(), 3);
    // Either file changed in the update folder after a good download.
    size_t downloads = 1;
    for (const QString name : {"installer.exe", "data.upd"}) {
        SCOPED_TRACE(name.toStdString());
        env.prompts.clear();
        // The installer stays a working script, so only the signature check can stop it.
        QFile file(window->UpdateFolder() + name);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // In the installer the 0 of exit 0 becomes 1. data.upd has no exit 0, so its first byte is
        // replaced. Either way the file keeps its size.
        const qint64 exit = file.readAll().indexOf("exit 0");
        ASSERT_TRUE(file.seek(exit >= 0 ? exit + 5 : 0));
        file.write("1");
        file.close();
        window->cmdNext->click();
        const sig::Check reason =
            name == "data.upd" ? sig::Check::DataMismatch : sig::Check::BadSignature;
        EXPECT_EQ(shown(), (Refused + "\r\n" + sig::describe(reason)).toStdString());
        expectWayOn();

        // Next downloads afresh, and the fresh pair passes.
        window->cmdNext->click();
        // Each retry asks for installer.exe once more: twice after the first file, three times
        // after the second.
        EXPECT_EQ(server->requests(Installer).size(), ++downloads);
        ASSERT_EQ(window->PageCounter(), 3);
    }
}

// Each failed transfer gives a two-line box: the window's download error over the transfer's
// reason. No data.upd is left in the update folder, and the way on is kept.
TEST_F(Update, AFailedTransferIsADownloadErrorAndNextTriesAgain) {
    const QByteArray good = installer("1.2.0", maker.secretKey);
    offer();
    const struct {
        const char* what;
        Reply installer;
        Reply data;
        const char* says;
        bool dataFetched;
    } cases[] = {
        {"connection dropped", Reply::closeConnection(), Reply::text(dataOf("1.2.0")), "", false},
        {"no installer on the server", Reply::text("<html>Not Found</html>", 404),
         Reply::text(dataOf("1.2.0")), "did not send installer.exe (it answered with status 404)",
         false},
        {"data.upd dropped", Reply::text(good), Reply::closeConnection(), "", true},
        // data.upd is capped at its signed size: one byte more stops the transfer.
        {"data.upd longer than signed", Reply::text(good), Reply::text(dataOf("1.2.0") + "!"),
         "larger than", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        env.prompts.clear();
        freshServer();
        serveUpgrade("1.2.0", c.installer, c.data);
        window->cmdNext->click();
        // The window's own text, and the transfer's reason on the line below.
        const QStringList box = env.prompts.messages().value(0).split("\r\n");
        ASSERT_EQ(box.size(), 2) << shown();
        EXPECT_EQ(box[0], DownloadError);
        EXPECT_TRUE(box[1].contains(c.says)) << box[1].toStdString();
        EXPECT_EQ(server->requests(Data).size(), c.dataFetched ? 1u : 0u);
        EXPECT_FALSE(QFileInfo::exists(window->UpdateFolder() + "data.upd"));
        expectWayOn();
    }

    // Check while the download page is on view: the counter goes back to 0, the page stays, and
    // Next checks the version again in a new folder.
    freshServer();
    serveVersion("1\n2\n0\nnew\n");
    const QString before = window->UpdateFolder();
    window->Check();
    EXPECT_EQ(window->PageCounter(), 0);
    EXPECT_EQ(window->PageOnView(), 2);
    window->cmdNext->click();
    EXPECT_EQ(window->PageCounter(), 1);
    EXPECT_NE(window->UpdateFolder(), before);

    // The way on: after a failure Next asks the server again, and gets the version this time.
    env.prompts.clear();
    // Two answers for the same paths: the first attempt gets the dropped connection, and the retry
    // gets the good pair.
    serveUpgrade("1.2.0", Reply::closeConnection(), Reply::text(dataOf("1.2.0")));
    serveUpgrade("1.2.0", good);
    window->cmdNext->click();
    EXPECT_EQ(env.prompts.messages().value(0).split("\r\n").value(0), DownloadError);
    env.prompts.clear();
    window->cmdNext->click();
    EXPECT_EQ(server->requests(Installer).size(), 2u);
    EXPECT_EQ(shown(), "");
    EXPECT_EQ(window->PageOnView(), 3);
}

// A 64 KB cap set on the window stops a 1 MB installer. The box's second line names the cap,
// data.upd is never asked for, and only current.upd stays in the update folder.
TEST_F(Update, AnInstallerOverTheCapIsAFailedDownload) {
    offer();
    window->DownloadCap(64 * 1024);
    serveUpgrade("1.2.0", Reply::huge(1024 * 1024), Reply::text(dataOf("1.2.0")));
    window->cmdNext->click();
    EXPECT_EQ(env.prompts.messages().value(0).split("\r\n").value(0), DownloadError);
    EXPECT_TRUE(shown().find("larger than 64 KB") != std::string::npos) << shown();
    EXPECT_TRUE(server->requests(Data).empty());
    // Nothing of it stays in the update folder.
    EXPECT_EQ(QDir(window->UpdateFolder()).entryList(QDir::Files | QDir::Hidden),
              QStringList{"current.upd"});
    expectWayOn();

    // Cancel leaves.
    env.prompts.answer(platform::Answer::Yes);
    window->cmdCancel->click();
    settle();
    EXPECT_FALSE(window);
}

// Cancel asks a Yes/No question with No as the default and no icon; No keeps the window on its
// page. Esc acts as Cancel, so a second question appears, and Yes hides the window.
TEST_F(Update, CancelAsksAndOnlyYesCloses) {
    serveVersion("1\n2\n0\nnew\n");
    window->Check();
    window->cmdNext->click();
    env.prompts.answer(platform::Answer::No);
    window->cmdCancel->click();
    ASSERT_EQ(env.prompts.shown().size(), 1u);
    const platform::Message& m = env.prompts.shown()[0].message;
    EXPECT_EQ(m.text, "Cancel Pelorix Roamcraft Online Update?");
    EXPECT_EQ(m.buttons, platform::Buttons::YesNo);
    EXPECT_EQ(m.defaultButton, platform::Answer::No);
    EXPECT_EQ(m.icon, platform::Icon::None);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->PageOnView(), 1);
    EXPECT_EQ(window->PageCounter(), 1);

    // Esc presses Cancel.
    env.prompts.answer(platform::Answer::Yes);
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_EQ(env.prompts.shown().size(), 2u);
    EXPECT_FALSE(window->isVisible());
}

// The installer reply stalls after two bytes, so the download started by Next is still running
// when the timer presses Cancel after 200 ms. Only the cancel question is shown, with no download
// error, and the window is deleted once settled.
TEST_F(Update, ClosingDuringTheDownloadStopsItFirst) {
    serveVersion("1\n2\n0\nnew\n");
    server->answer("/download/upgrades/1.2.0/installer.exe", Reply::stall("MZ"));
    window->Check();
    window->cmdNext->click();
    // Cancel, Yes, while the installer arrives: the window waits for the transfer to stop.
    env.prompts.answer(platform::Answer::Yes);
    QTimer::singleShot(200, window, [this] { window->cmdCancel->click(); });
    window->cmdNext->click();
    EXPECT_EQ(shown(), "Cancel Pelorix Roamcraft Online Update?");
    settle();
    EXPECT_FALSE(window);
}

// OnlineUpdate keeps one window. A second Check while that window exists returns the same one;
// once it is closed and deleted, Check makes a new window that starts on page 0.
TEST(OnlineUpdate, ALoadedWindowIsReusedAndAClosedOneMadeAfresh) {
    testsupport::TestEnv env;
    RecordingHost host;
    OnlineUpdate update(env.services, host, [] { return QDate(2026, 12, 14); });
    update.Check();
    QPointer<frmUpdate> first = update.window();
    ASSERT_TRUE(first);
    update.Check();
    EXPECT_EQ(update.window(), first);
    first->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(first);
    update.Check();
    ASSERT_TRUE(update.window());
    EXPECT_EQ(update.window()->PageOnView(), 0);
}

} // namespace
