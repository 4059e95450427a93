#include "model/modRegistry_TourPassPhrase.h"

#include "model/modRegistry.h"
#include "platform/Error.h"
#include "platform/SettingsStore.h"

QString modRegistry_TourPassPhrase(platform::SettingsStore& settings) {
    QString phrase;
    platform::SettingsStore::Value value;
    const auto key = settings.openKey(modRegistry_PelorixKey);
    if (key &&
        key->queryMachineValue(QStringLiteral("TourPassPhrase"), value) ==
            platform::SettingsStatus::Success &&
        value.type == platform::ValueType::String) {
        phrase = QString::fromUtf8(value.data);
        // The string value's terminating zero.
        phrase.chop(1);
    }
    if (phrase.isEmpty())
        throw platform::Error(QStringLiteral("Settings"),
                              QStringLiteral("The tour pass phrase (TourPassPhrase under "
                                             "SOFTWARE\\Pelorix) is not set. Please run the "
                                             "install program again."));
    return phrase;
}
