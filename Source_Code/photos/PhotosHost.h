#pragma once

#include <QString>

class QWidget;
namespace platform {
class Help;
}

// What the photos library's windows ask of the program around them. The application shell
// implements it; tests give a fake.
class PhotosHost {
public:
    virtual ~PhotosHost();
    // The photo chooser's Cancel: enables the wizard window again while the wizard runs,
    // otherwise the main window.
    virtual void EnableWizardOrMain() = 0;
    // The window that owns the modal windows of the library and that they centre on; null
    // when there is none.
    virtual QWidget* OwnerWindow() const = 0;
    // The application's help file name ("<InstallDir>Roamcraft.hlp"), empty when none is set.
    virtual QString HelpFile() const = 0;
    // The help window that shows the help file's topics; null when there is none.
    virtual platform::Help* HelpWindow() const = 0;
};
