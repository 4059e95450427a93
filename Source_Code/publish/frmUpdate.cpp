/*
 * A four-page modeless update wizard. Page 0 explains. Next fetches the server's version page into
 * a new temp folder and parses it. Page 1 offers the upgrade. Page 2 shows the download through
 * frmUpdate_Download, fed by fetch. Page 3 checks the files again, starts the installer and ends
 * the program. pageCounter_ holds the step that Next runs, separate from the page on view. busy_
 * is set while fetch transfers; a close during that time only sets closeRequested_, which stops
 * the transfer and is carried out after the step.
 */
#include "publish/frmUpdate.h"

#include "model/modOvoCreator_UpdateCheckDate.h"
#include "model/modRegistry.h"
#include "model/wizStrings.h"
#include "platform/HttpRequest.h"
#include "platform/Services.h"
#include "platform/TempFiles.h"
#include "platform/Twips.h"
#include "publish/DownloadProgress.h"
#include "publish/PublishHost.h"
#include "publish/UpdateKeys.h"
#include "publish/UpdateVersionPage.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The version page is text of a few lines; anything longer is no version page.
constexpr qint64 VersionPageLimit = 64 * 1024;
// Applies only to the upgrade files (showProgress); the version page keeps the download's default
// time-out.
constexpr int TransferTimeOutSeconds = 3600;

QString serverAddress() {
    QString base = qEnvironmentVariable("ROAMCRAFT_UPDATE_URL");
    if (base.isEmpty())
        base = QStringLiteral("https://www.pelorix.com");
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base;
}

QFrame* makePage(QWidget* parent, const QString& first, const QString& second) {
    auto* page = new QFrame(parent);
    page->setGeometry(0, 0, platform::Pixels(4695), platform::Pixels(1095));
    // With no first text, the page is bare; page 2 places its children by hand.
    if (!first.isEmpty()) {
        auto* layout = new QVBoxLayout(page);
        layout->setContentsMargins(platform::Pixels(120), platform::Pixels(120),
                                   platform::Pixels(120), 0);
        for (const QString& text : {first, second}) {
            auto* label = new QLabel(text, page);
            label->setTextFormat(Qt::PlainText);
            label->setWordWrap(true);
            layout->addWidget(label);
        }
        layout->addStretch();
    }
    // Every page starts hidden; showPage alone decides which one appears.
    page->hide();
    return page;
}

} // namespace

