/*
 * Builds the upload window's controls, reads the account and server list from the settings on
 * load, and runs an upload while the window is shown modally. The run starts from the Upload
 * button: doUpload logs in, sendAndNotify sends each unsent gallery and then notifies the server,
 * and endRun closes the window and loads it again. The flags stop_, inProgress_ and
 * transferCancelled_ are shared between the buttons, the run and the transfer callbacks. Because
 * the callbacks pump window events, a Cancel click can be handled in the middle of a transfer and
 * end it.
 */
#include "publish/frmUpload.h"

#include "model/clsWizard.h"
#include "model/modCommon.h"
#include "model/modOvoCreator_CleanName.h"
#include "model/modRegistry.h"
#include "model/wizStrings.h"
#include "platform/ButtonPictures.h"
#include "platform/Error.h"
#include "platform/Prompts.h"
#include "platform/Services.h"
#include "publish/PublishHost.h"
#include "publish/UploadConnection.h"
#include "publish/UploadPictures.h"
#include "publish/UploadReplies.h"
#include "publish/UploadServerList.h"
#include "publish/frmUpload_Login.h"
#include "publish/frmUpload_Notify.h"
#include "publish/frmUpload_SendGallery.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The %APP% placeholder stays in these constants; Form_Load replaces it with App_Title, and
// resetControls sets the raw text first.
const QString kUserNameTip = QStringLiteral("Type your %APP% username here.");
const QString kPasswordTip = QStringLiteral("Type your %APP% password here.");
const QString kNotUploaded =
    QStringLiteral("One or more of your files was not uploaded correctly, please try uploading "
                   "again");
const QString kCancelled = QStringLiteral("User Cancelled Upload");

QLabel* centredLabel(const QString& text, bool bold = false) {
    auto* label = new QLabel(text);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    return label;
}

// A picture button of the window's bottom row: 32-pixel picture beside the caption.
QPushButton* pictureButton(const QString& caption, const QPixmap& picture) {
    auto* button = new QPushButton(QIcon(picture), caption);
    button->setIconSize(QSize(32, 32));
    button->setMinimumHeight(49);
    return button;
}

// The width at which the frame shows the whole title. The window manager draws it, in a bold
// font, between the window's icon and its buttons, and cannot be asked about either; room for
// four such squares of 28 pixels and a margin is enough for the usual frames.
int titleWidth(const QWidget& window) {
    // For example, a title whose bold text is 180 pixels wide gives 180 + 112 + 16 = 308.
    QFont bold = window.font();
    bold.setBold(true);
    return QFontMetrics(bold).horizontalAdvance(window.windowTitle()) + 4 * 28 + 16;
}

} // namespace

