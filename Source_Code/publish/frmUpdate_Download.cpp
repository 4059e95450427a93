#include "publish/frmUpdate_Download.h"

#include "platform/UpdateSignature.h"

#include <QFile>
#include <algorithm>

namespace sig = platform::UpdateSignature;

namespace {

UpgradeDownload refused(sig::Check check) {
    return {UpgradeDownload::Outcome::Refused, sig::describe(check)};
}

} // namespace

UpgradeDownload frmUpdate_Download(const QString& folder, const QString& version,
                                   const std::vector<QByteArray>& trustedKeys, qint64 maxBytes,
                                   const UpgradeFetch& fetch) {
    // A failed transfer leaves its target as it was: a file of an earlier try must not pass
    // for this one's.
    QFile::remove(folder + UpgradeInstallerName);
    QFile::remove(folder + UpgradeDataName);

    if (const std::optional<QString> why = fetch(UpgradeInstallerName, maxBytes))
        return {UpgradeDownload::Outcome::Failed, *why};
    const sig::InstallerCheck installer =
        sig::verifyInstaller(folder + UpgradeInstallerName, version, trustedKeys);
    if (installer.check != sig::Check::Valid)
        return refused(installer.check);

    // At least one byte, as a cap of 0 is no cap: an empty data file still arrives whole.
    const qint64 dataLimit = std::clamp<qint64>(installer.data.size, 1, maxBytes);
    if (const std::optional<QString> why = fetch(UpgradeDataName, dataLimit))
        return {UpgradeDownload::Outcome::Failed, *why};
    const sig::Check data = sig::verifyData(folder + UpgradeDataName, installer.data);
    if (data != sig::Check::Valid)
        return refused(data);
    return {UpgradeDownload::Outcome::Ready, {}};
}

UpgradeDownload frmUpdate_CheckDownloaded(const QString& folder, const QString& version,
                                          const std::vector<QByteArray>& trustedKeys) {
    const sig::Check check = sig::verifyPair(folder + UpgradeInstallerName,
                                             folder + UpgradeDataName, version, trustedKeys);
    if (check != sig::Check::Valid)
        return refused(check);
    return {UpgradeDownload::Outcome::Ready, {}};
}
