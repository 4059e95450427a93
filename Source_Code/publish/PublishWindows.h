#pragma once

class clsWizard;

// The windows of the publish library as the project window and the main window see them.

// The upload window, modal: uploads the project and, after a good upload, has the main window
// save it again. Returns when the window has closed.
class UploadWindow {
public:
    virtual ~UploadWindow();
    virtual bool Upload(clsWizard& project) = 0;
};

// The online update window, modeless, on its first page; records today's date as it opens.
class UpdateWindow {
public:
    virtual ~UpdateWindow();
    virtual void Check() = 0;
};