// The title hint without a system menu hint gives a frame with a title but no close box, so
// closing goes through Cancel.
frmUpload::frmUpload(platform::Services& services, PublishHost& host, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , services_(services)
    , host_(host) {
    setWindowTitle(QStringLiteral("Uploading your photos"));
    setObjectName(QStringLiteral("frmUpload"));

    txtUserName = new QLineEdit;
    txtPassword = new QLineEdit;
    txtPassword->setEchoMode(QLineEdit::Password);
    txtPassword->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    auto* lblUserName = new QLabel(QStringLiteral("User Name"));
    auto* lblPassword = new QLabel(QStringLiteral("Password"));
    lblUserName->setBuddy(txtUserName);
    lblPassword->setBuddy(txtPassword);
    txtUserName->setAccessibleName(lblUserName->text());
    txtPassword->setAccessibleName(lblPassword->text());
    auto* account = new QGridLayout;
    account->addWidget(lblUserName, 0, 0);
    account->addWidget(txtUserName, 0, 1);
    account->addWidget(lblPassword, 1, 0);
    account->addWidget(txtPassword, 1, 1);
    account->setColumnStretch(1, 1);

    // The progress area, with the reminder frame lying over it when shown.
    auto* progressArea = new QWidget;
    auto* progress = new QVBoxLayout(progressArea);
    progress->setContentsMargins(0, 0, 0, 0);
    ctlProgressFile = new QProgressBar;
    ctlProgressAll = new QProgressBar;
    for (QProgressBar* bar : {ctlProgressFile, ctlProgressAll}) {
        bar->setRange(0, 100);
        bar->setTextVisible(false);
        bar->setFixedHeight(17);
    }
    auto* lblFile = new QLabel(QStringLiteral("Current File"));
    auto* lblAll = new QLabel(QStringLiteral("Total"));
    ctlProgressFile->setAccessibleName(lblFile->text());
    ctlProgressAll->setAccessibleName(lblAll->text());
    progress->addWidget(lblFile);
    progress->addWidget(ctlProgressFile);
    progress->addSpacing(6);
    progress->addWidget(lblAll);
    progress->addWidget(ctlProgressAll);
    progress->addStretch(1);

    // It fills its own background so that, lying over the progress bars, it hides them completely
    // instead of showing through.
    frmReminder = new QWidget;
    frmReminder->setObjectName(QStringLiteral("frmReminder"));
    frmReminder->setAutoFillBackground(true);
    auto* reminder = new QVBoxLayout(frmReminder);
    reminder->setContentsMargins(0, 0, 0, 0);
    reminder->addWidget(centredLabel(QStringLiteral("Enter your username and password"), true));
    reminder->addWidget(
        centredLabel(QStringLiteral("If you don't have one and you want to put your 360 Virtual "
                                    "Tours and Zoom Photo Galleries on the Internet, then")));
    cmdSubscribe = new QPushButton(QStringLiteral("Click Here to Subscribe"));
    cmdSubscribe->setAutoDefault(false);
    reminder->addWidget(cmdSubscribe, 0, Qt::AlignHCenter);

    auto* middle = new QGridLayout;
    middle->addWidget(progressArea, 0, 0);
    // Both go into the same cell; the reminder is added later, so it is drawn over the progress
    // area.
    middle->addWidget(frmReminder, 0, 0);

    cmdCancel = pictureButton(QStringLiteral("&Cancel"), CancelPicture(32));
    cmdOK = pictureButton(QStringLiteral("&Upload"), UploadPicture(32));
    cmdOK->setToolTip(QStringLiteral("Click here to begin sending your Photos to the Internet"));
    cmdOK->setDefault(true);
    cmdCancel->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    // The stretch factors split spare width between the two buttons in the ratio 89 to 137.
    buttons->addWidget(cmdCancel, 89);
    buttons->addWidget(cmdOK, 137);

    // Never shown: the settings choose the host, not the user.
    cboServer = new QComboBox(this);
    cboServer->setEditable(false);
    cboServer->setAccessibleName(QStringLiteral("Server"));
    cboServer->hide();

    ctlStatusBar = new QStatusBar;
    ctlStatusBar->setSizeGripEnabled(false);
    statusPanel_ = new QLabel;
    statusPanel_->setTextFormat(Qt::PlainText);
    ctlStatusBar->addWidget(statusPanel_, 1);

    auto* content = new QVBoxLayout;
    content->setContentsMargins(8, 8, 8, 0);
    content->addLayout(account);
    content->addSpacing(4);
    content->addLayout(middle, 1);
    content->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addLayout(content, 1);
    layout->addWidget(ctlStatusBar);

    connect(txtUserName, &QLineEdit::textChanged, this, &frmUpload::frmUpload_UpdateButtons);
    connect(txtPassword, &QLineEdit::textChanged, this, &frmUpload::frmUpload_UpdateButtons);
    connect(cmdOK, &QPushButton::clicked, this, &frmUpload::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmUpload::cmdCancel_Click);
    connect(cmdSubscribe, &QPushButton::clicked, this, &frmUpload::cmdSubscribe_Click);

    // 3525 x 3270 twips, larger where the system font or the title needs it.
    const int width = std::max({235, sizeHint().width(), titleWidth(*this)});
    // Word-wrapped labels make the height depend on the width, so it is measured at the width just
    // chosen.
    const int height =
        layout->hasHeightForWidth() ? layout->totalHeightForWidth(width) : sizeHint().height();
    setFixedSize(width, std::max(218, height));
}

frmUpload::~frmUpload() = default;

QString frmUpload::StatusText() const {
    return statusPanel_->text();
}

void frmUpload::status(const QString& text) {
    statusPanel_->setText(text);
}

void frmUpload::critical(const QString& text) {
    services_.prompts.message(
        {text, App_Title, platform::Icon::Critical, platform::Buttons::Ok, platform::Answer::Ok});
}

// The flag is reset first so the result reports only this call's run, even when loading or showing
// throws.
bool frmUpload::Upload(clsWizard& project) {
    confirmed_ = false;
    try {
        project_ = &project;
        // After Cancel the window is unloaded and must be loaded again; after a run endRun has
        // already reloaded it.
        if (!loaded_)
            Form_Load();
        exec();
    } catch (const std::exception& e) {
        modCommon_ShowError(services_.prompts, QStringLiteral("Upload: Upload"), e);
    }
    // Cleared after the window closes, so a later doUpload without Upload does nothing.
    project_ = nullptr;
    return confirmed_;
}

void frmUpload::resetControls() {
    // The blockers keep clearing the boxes from calling frmUpload_UpdateButtons; the Upload
    // button's state is left to the load steps.
    const QSignalBlocker blockUser(txtUserName);
    const QSignalBlocker blockPassword(txtPassword);
    for (QWidget* w : std::initializer_list<QWidget*>{txtUserName, txtPassword, cboServer, cmdOK,
                                                      cmdCancel, cmdSubscribe})
        w->setEnabled(true);
    txtUserName->clear();
    txtPassword->clear();
    txtUserName->setToolTip(kUserNameTip);
    txtPassword->setToolTip(kPasswordTip);
    cboServer->clear();
    frmReminder->hide();
    ctlProgressFile->setValue(0);
    ctlProgressAll->setRange(0, 100);
    ctlProgressAll->setValue(0);
    status(QString());
}

void frmUpload::Form_Load() {
    // Starting from reset controls keeps a reload from inheriting text or server rows from the
    // last load.
    resetControls();
    loaded_ = true;
    try {
        txtUserName->setToolTip(QString(kUserNameTip).replace(QStringLiteral("%APP%"), App_Title));
        txtPassword->setToolTip(QString(kPasswordTip).replace(QStringLiteral("%APP%"), App_Title));

        // A new request object on each load; SetEvents routes its transfer callbacks to this
        // window's Transfer methods.
        objRequest_ = std::make_unique<platform::HttpRequest>();
        objRequest_->SetEvents(this);

        platform::SettingsStore& settings = services_.settings;
        txtUserName->setText(
            modRegistry_ReadValue(settings, modRegistry_PelorixKey, QStringLiteral("UserName"))
                .toString());
        txtPassword->setText(
            modRegistry_ReadValue(settings, modRegistry_PelorixKey, QStringLiteral("Password"))
                .toString());

        const QString defaultServer =
            modRegistry_ReadValue(settings, modRegistry_PelorixKey, QStringLiteral("DefaultServer"))
                .toString();
        QStringList rows;
        for (const modRegistry_StringValue& row :
             modRegistry_ListStringValues(settings, modRegistry_ServersKey))
            rows << row.data;
        // When the default server cannot be selected, the list is still filled, but the throw
        // skips the reminder and the button update below and shows the "Upload: Load" box.
        const UploadServerList list = frmUpload_ServerList(rows, defaultServer);
        if (!list.hosts.isEmpty()) {
            cboServer->clear();
            cboServer->addItems(list.hosts);
            cboServer->setCurrentIndex(list.selected);
            if (list.selectFailed)
                throw platform::Error(QStringLiteral("cboServer"),
                                      QStringLiteral("Invalid property value"));
        }

        if (txtUserName->text().isEmpty() || txtPassword->text().isEmpty())
            frmReminder->show();
        frmUpload_UpdateButtons();
    } catch (const std::exception& e) {
        modCommon_ShowError(services_.prompts, QStringLiteral("Upload: Load"), e);
    }
}

void frmUpload::Form_Unload() {
    objRequest_.reset();
    loaded_ = false;
}

void frmUpload::frmUpload_UpdateButtons() {
    cmdOK->setEnabled(!txtUserName->text().isEmpty() && !txtPassword->text().isEmpty());
}

void frmUpload::cmdOK_Click() {
    // A second start while a run is under way is ignored, since events are processed inside
    // transfers.
    if (inProgress_)
        return;
    frmReminder->hide();
    cmdCancel->setEnabled(true);
    // Only Cancel stays usable during a run.
    for (QWidget* w : std::initializer_list<QWidget*>{cmdOK, txtUserName, txtPassword, cboServer})
        w->setEnabled(false);
    stop_ = false;
    doUpload();
}

void frmUpload::cmdCancel_Click() {
    // Outside a run this closes at once; during a run the flag is read by TransferProgress and
    // after each gallery.
    stop_ = true;
    if (!inProgress_)
        closeAndUnload();
}

void frmUpload::cmdSubscribe_Click() {
    QDesktopServices::openUrl(QUrl(clsWizard::ProgrammerURL));
}

void frmUpload::closeAndUnload() {
    // done comes before unloading, so the request object is released only after the dialog has
    // stopped.
    done(QDialog::Rejected);
    Form_Unload();
}

void frmUpload::closeEvent(QCloseEvent* event) {
    // The frame has no close box; a close from the window manager counts as Cancel. During a
    // run the window and its request object are still needed: Cancel ends the transfer, and
    // the end of the run closes the window.
    event->ignore();
    // The close is always refused here; only a visible window treats it as Cancel, and a hidden
    // one ignores it.
    if (isVisible())
        cmdCancel_Click();
}

void frmUpload::keyPressEvent(QKeyEvent* event) {
    // Swallowing Escape keeps QDialog from calling reject and closing the window behind the run's
    // back.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmUpload::doUpload() {
    // There is nothing to do when the window was not opened through Upload, or when the load
    // failed before making a request object.
    if (!project_ || !objRequest_)
        return;
    inProgress_ = true;
    transferCancelled_ = false;
    try {
        clsWizard& project = *project_;
        QString uploadId = project.UploadID();
        const int size = project.Footprint();
        const QString manifest = project.XML(true);
        // Each request goes to the hidden combo's current text, which is empty when no server list
        // was read; status messages go to the status panel.
        UploadConnection connection{*objRequest_, services_.prompts, services_.settings,
                                    cboServer->currentText(),
                                    [this](const QString& text) { status(text); }};
        QString userId;
        // The log-in fills userId and may change uploadId. A failed log-in shows a box here only
        // when Cancel ended its transfer.
        if (frmUpload_Login(connection, {txtUserName->text(), txtPassword->text()}, userId,
                            uploadId, size, manifest)) {
            // The upload ID is stored in the project before any gallery is sent, and uploadNumber
            // reads it back from there.
            project.UploadID(uploadId);
            sendAndNotify(connection, userId);
        } else if (transferCancelled_) {
            critical(kCancelled);
        }
    } catch (const std::exception&) {
        // An unexpected failure ends the run at once, without a message of its own.
    }
    // This runs after success, failure, cancellation or an exception, so the window always closes
    // and is reloaded.
    endRun();
}

void frmUpload::sendAndNotify(UploadConnection& connection, const QString& userId) {
    clsWizard& project = *project_;
    clsWizLocation& location = *project.Location(1);
    const int count = location.gallery(0).count();
    // A bar needs a range; a location without galleries never gets this far (not ready).
    ctlProgressAll->setRange(0, std::max(1, count));
    ctlProgressAll->setValue(0);
    // This parses the project's upload ID again on each call. A non-numeric ID throws, and
    // doUpload's catch ends the run without a box.
    const auto uploadNumber = [&project] {
        const std::optional<qint32> id = frmUpload_UploadIdNumber(project.UploadID());
        if (!id)
            throw platform::Error(QStringLiteral("frmUpload"), QStringLiteral("Type mismatch"));
        return *id;
    };
    for (int b = 1; b <= count; ++b) {
        const std::shared_ptr<clsWizGallery> gallery = location.gallery(b).get();
        // Galleries already marked are skipped, so a run after a failure sends only the rest.
        if (!gallery->Uploaded()) {
            // The result is stored as the gallery's mark before it is checked, so a failed gallery
            // stays unmarked for the next run.
            gallery->Uploaded(frmUpload_SendGallery(connection, userId, uploadNumber(),
                                                    modOvoCreator_CleanName(gallery->Name()),
                                                    gallery->Source(), gallery->GalType()));
            if (!gallery->Uploaded()) {
                critical(transferCancelled_ ? kCancelled : kNotUploaded);
                return;
            }
        } else {
            status(QStringLiteral("Skipping Image..."));
            // Skipped galleries involve no transfer, so events are pumped here to let a Cancel
            // click be seen.
            QCoreApplication::processEvents();
        }
        // This is checked after the gallery's transfer has finished, so a gallery just sent stays
        // marked when Cancel ends the run here.
        if (stop_) {
            critical(kCancelled);
            return;
        }
        // With 3 galleries the bar ends at 3 of 3.
        ctlProgressAll->setValue(b);
    }

    // The server is notified only after every gallery has been sent or skipped.
    if (!frmUpload_Notify(connection, uploadNumber())) {
        critical(transferCancelled_ ? kCancelled : kNotUploaded);
        return;
    }
    status(QStringLiteral("Done."));
    services_.prompts.message(
        {QStringLiteral("All photos have been successfully uploaded.\r\nYour Photo Display "
                        "Reference Number will be emailed to your shortly."),
         App_Title, platform::Icon::Information, platform::Buttons::Ok, platform::Answer::Ok});
    host_.ClickToolbar(4);
    // The account is written only after a fully confirmed run, so a failed attempt does not
    // replace the stored one.
    modRegistry_WriteValue(services_.settings, modRegistry_PelorixKey, QStringLiteral("UserName"),
                           txtUserName->text(), 1);
    modRegistry_WriteValue(services_.settings, modRegistry_PelorixKey, QStringLiteral("Password"),
                           txtPassword->text(), 1);
    confirmed_ = true;
}

void frmUpload::endRun() {
    // The dialog is always closed with Accepted; Upload returns confirmed_, not the dialog result.
    done(QDialog::Accepted);
    Form_Unload();
    // Reloading reads the account back from the settings; the enabling below comes after it and
    // overrides what the load set.
    Form_Load();
    for (QWidget* w : std::initializer_list<QWidget*>{txtUserName, txtPassword, cboServer, cmdOK,
                                                      cmdCancel, cmdSubscribe})
        w->setEnabled(true);
    // Set true between runs; cmdOK_Click clears it before the next run starts.
    stop_ = true;
    inProgress_ = false;
}

void frmUpload::TransferStart() {
    // This clears any earlier cancel so that each transfer starts unmarked.
    transferCancelled_ = false;
    ctlProgressFile->setValue(0);
    QCoreApplication::processEvents();
}

void frmUpload::TransferProgress(const platform::HttpProgress& progress, bool& cancel) {
    // The guard avoids dividing by zero when the total is unknown; for example, 512 of 2048 bytes
    // gives 25.
    if (progress.fileTotalBytes > 0)
        ctlProgressFile->setValue(
            static_cast<int>(progress.fileBytes * 100 / progress.fileTotalBytes));
    // Pumping events lets a Cancel or close click run now, which sets stop_.
    QCoreApplication::processEvents();
    // A Cancel (or a close) just handled ends the transfer now, not after it.
    if (stop_)
        cancel = transferCancelled_ = true;
}

void frmUpload::TransferComplete() {
    ctlProgressFile->setValue(100);
    QCoreApplication::processEvents();
}

void frmUpload::TransferError(const QString& description) {
    // The user's own Cancel is no connection error; the run says it was cancelled.
    if (transferCancelled_)
        return;
    critical(QStringLiteral("There was an error connecting to the internet.\r\nPleae check you "
                            "are connected to the internet and try again\r\n") +
             description);
}
