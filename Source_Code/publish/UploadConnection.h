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

    // The request object emptied of its fields and files and aimed at `path` on the host; the
    // encoding and time-out are as the last request left them.
    platform::HttpRequest& prepare(const QString& path);
    // The same, multipart, with the time-out of the setting "TimeOut" in seconds (0 when
    // missing), as the gallery uploads and the notify send.
    platform::HttpRequest& prepareMultipart(const QString& path);
    // Whether the last reply contains `success` (letter case counting); any other reply is shown
    // alone in a critical box.
    bool confirmedBy(const QString& success);
};

// The account typed into the window.
struct UploadAccount {
    QString UserName;
    QString Password;
};
