#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

// What became of a new version's download, or of its check before the start.
struct UpgradeDownload {
    enum class Outcome {
        // Both files are in the update folder and the signature covers them.
        Ready,
        // A transfer failed: nothing or not all of the version arrived.
        Failed,
        // The files arrived, but the signature does not cover them for this version.
        Refused,
    };
    Outcome outcome = Outcome::Failed;
    // Why it failed or was refused, one sentence for a person; empty when ready.
    QString reason;

    bool ready() const { return outcome == Outcome::Ready; }
};

// Fetches the file `name` of the new version's folder on the server into the file of that name
// in the update folder, at most `maxBytes` bytes (more fails it). Nothing when the whole file
// arrived; else why it did not.
using UpgradeFetch = std::function<std::optional<QString>(const QString& name, qint64 maxBytes)>;

inline const QString UpgradeInstallerName = QStringLiteral("installer.exe");
inline const QString UpgradeDataName = QStringLiteral("data.upd");

// Downloads `version` into `folder` (ending in "/") through `fetch`, so that nothing unsigned
// is fetched beyond the installer: the files that an earlier try left are removed; the
// installer is fetched (at most `maxBytes`) and its signature for `version` checked against
// `trustedKeys`, which names the data file's hash and size; only then is the data file fetched,
// at most its signed size (and `maxBytes`), and held to the signed hash.
UpgradeDownload frmUpdate_Download(const QString& folder, const QString& version,
                                   const std::vector<QByteArray>& trustedKeys, qint64 maxBytes,
                                   const UpgradeFetch& fetch);

// The check again just before the installer starts: both files in `folder` as signed for
// `version`. Ready or Refused.
UpgradeDownload frmUpdate_CheckDownloaded(const QString& folder, const QString& version,
                                          const std::vector<QByteArray>& trustedKeys);
