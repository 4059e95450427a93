#pragma once

#include "platform/Prompts.h"
#include "platform/UpdateSignature.h"
#include "publish/frmUpdate_Download.h"

#include <QDate>
#include <QDialog>
#include <QString>
#include <algorithm>
#include <array>
#include <functional>

class DownloadProgress;
class PublishHost;
class QFrame;
class QLabel;
class QPushButton;
namespace platform {
struct Services;
}

// The "Online Update" window: modeless, four pages walked through with Next. Page 0 offers the
// check; Next asks the maker's server for its version page. Page 1 offers a newer version; Next
// downloads its installer and data file into a private update folder while page 2 shows the
// progress, and checks the signature of the pair (frmUpdate_Download). Page 3 hands over; Next
// checks the signature once more, starts the installer and ends the program at once.
//
// A download that failed, or a pair whose signature does not verify (which the box says apart
// from a failed transfer), leaves the download page on view with Next enabled: Next downloads
// again, Cancel leaves. A refusal at the hand-over goes back to that page too.
//
// Next acts on the page counter (0, 1 or 3), which Check resets without changing the page on
// view. Cancel asks before it closes the window. The window deletes itself when it closes.
//
// The maker's server is https://www.pelorix.com, or the base address in the environment
// variable ROAMCRAFT_UPDATE_URL ("http://127.0.0.1:8123") when it is set.
//
// While a transfer runs, window events are let run: Next is disabled, and a close asked for
// meanwhile (Cancel then Yes, or the program ending) stops the transfer and closes the window
// once it has returned.
class frmUpdate : public QDialog {
    Q_OBJECT

public:
    // `today` gives the date that Check records, the clock that the start-up's Monday offer
    // asks too. The window is owned by `parent` (the host's owner window) when given.
    frmUpdate(platform::Services& services, PublishHost& host, std::function<QDate()> today,
              QWidget* parent = nullptr);
    ~frmUpdate() override;

    // Records today's date in UpdateCheck ("ddmmmyyyy"), sets the page counter to 0 and shows
    // the window, modeless.
    void Check();

    // The buttons' handlers.
    void cmdNext_Click();
    void cmdCancel_Click();

    // The page that Next acts on.
    int PageCounter() const { return pageCounter_; }
    // The update folder of the last check, ending in "/"; empty before the first.
    const QString& UpdateFolder() const { return updateFolder_; }
    // The page on view (0 to 3).
    int PageOnView() const;
    // The most bytes of either downloaded file; UpdateSignature::MaxDownloadBytes unless a test
    // lowers it (at least 1).
    void DownloadCap(qint64 bytes) { downloadCap_ = std::max<qint64>(1, bytes); }

    std::array<QFrame*, 4> step{};
    DownloadProgress* dlProgress = nullptr;
    QLabel* dlMessage = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdNext = nullptr;

protected:
    // Esc presses Cancel.
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    // 0 error, 1 a newer version exists, 2 the program is current.
    int frmUpdate_CheckVersion();
    // Ready when both files arrived and the signature covers them for the new version.
    UpgradeDownload frmUpdate_DownloadUpgrade();
    bool startInstaller();
    struct Fetched {
        bool ok = false;
        int status = 0;
        // Why the transfer failed.
        QString error;
    };
    // Fetches `path` of the maker's server into `file`. `maxBytes` > 0 caps the reply;
    // `showProgress` binds the progress control to it.
    Fetched fetch(const QString& path, const QString& file, qint64 maxBytes, bool showProgress);
    void showPage(int page);
    void message(const QString& text, platform::Icon icon);
    // The box for a download that failed or was refused (with its reason on a line below), and
    // the way on: the download page, with Next to download again.
    void offerRetry(const UpgradeDownload& download);
    void closeWhenIdle();

    platform::Services& services_;
    PublishHost& host_;
    std::function<QDate()> today_;
    int pageCounter_ = 0;
    QString updateFolder_;
    // The new version as the version page announced it ("1.2.0"): its folder on the server and
    // the version its installer's signature must be for.
    QString version_;
    qint64 downloadCap_ = platform::UpdateSignature::MaxDownloadBytes;
    // Set while a transfer runs; a close asked for meanwhile waits for it.
    bool busy_ = false;
    bool closeRequested_ = false;
};
