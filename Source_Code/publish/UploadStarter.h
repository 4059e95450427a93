#pragma once

#include "publish/PublishWindows.h"

#include <QPointer>

class PublishHost;
class frmUpload;
namespace platform {
struct Services;
}

// The upload window as the shell's subsystems slot holds it: made on the first Upload, owned
// by the host's owner window (and centred on it), and kept from one Upload to the next, since
// the window stays prepared between runs. Services and host must outlive it.
class UploadStarter : public UploadWindow {
public:
    UploadStarter(platform::Services& services, PublishHost& host);
    ~UploadStarter() override;
    UploadStarter(const UploadStarter&) = delete;
    UploadStarter& operator=(const UploadStarter&) = delete;

    bool Upload(clsWizard& project) override;
    // The window; null before the first Upload (and after its owner window has gone).
    frmUpload* Window() const;

private:
    platform::Services& services_;
    PublishHost& host_;
    QPointer<frmUpload> window_;
};
