#pragma once

#include "publish/PublishWindows.h"

#include <QDate>
#include <QPointer>
#include <functional>

class PublishHost;
class frmUpdate;
namespace platform {
struct Services;
}

// The online update as the main window calls it: Check loads frmUpdate over the host's owner
// window when it is not open (a closed window is gone, so the next Check starts on page 0) and
// calls its Check.
class OnlineUpdate : public UpdateWindow {
public:
    OnlineUpdate(platform::Services& services, PublishHost& host, std::function<QDate()> today)
        : services_(services)
        , host_(host)
        , today_(std::move(today)) {}
    ~OnlineUpdate() override;

    void Check() override;

    // The open window; null when there is none.
    frmUpdate* window() const;

private:
    platform::Services& services_;
    PublishHost& host_;
    std::function<QDate()> today_;
    QPointer<frmUpdate> window_;
};
