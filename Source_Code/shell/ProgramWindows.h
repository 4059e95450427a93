#pragma once

#include "photos/ChooseImages.h"
#include "photos/TourPreview.h"
#include "photos/frmStitchJoiner.h"
#include "publish/OnlineUpdate.h"
#include "publish/UploadStarter.h"
#include "shell/ShellHost.h"
#include "shell/frmWizard.h"

struct ShellContext;

// The windows around the shell as the program runs them: the wizard, the photo chooser, the
// joiner, the tour preview, the upload and the online update, each put in its slot of the
// context's Subsystems and reaching the main window through one ShellHost; and the context's
// makers of the project windows and of their zoom views. The help viewer is the caller's.
// `context`, with its services and subsystems, must outlive it; the main window must not.
struct ProgramWindows {
    explicit ProgramWindows(ShellContext& context);
    ProgramWindows(const ProgramWindows&) = delete;
    ProgramWindows& operator=(const ProgramWindows&) = delete;

    ShellHost host;
    frmWizardStarter wizard;
    TourPreview preview;
    OnlineUpdate update;
    ChooseImages chooser;
    frmStitchJoiner joiner;
    UploadStarter upload;
};
