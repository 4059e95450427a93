#pragma once

#include "photos/PhotoWindows.h"

#include <QPointer>

class PhotosHost;
class frmStitch;
namespace platform {
struct Services;
}

// The joiner as the project window and the wizard reach it: StitchImages hands a 360° tour
// gallery to the joiner window and returns when the window has closed. One join at a time.
class frmStitchJoiner : public Joiner {
public:
    // `previewer` may be null (Preview then shows no demo window). All must outlive the joiner.
    frmStitchJoiner(platform::Services& services, PhotosHost& host, TourPreviewer* previewer);
    ~frmStitchJoiner() override;

    // Refuses with the "already being used" box while a join runs. Otherwise has every photo
    // prepared by the panorama optimiser first when the gallery asks for it (PreProcess, with
    // the progress window), loads the joiner window with the gallery's photos and shows it
    // modally over the host's owner window until Finish or Cancel closes it. Finish makes a new
    // tour image file the gallery's Source; nothing else of the gallery changes. False in
    // every case; errors are shown ("Stitch: StitchImages") and end the join.
    bool StitchImages(clsWizGallery& aGallery) override;

    // The joiner window while a join shows it; null otherwise.
    frmStitch* Window() const;

private:
    platform::Services& services_;
    PhotosHost& host_;
    TourPreviewer* previewer_;
    QPointer<frmStitch> window_;
    // Set from the start of StitchImages to its end, the photos' preparation included: a
    // second call meanwhile is refused.
    bool stitching_ = false;
};
