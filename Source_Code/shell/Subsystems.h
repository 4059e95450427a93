#pragma once

#include "photos/PhotoWindows.h"
#include "publish/PublishWindows.h"

class frmMain;
namespace platform {
class Help;
} // namespace platform

// The windows the shell starts. The photos and publish libraries declare theirs; a slot left
// null means that window is not part of this build, and the command that would open it does
// nothing.

// The creation wizard: opens the wizard window as a child of the main window (starting it
// over when it is open already).
class WizardStarter {
public:
    virtual ~WizardStarter() = default;
    virtual void Start(frmMain& main) = 0;
};

struct Subsystems {
    WizardStarter* wizard = nullptr;
    PhotoChooser* chooser = nullptr;
    Joiner* joiner = nullptr;
    TourPreviewer* preview = nullptr;
    UploadWindow* upload = nullptr;
    UpdateWindow* update = nullptr;
    platform::Help* help = nullptr;
};
