#pragma once

#include "photos/PhotoWindows.h"
#include "photos/frmCompress.h"

#include <QPointer>

class PhotosHost;
namespace platform {
struct Services;
}

// The photo chooser as the program calls it: makes the chooser window (frmCompress, owned by
// the host's owner window) at the first call, keeps it while OK hides it, and lets it go once
// Cancel has closed it, so that the next call starts afresh. `services` and `host` must outlive
// it.
class ChooseImages : public PhotoChooser {
public:
    ChooseImages(platform::Services& services, PhotosHost& host);
    ~ChooseImages() override;
    ChooseImages(const ChooseImages&) = delete;
    ChooseImages& operator=(const ChooseImages&) = delete;

    bool makeGallery(clsWizGallery& aGallery) override;

    // The chooser window kept from an earlier call; null before the first call and after Cancel.
    frmCompress* window() const { return window_; }

private:
    platform::Services& services_;
    PhotosHost& host_;
    // Null as well once its owner window has gone, taking it along.
    QPointer<frmCompress> window_;
};
