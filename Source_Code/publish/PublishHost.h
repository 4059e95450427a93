#pragma once

class QWidget;

// What the publish library's windows ask of the program around them. The application shell
// implements it; tests give a fake.
class PublishHost {
public:
    virtual ~PublishHost();
    // The main window's command dispatcher (4 saves the active project window).
    virtual void ClickToolbar(int lIndex) = 0;
    // The window that owns the library's windows and that they centre on; null when none.
    virtual QWidget* OwnerWindow() const = 0;
    // Ends the program at once, without asking any window about unsaved changes.
    virtual void EndProgram() = 0;
};
