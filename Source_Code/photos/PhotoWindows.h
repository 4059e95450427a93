#pragma once

class clsWizGallery;
namespace platform {
class ImgX;
}

// The windows of the photos library as their callers (the project window, the wizard, the
// main window) see them.

// The photo chooser: lets the user pick the gallery's photos, modal. True on OK (the gallery
// was filled), false on Cancel (the gallery is as it was at the call).
class PhotoChooser {
public:
    virtual ~PhotoChooser();
    virtual bool makeGallery(clsWizGallery& aGallery) = 0;
};

// The joiner: lets the user join a tour's photos into its panorama, modal. Returns when its
// window has closed; the result is false in every case.
class Joiner {
public:
    virtual ~Joiner();
    virtual bool StitchImages(clsWizGallery& aGallery) = 0;
};

// The tour preview: watermarks the panorama (an imaging object holding it, changed by the
// call) and shows the demo page for the tour's angle; returns when the demo window has closed.
class TourPreviewer {
public:
    virtual ~TourPreviewer();
    virtual void PreviewTour(platform::ImgX& picture, int degrees) = 0;
};
