/*
 * Creates the upload window on the first Upload and reuses it afterwards. The QPointer reports
 * null once the owner window has deleted it.
 */
#include "publish/UploadStarter.h"

#include "publish/PublishHost.h"
#include "publish/frmUpload.h"

UploadStarter::UploadStarter(platform::Services& services, PublishHost& host)
    : services_(services)
    , host_(host) {}

UploadStarter::~UploadStarter() {
    // The pointer is null when the owner window already deleted the upload window, and delete then
    // does nothing.
    delete window_.data();
}

bool UploadStarter::Upload(clsWizard& project) {
    if (!window_)
        window_ = new frmUpload(services_, host_, host_.OwnerWindow());
    return window_->Upload(project);
}

frmUpload* UploadStarter::Window() const {
    return window_;
}
