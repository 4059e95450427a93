#pragma once

#include "platform/Prompts.h"

#include <QDate>
#include <QDialog>
#include <QString>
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
// progress. Page 3 hands over; Next checks the installer's signature once more, starts it and
// ends the program at once.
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
    // True when both files arrived and the installer's signature verifies.
    bool frmUpdate_DownloadUpgrade();
    bool installerVerifies() const;
    bool startInstaller();
    // Fetches `path` of the maker's server into `file`; false when the transfer failed.
    // `textLimit` > 0 caps the reply; `showProgress` binds the progress control to it.
    bool fetch(const QString& path, const QString& file, qint64 textLimit, bool showProgress);
    void showPage(int page);
    void message(const QString& text, platform::Icon icon);
    void closeWhenIdle();

    platform::Services& services_;
    PublishHost& host_;
    std::function<QDate()> today_;
    int pageCounter_ = 0;
    QString updateFolder_;
    // The new version as the version page announced it ("1.2.0"): its folder on the server and
    // the version its installer's signature must be for.
    QString version_;
    // Set while a transfer runs; a close asked for meanwhile waits for it.
    bool busy_ = false;
    bool closeRequested_ = false;
};
