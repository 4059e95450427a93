#pragma once

#include <QString>

class clsWizard;
class clsWizGallery;
namespace platform {
class Help;
class ImgX;
} // namespace platform

// The windows of other subsystems that the shell starts. Each is implemented where its window
// lives; a slot left null means that window is not part of this build, and the command that
// would open it does nothing.

// The creation wizard: opens the wizard window as a child of the main window.
class WizardStarter {
public:
    virtual ~WizardStarter() = default;
    virtual void Start() = 0;
};

// The photo chooser: lets the user pick the gallery's photos, modal. True on OK (the gallery
// was filled), false on Cancel (the gallery is unchanged).
class PhotoChooser {
public:
    virtual ~PhotoChooser() = default;
    virtual bool makeGallery(clsWizGallery& gallery) = 0;
};

// The joiner: joins a tour's photos into its panorama, modal.
class Joiner {
public:
    virtual ~Joiner() = default;
    virtual bool StitchImages(clsWizGallery& gallery) = 0;
};

// The tour preview: watermarks the panorama (an imaging object holding it) and shows the demo
// page for the tour's angle.
class TourPreviewer {
public:
    virtual ~TourPreviewer() = default;
    virtual void PreviewTour(platform::ImgX& panorama, int degrees) = 0;
};

// The upload window, modal; saves the project again through the main window after a good
// upload.
class UploadWindow {
public:
    virtual ~UploadWindow() = default;
    virtual bool Upload(clsWizard& project) = 0;
};

// The online update window, modeless, on its first page; records today's date as it opens.
class UpdateWindow {
public:
    virtual ~UpdateWindow() = default;
    virtual void Check() = 0;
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
