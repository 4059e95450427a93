#pragma once

#include "platform/HttpRequest.h"

#include <QDialog>
#include <memory>

class PublishHost;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QWidget;
class clsWizard;
struct UploadConnection;
namespace platform {
struct Services;
}

// The upload window: the account, the progress of a run and the buttons that start and cancel
// it. A run logs in with the project's manifest, sends every gallery of the project's first
// location not yet marked uploaded, notifies the server, has the main window save the project
// (dispatcher code 4) and stores the account; every box it shows goes through the prompts.
//
// Lifecycle, as a form that is loaded, shown, hidden and unloaded:
// - Upload loads the window when it is not loaded (Form_Load: tips, a fresh request object,
//   the account and the server list from the settings, the reminder, the Upload button) and
//   shows it modally for the project until it closes.
// - Cancel outside a run closes and unloads it; the next Upload loads it afresh.
// - At the end of every run the window closes and is prepared again at once: loaded afresh,
//   then every control enabled, the Upload button too, whatever the boxes hold.
// - During a run its request object is never released; window events run inside each
//   transfer, so Cancel is noticed there and ends the transfer under way at once: the run then
//   ends with "User Cancelled Upload", that gallery not marked, nothing notified or saved.
//   Between transfers Cancel ends the run after the gallery at hand. The Escape key does
//   nothing; a window manager's close counts as Cancel, also during a run.
// - A failed transfer shows the system's connection box with the transfer's own reason, in
//   plain words, on a line below it.
class frmUpload : public QDialog, private platform::HttpTransferEvents {
    Q_OBJECT

public:
    frmUpload(platform::Services& services, PublishHost& host, QWidget* parent = nullptr);
    ~frmUpload() override;

    // Keeps the project and shows the window modally; returns when the window has closed,
    // true when a run ended with the server's confirmation. A failure shows the error box
    // "Upload: Upload".
    bool Upload(clsWizard& project);
    // The upload run (see the class comment); the Upload button's click starts it.
    void doUpload();

    bool Loaded() const { return loaded_; }
    // The request object of the next run; null while the window is not loaded.
    platform::HttpRequest* objRequest() const { return objRequest_.get(); }
    bool InProgress() const { return inProgress_; }
    // The first panel of the status bar.
    QString StatusText() const;

    // Handlers, public so that tests can press what the user presses.
    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdSubscribe_Click();
    // Upload is enabled exactly when both boxes hold at least one character.
    void frmUpload_UpdateButtons();

    QLineEdit* txtUserName = nullptr;
    QLineEdit* txtPassword = nullptr;
    QProgressBar* ctlProgressFile = nullptr;
    QProgressBar* ctlProgressAll = nullptr;
    QWidget* frmReminder = nullptr;
    QPushButton* cmdSubscribe = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    // Never seen by the user; its current text is the host of every request.
    QComboBox* cboServer = nullptr;
    QStatusBar* ctlStatusBar = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The controls as the window is first made, before its load steps.
    void resetControls();
    void Form_Load();
    void Form_Unload();
    // Sends the galleries and notifies; the part of the run after a good log-in.
    void sendAndNotify(UploadConnection& connection, const QString& userId);
    // Closes the window at the end of a run and prepares it for its next opening.
    void endRun();
    void closeAndUnload();
    void status(const QString& text);
    void critical(const QString& text);

    // platform::HttpTransferEvents
    void TransferStart() override;
    void TransferProgress(const platform::HttpProgress& progress, bool& cancel) override;
    void TransferComplete() override;
    void TransferError(const QString& description) override;

    platform::Services& services_;
    PublishHost& host_;
    std::unique_ptr<platform::HttpRequest> objRequest_;
    clsWizard* project_ = nullptr;
    bool loaded_ = false;
    bool stop_ = false;
    bool inProgress_ = false;
    bool confirmed_ = false;
    // The transfer under way, or the last one, was ended by Cancel.
    bool transferCancelled_ = false;
    QLabel* statusPanel_ = nullptr;
};
