/*
 * Builds the Options dialog's three tabs (General, Compression, Account) and moves values between
 * their controls and an OptionsValues record. The caller fills the controls with SetValues, shows
 * the dialog, checks OK and reads the edited values back with Values. OK and Cancel only set that
 * flag and close the dialog. The "..." buttons beside the folder and program boxes all share the
 * CommonDialog given to the constructor, setting its extension, filter and title before each
 * showing.
 */
#include "shell/frmOptions.h"

#include "shell/CommonDialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Only a value of 2 makes the box tristate and shows it grey (partially checked). Any other value
// leaves a two-state box, so the user's clicks toggle only between checked (1) and unchecked (any
// other value).
void setCheck(QCheckBox* box, int value) {
    box->setTristate(value == 2);
    box->setCheckState(value == 2   ? Qt::PartiallyChecked
                       : value == 1 ? Qt::Checked
                                    : Qt::Unchecked);
}

// Reverses setCheck, so a 2 read in comes back as 2 until the user clicks the box. An unknown
// value read in, such as 5, comes back as 0.
int checkValue(const QCheckBox* box) {
    switch (box->checkState()) {
    case Qt::Checked:
        return 1;
    case Qt::PartiallyChecked:
        return 2;
    default:
        return 0;
    }
}

} // namespace

frmOptions::frmOptions(CommonDialog& ctlDialog, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , ctlDialog_(ctlDialog) {
    setWindowTitle(QStringLiteral("Options"));

    ctlTabs = new QTabWidget(this);

    frmGeneral = new QWidget;
    frmGeneral->setObjectName(QStringLiteral("frmGeneral"));
    auto* general = new QGridLayout(frmGeneral);
    chkDisplayWizard =
        new QCheckBox(QStringLiteral("Display Wizard When Starting Pelorix Roamcraft"));
    chkHidePreview = new QCheckBox(QStringLiteral("Hide preview box when selecting images"));
    general->addWidget(chkDisplayWizard, 0, 0, 1, 2);
    general->addWidget(chkHidePreview, 1, 0, 1, 2);
    // Each folder takes two grid rows: the label goes on row 2+2i, and the box with its button on
    // row 3+2i. That gives rows 2–3 for the save folder and 4–5 for the image folder. The lambda
    // captures i by value, so each button passes its own index.
    const char* locationLabels[] = {"Default Save Dir", "Default Image Dir"};
    for (int i = 0; i < 2; ++i) {
        general->addWidget(new QLabel(QString::fromLatin1(locationLabels[i])), 2 + 2 * i, 0, 1, 2);
        txtLocation[static_cast<std::size_t>(i)] = new QLineEdit;
        auto* pick = new QPushButton(QStringLiteral("..."));
        pick->setObjectName(QStringLiteral("cmdSelectLocation%1").arg(i));
        pick->setFixedWidth(28);
        general->addWidget(txtLocation[static_cast<std::size_t>(i)], 3 + 2 * i, 0);
        general->addWidget(pick, 3 + 2 * i, 1);
        connect(pick, &QPushButton::clicked, this, [this, i] { cmdSelectLocation_Click(i); });
    }
    ctlTabs->addTab(frmGeneral, QStringLiteral("General"));

    frmCompressionProgram = new QWidget;
    frmCompressionProgram->setObjectName(QStringLiteral("frmCompressionProgram"));
    auto* compression = new QGridLayout(frmCompressionProgram);
    // Only slots 0 and 2 of txtProgram get a box; slot 1 stays null. The button names and click
    // indices follow the slot number, not the row.
    const std::pair<int, const char*> programs[] = {{0, "ECW Compressor"}, {2, "PT Optimiser"}};
    int row = 0;
    for (const auto& [index, label] : programs) {
        compression->addWidget(new QLabel(QString::fromLatin1(label)), row++, 0, 1, 2);
        txtProgram[static_cast<std::size_t>(index)] = new QLineEdit;
        auto* pick = new QPushButton(QStringLiteral("..."));
        pick->setObjectName(QStringLiteral("cmdSelectProgram%1").arg(index));
        pick->setFixedWidth(28);
        compression->addWidget(txtProgram[static_cast<std::size_t>(index)], row, 0);
        compression->addWidget(pick, row++, 1);
        const int i = index;
        connect(pick, &QPushButton::clicked, this, [this, i] { cmdSelectProgram_Click(i); });
    }
    // The stretch row below the last program row keeps both pairs at the top of the tab.
    compression->setRowStretch(row, 1);
    ctlTabs->addTab(frmCompressionProgram, QStringLiteral("Compression"));

    frmLoginDetails = new QWidget;
    frmLoginDetails->setObjectName(QStringLiteral("frmLoginDetails"));
    auto* login = new QGridLayout(frmLoginDetails);
    txtUserName = new QLineEdit;
    txtPassword = new QLineEdit;
    txtPassword->setEchoMode(QLineEdit::Password);
    login->addWidget(new QLabel(QStringLiteral("User Name")), 0, 0);
    login->addWidget(txtUserName, 0, 1);
    login->addWidget(new QLabel(QStringLiteral("Password")), 1, 0);
    login->addWidget(txtPassword, 1, 1);
    login->setRowStretch(2, 1);
    ctlTabs->addTab(frmLoginDetails, QStringLiteral("Account"));
    ctlTabs->setCurrentIndex(0);

    cmdOK = new QPushButton(QStringLiteral("&OK"));
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"));
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &frmOptions::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmOptions::cmdCancel_Click);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(ctlTabs, 1);
    layout->addLayout(buttons);
    for (QLayout* page : {static_cast<QLayout*>(general), static_cast<QLayout*>(compression),
                          static_cast<QLayout*>(login)})
        page->setContentsMargins(6, 6, 6, 6);
    // 5175 x 3810 twips, wider when the system font needs it for the check boxes' texts.
    setFixedSize(std::max(345, sizeHint().width()), 254);
}

