/*
 * Keeps one frmCompress chooser between calls, and deletes it once a call leaves it closed.
 */
#include "photos/ChooseImages.h"

#include "photos/PhotosHost.h"
#include "photos/frmCompress.h"

ChooseImages::ChooseImages(platform::Services& services, PhotosHost& host)
    : services_(services)
    , host_(host) {}

ChooseImages::~ChooseImages() {
    delete window_.data();
}

bool ChooseImages::makeGallery(clsWizGallery& aGallery) {
    if (!window_)
        window_ = new frmCompress(services_, host_, host_.OwnerWindow());
    // This QPointer copy becomes null if the window is destroyed during makeGallery, so a window
    // that is already gone is never deleted a second time.
    const QPointer<frmCompress> window = window_;
    const bool ok = window->makeGallery(aGallery);
    if (window && window->Closed())
        delete window.data();
    return ok;
}
