#pragma once

#include "photos/PhotoWindows.h"

class PhotosHost;
namespace platform {
class SettingsStore;
}

// The tour preview as the main window and the joiner call it: modOvoCreator_PreviewTour with the
// settings' InstallDir, the user's data folder for the per-user copy of the pages, and frmHelp
// over the host's owner window.
class TourPreview : public TourPreviewer {
public:
    TourPreview(platform::SettingsStore& settings, PhotosHost& host)
        : settings_(settings)
        , host_(host) {}

    void PreviewTour(platform::ImgX& picture, int degrees) override;

private:
    platform::SettingsStore& settings_;
    PhotosHost& host_;
};
