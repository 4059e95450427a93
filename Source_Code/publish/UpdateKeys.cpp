/*
 * Gathers the trusted update keys: the keys built into the program come first, then any read from
 * the machine settings. Both texts go through publicKeysFromList, which drops entries that are not
 * keys.
 */
#include "publish/UpdateKeys.h"

#include "model/modRegistry.h"
#include "platform/SettingsStore.h"
#include "platform/UpdateSignature.h"

std::vector<QByteArray> UpdateTrustedKeys(platform::SettingsStore& settings) {
    std::vector<QByteArray> keys =
        platform::UpdateSignature::publicKeysFromList(QStringLiteral(ROAMCRAFT_UPDATE_PUBLIC_KEYS));
    // Only the machine-wide value is read here, so a user-level value cannot add a key.
    const QString listed = modRegistry_ReadMachineText(settings, modRegistry_PelorixKey,
                                                       QStringLiteral("UpdatePublicKeys"));
    for (QByteArray& k : platform::UpdateSignature::publicKeysFromList(listed))
        keys.push_back(std::move(k));
    return keys;
}