// DefaultServer has no control. It is only held here and handed back unchanged by Values.
void frmOptions::SetValues(const OptionsValues& v) {
    txtUserName->setText(v.UserName);
    txtPassword->setText(v.Password);
    txtProgram[0]->setText(v.Program);
    txtProgram[2]->setText(v.Program2);
    txtLocation[0]->setText(v.SaveDir);
    txtLocation[1]->setText(v.ImageDir);
    DefaultServer = v.DefaultServer;
    setCheck(chkDisplayWizard, v.ShowWizardAtStartup);
    setCheck(chkHidePreview, v.HidePreview);
}

// The record is built fresh from the controls, so after Cancel it still holds whatever the user
// typed. The caller must check OK before using it.
OptionsValues frmOptions::Values() const {
    OptionsValues v;
    v.UserName = txtUserName->text();
    v.Password = txtPassword->text();
    v.Program = txtProgram[0]->text();
    v.Program2 = txtProgram[2]->text();
    v.SaveDir = txtLocation[0]->text();
    v.ImageDir = txtLocation[1]->text();
    v.DefaultServer = DefaultServer;
    v.ShowWizardAtStartup = checkValue(chkDisplayWizard);
    v.HidePreview = checkValue(chkHidePreview);
    return v;
}

// OK is set before done() so the flag is already true when exec() returns to the caller.
void frmOptions::cmdOK_Click() {
    OK = true;
    hide();
    done(Accepted);
}

void frmOptions::cmdCancel_Click() {
    OK = false;
    hide();
    done(Rejected);
}

// A save dialog stands in for a folder picker: only the chosen name up to and including its last
// '/' is kept. For example, "/home/u/tours/a.ovo" becomes "/home/u/tours/". A name with no '/'
// gives left(0), an empty box. An empty FileName leaves the box as it was. DefaultExt is cleared
// because a program pick leaves it set to "exe".
void frmOptions::cmdSelectLocation_Click(int index) {
    ctlDialog_.DefaultExt.clear();
    ctlDialog_.Filter = QStringLiteral("All Files (*.*)|*.*");
    ctlDialog_.DialogTitle = index == 0 ? QStringLiteral("Select Save Directory")
                                        : QStringLiteral("Select Image Directory");
    ctlDialog_.ShowSave();
    const QString chosen = ctlDialog_.FileName;
    if (chosen.isEmpty())
        return;
    txtLocation.at(static_cast<std::size_t>(index))
        ->setText(chosen.left(chosen.lastIndexOf(QLatin1Char('/')) + 1));
}

// The box gets the full chosen path. Any index other than 0 gets the optimiser's title.
void frmOptions::cmdSelectProgram_Click(int index) {
    ctlDialog_.DefaultExt = QStringLiteral("exe");
    ctlDialog_.Filter = QStringLiteral("Executable (*.exe)|*.exe");
    ctlDialog_.DialogTitle = index == 0 ? QStringLiteral("Select Compression Program")
                                        : QStringLiteral("Select PT Optimiser Program");
    ctlDialog_.ShowOpen();
    if (!ctlDialog_.FileName.isEmpty())
        txtProgram.at(static_cast<std::size_t>(index))->setText(ctlDialog_.FileName);
}
