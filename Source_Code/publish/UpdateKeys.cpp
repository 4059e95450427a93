#include "publish/UpdateKeys.h"

#include "model/modRegistry.h"
#include "platform/SettingsStore.h"
#include "platform/UpdateSignature.h"

std::vector<QByteArray> UpdateTrustedKeys(platform::SettingsStore& settings) {
    std::vector<QByteArray> keys =
        platform::UpdateSignature::publicKeysFromList(QStringLiteral(ROAMCRAFT_UPDATE_PUBLIC_KEYS));
    platform::SettingsStore::Value value;
    const auto key = settings.openKey(modRegistry_PelorixKey);
    if (key &&
        key->queryMachineValue(QStringLiteral("UpdatePublicKeys"), value) ==
            platform::SettingsStatus::Success &&
        value.type == platform::ValueType::String) {
        QByteArray text = value.data;
        if (text.endsWith('\0'))
            text.chop(1);
        for (QByteArray& k : platform::UpdateSignature::publicKeysFromList(QString::fromUtf8(text)))
            keys.push_back(std::move(k));
    }
    return keys;
}