frmUpdate::frmUpdate(platform::Services& services, PublishHost& host, std::function<QDate()> today,
                     QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , services_(services)
    , host_(host)
    , today_(std::move(today)) {
    // The window deletes itself on close, so OnlineUpdate's pointer turns null and the next Check
    // builds a new window on page 0.
    setAttribute(Qt::WA_DeleteOnClose);
    // Closing it ends the update, never the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(QStringLiteral("Online Update"));

    step[0] = makePage(this,
                       QStringLiteral("Online Update will check the Pelorix server for updates to "
                                      "the Pelorix Roamcraft ."),
                       QStringLiteral("Click the \"Next\" Button to continue."));
    step[1] = makePage(this,
                       QStringLiteral("There is a newer version of the Pelorix Roamcraft available "
                                      "for download."),
                       QStringLiteral("Click the \"Next\" Button to download the Upgrade."));
    step[2] = makePage(this, QString(), QString());
    step[3] = makePage(this,
                       QStringLiteral("Online Update will now Upgrade your version of Pelorix "
                                      "Roamcraft."),
                       QStringLiteral("Click the \"Next\" button to update your software."));
    for (int i = 0; i < 4; ++i)
        step[i]->setObjectName(QStringLiteral("step%1").arg(i));

    // The progress control and message are children of page 2, so they appear only with that page.
    dlProgress = new DownloadProgress(step[2]);
    dlProgress->setObjectName(QStringLiteral("dlProgress"));
    dlProgress->setGeometry(platform::Pixels(360), platform::Pixels(90), platform::Pixels(3975),
                            platform::Pixels(555));
    // The "." is replaced by the version page's message in frmUpdate_CheckVersion.
    dlMessage = new QLabel(QStringLiteral("."), step[2]);
    dlMessage->setObjectName(QStringLiteral("dlMessage"));
    // The server's message is shown as it stands, never as markup, on up to two lines.
    dlMessage->setTextFormat(Qt::PlainText);
    dlMessage->setWordWrap(true);
    dlMessage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    dlMessage->setGeometry(platform::Pixels(360), platform::Pixels(660), platform::Pixels(3975),
                           platform::Pixels(435));

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(0, platform::Pixels(1200), platform::Pixels(4800), 2);

    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setGeometry(platform::Pixels(2400), platform::Pixels(1320), platform::Pixels(1095),
                           platform::Pixels(375));
    // With auto-default off, giving Cancel the focus does not steal Enter from Next.
    cmdCancel->setAutoDefault(false);
    connect(cmdCancel, &QPushButton::clicked, this, &frmUpdate::cmdCancel_Click);
    cmdNext = new QPushButton(QStringLiteral("&Next >"), this);
    cmdNext->setGeometry(platform::Pixels(3600), platform::Pixels(1320), platform::Pixels(1095),
                         platform::Pixels(375));
    cmdNext->setDefault(true);
    connect(cmdNext, &QPushButton::clicked, this, &frmUpdate::cmdNext_Click);

    setFixedSize(platform::Pixels(4800), platform::Pixels(1770));
    showPage(0);
}

frmUpdate::~frmUpdate() = default;

void frmUpdate::Check() {
    // Records the date of the check each time Check runs, even when the window is already open.
    modRegistry_WriteValue(services_.settings, modRegistry_PelorixKey,
                           QStringLiteral("UpdateCheck"), modOvoCreator_UpdateCheckDate(today_()),
                           1);
    pageCounter_ = 0;
    // Only a window that is not yet shown is centred on its screen; an open window keeps its
    // place.
    if (!isVisible()) {
        const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
        if (screen)
            move(screen->availableGeometry().center() - rect().center());
    }
    show();
    raise();
    activateWindow();
}

// Returns the first page not hidden, or -1 when all are hidden.
int frmUpdate::PageOnView() const {
    for (int i = 0; i < 4; ++i)
        if (!step[i]->isHidden())
            return i;
    return -1;
}

void frmUpdate::showPage(int page) {
    for (int i = 0; i < 4; ++i)
        step[i]->setVisible(i == page);
}

void frmUpdate::message(const QString& text, platform::Icon icon) {
    services_.prompts.message({text, App_Title, icon, platform::Buttons::Ok, platform::Answer::Ok});
}

// A refused signature and a failed transfer get different texts, each followed by the reason on a
// new line when there is one. Setting the counter to 1 makes the next Next download again.
void frmUpdate::offerRetry(const UpgradeDownload& download) {
    const QString text =
        download.outcome == UpgradeDownload::Outcome::Refused
            ? App_Title + QStringLiteral(" Online Update downloaded the Upgrade, but it is not "
                                         "signed by Pelorix for this version. It was not started "
                                         "and nothing was installed.")
            : App_Title + QStringLiteral(" Online Update encountered an error while Downloading "
                                         "the Upgrade.");
    message(download.reason.isEmpty() ? text : text + QStringLiteral("\r\n") + download.reason,
            platform::Icon::Critical);
    // Next starts the download afresh; Cancel stays the other way out.
    showPage(2);
    pageCounter_ = 1;
    cmdNext->setEnabled(true);
}

void frmUpdate::cmdNext_Click() {
    // processEvents in the transfer's progress handler can deliver a second click; busy_ drops it.
    if (busy_)
        return;
    switch (pageCounter_) {
    case 0: {
        cmdNext->setEnabled(false);
        const int result = frmUpdate_CheckVersion();
        cmdNext->setEnabled(true);
        // A close asked for during the check skips every message. closeWhenIdle at the end closes
        // the window.
        if (closeRequested_)
            break;
        // frmUpdate_CheckVersion returns 1 for a newer version, 2 for up to date and 0 for any
        // error. An error leaves the counter at 0, so Next retries.
        if (result == 1) {
            showPage(1);
            pageCounter_ = 1;
        } else if (result == 2) {
            message(QStringLiteral("The current version of ") + App_Title +
                        QStringLiteral(" is up to date!"),
                    platform::Icon::Information);
            // The transfer has returned, so busy_ is false and closeEvent accepts.
            close();
        } else {
            message(App_Title + QStringLiteral(" Online Update encountered an error while "
                                               "checking for new versions."),
                    platform::Icon::Critical);
        }
        break;
    }
    case 1: {
        const UpgradeDownload download = frmUpdate_DownloadUpgrade();
        if (download.ready()) {
            showPage(3);
            pageCounter_ = 3;
        } else if (!closeRequested_) {
            offerRetry(download);
        }
        break;
    }
    case 3: {
        // The files are checked again against freshly read keys just before starting, not only
        // after the download.
        UpgradeDownload check = frmUpdate_CheckDownloaded(updateFolder_, version_,
                                                          UpdateTrustedKeys(services_.settings));
        // The program ends only after the installer has really been started.
        if (check.ready() && startInstaller()) {
            host_.EndProgram();
            break;
        }
        // A check that passed but an installer that would not start becomes a failure with its own
        // reason, so offerRetry has something to say.
        if (check.ready())
            check = {UpgradeDownload::Outcome::Failed,
                     QStringLiteral("The installer could not be started.")};
        offerRetry(check);
        break;
    }
    // Any counter value other than 0, 1 or 3 lands here.
    default:
        services_.prompts.message({QStringLiteral("This step shouldn't exist."), App_Title,
                                   platform::Icon::None, platform::Buttons::Ok,
                                   platform::Answer::Ok});
        break;
    }
    // Runs after every step and carries out a close that arrived while a transfer was busy.
    closeWhenIdle();
}

void frmUpdate::cmdCancel_Click() {
    // No is the default answer, so Enter does not cancel.
    const platform::Answer answer = services_.prompts.message(
        {QStringLiteral("Cancel ") + App_Title + QStringLiteral(" Online Update?"), App_Title,
         platform::Icon::None, platform::Buttons::YesNo, platform::Answer::No});
    if (answer == platform::Answer::Yes)
        close();
}

// Escape and other rejects go through Cancel's question instead of closing straight away.
void frmUpdate::reject() {
    cmdCancel->click();
}

void frmUpdate::closeEvent(QCloseEvent* event) {
    // busy_ is true only inside fetch.
    if (busy_) {
        // The transfer's handlers still use this window: stop it, and close when it returns.
        closeRequested_ = true;
        // The window stays alive. The next progress callback reads closeRequested_ and cancels the
        // transfer; the step then finishes and closeWhenIdle closes the window.
        event->ignore();
        return;
    }
    // Not QDialog's: it would reject, and reject asks the Cancel question.
    event->accept();
}

void frmUpdate::closeWhenIdle() {
    if (closeRequested_ && !busy_) {
        // The flag is cleared before close, so a later close is not taken for a deferred one.
        closeRequested_ = false;
        close();
    }
}

int frmUpdate::frmUpdate_CheckVersion() {
    try {
        // A throwing createFolder counts as no folder. The trailing slash lets file names be
        // appended directly.
        updateFolder_ = platform::TempFiles::createFolder() + QLatin1Char('/');
    } catch (const std::exception&) {
        updateFolder_.clear();
    }
    if (updateFolder_.isEmpty() || !QFileInfo(updateFolder_).isDir()) {
        services_.prompts.message({QStringLiteral("Could not create TEMP directory"), App_Title,
                                   platform::Icon::None, platform::Buttons::Ok,
                                   platform::Answer::Ok});
        return 0;
    }
    const QString current = updateFolder_ + QStringLiteral("current.upd");
    // Whatever body arrives is read; one that is no version page is a check error.
    fetch(QStringLiteral("/currentversion.asp"), current, VersionPageLimit, false);
    // A transfer that wrote no file makes open fail, and the check reports an error.
    QFile file(current);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const std::optional<UpdateVersionPage> page =
        readUpdateVersionPage(file.read(VersionPageLimit));
    if (!page)
        return 0;
    // The message is set before the comparison, so it is on page 2 in any case.
    dlMessage->setText(page->message);
    if (!isNewerThanOwn(*page))
        return 2;
    // The joined texts, for example "1.2.0", name the server folder and the version the signature
    // must match.
    version_ = page->version;
    return 1;
}

UpgradeDownload frmUpdate::frmUpdate_DownloadUpgrade() {
    // Page 2 shows and Next stays disabled until the whole download has returned.
    showPage(2);
    cmdNext->setEnabled(false);
    dlProgress->reset();
    // Version "1.2.0" gives "/download/upgrades/1.2.0/".
    const QString folder = QStringLiteral("/download/upgrades/") + version_ + QLatin1Char('/');
    // frmUpdate_Download calls the lambda once per file name with a byte cap. The lambda returns
    // an error text, or nothing on success.
    const UpgradeDownload download = frmUpdate_Download(
        updateFolder_, version_, UpdateTrustedKeys(services_.settings), downloadCap_,
        [&](const QString& name, qint64 maxBytes) -> std::optional<QString> {
            const Fetched fetched = fetch(folder + name, updateFolder_ + name, maxBytes, true);
            // A transfer that failed or was cancelled returns the download's own error
            // description.
            if (!fetched.ok)
                return fetched.error;
            // A missing file is a failed download, not an installer without a signature.
            if (fetched.status < 200 || fetched.status > 299)
                return QStringLiteral("The server did not send %1 (it answered with status %2).")
                    .arg(name)
                    .arg(fetched.status);
            return std::nullopt;
        });
    cmdNext->setEnabled(true);
    return download;
}

bool frmUpdate::startInstaller() {
    const QString installer = updateFolder_ + UpgradeInstallerName;
    // Sets read, write and execute for the owner so the downloaded installer can run where execute
    // bits matter.
    QFile::setPermissions(installer,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The installer is started detached, with the update folder as its working directory.
    if (!QProcess::startDetached(installer, {}, updateFolder_))
        return false;
    // The installer runs on after the program has ended and reads its data file from here.
    platform::TempFiles::keep(updateFolder_);
    return true;
}

frmUpdate::Fetched frmUpdate::fetch(const QString& path, const QString& file, qint64 maxBytes,
                                    bool showProgress) {
    // Reports a transfer's bytes on the progress control, keeps the windows painted and stops the
    // transfer when the window is to close.
    struct Events : platform::HttpTransferEvents {
        // Null when fetch is not showing progress, as for the version page.
        DownloadProgress* progress;
        // Refers to closeRequested_ itself, so a close asked for mid-transfer is seen at the next
        // callback.
        const bool& stop;
        Events(DownloadProgress* p, const bool& s)
            : progress(p)
            , stop(s) {}
        void TransferProgress(const platform::HttpProgress& p, bool& cancel) override {
            if (progress)
                progress->showBytes(p.bytes, p.totalBytes);
            // Keeps the windows painted and lets Cancel and close requests arrive during the
            // transfer; busy_ guards against the re-entry this allows.
            QCoreApplication::processEvents();
            // Set on every callback, so the transfer stops at the first report after a close
            // request.
            cancel = stop;
        }
    } events(showProgress ? dlProgress : nullptr, closeRequested_);

    platform::HttpDownload download;
    download.SetEvents(&events);
    download.MaxBytes(maxBytes);
    if (showProgress)
        download.TimeOut(TransferTimeOutSeconds);
    // busy_ is true for the whole transfer and is restored on return, even if Start throws.
    const QScopedValueRollback<bool> busy(busy_, true);
    const bool ok = download.Start(QUrl(serverAddress() + path), file);
    // Returns whether the transfer succeeded, the HTTP status and the error text for the caller to
    // judge.
    return {ok, download.StatusCode(), download.ErrorDescription()};
}
