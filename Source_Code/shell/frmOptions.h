#pragma once

#include "shell/OptionsValues.h"

#include <QDialog>
#include <array>

class CommonDialog;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;

// The Options dialog: collects values; reading and writing the settings is the driver's
// (modOvoCreator_ShowOptions).
class frmOptions : public QDialog {
    Q_OBJECT

public:
    frmOptions(CommonDialog& ctlDialog, QWidget* parent = nullptr);

    // True once closed with OK, false after Cancel (and before either).
    bool OK = false;
    QString DefaultServer;

    void SetValues(const OptionsValues& values);
    OptionsValues Values() const;

    void cmdOK_Click();
    void cmdCancel_Click();
    // Index 0 "Select Save Directory", 1 "Select Image Directory": the folder of the chosen
    // file name, with its trailing separator; Cancel keeps the box.
    void cmdSelectLocation_Click(int index);
    // Index 0 "Select Compression Program", 2 "Select PT Optimiser Program": the full path.
    void cmdSelectProgram_Click(int index);

    QTabWidget* ctlTabs = nullptr;
    QWidget* frmGeneral = nullptr;
    QWidget* frmCompressionProgram = nullptr;
    QWidget* frmLoginDetails = nullptr;
    QCheckBox* chkDisplayWizard = nullptr;
    QCheckBox* chkHidePreview = nullptr;
    std::array<QLineEdit*, 2> txtLocation{};
    std::array<QLineEdit*, 3> txtProgram{}; // indices 0 and 2
    QLineEdit* txtUserName = nullptr;
    QLineEdit* txtPassword = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    CommonDialog& ctlDialog_;
};
