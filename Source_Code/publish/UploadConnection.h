#pragma once

#include <QString>
#include <functional>

namespace platform {
class HttpRequest;
class Prompts;
class SettingsStore;
} // namespace platform

// What the upload's three requests use of the upload window: its request object, its prompts
// and settings, the host (the server list's current text) and the first panel of its status
// bar. The request object's events are the window's business.
struct UploadConnection {
    platform::HttpRequest& request;
    platform::Prompts& prompts;
    platform::SettingsStore& settings;
    QString host;
    std::function<void(const QString&)> status;
};

// The account typed into the window.
struct UploadAccount {
    QString UserName;
    QString Password;
};
