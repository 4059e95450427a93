/*
 * Reads TourPassPhrase from the machine layer only, through modRegistry_ReadMachineText. Any empty
 * result, whether from a missing key, a missing value, another type or a zero-length string,
 * becomes a platform::Error that names the setting.
 */
#include "model/modRegistry_TourPassPhrase.h"

#include "model/modRegistry.h"
#include "platform/Error.h"

QString modRegistry_TourPassPhrase(platform::SettingsStore& settings) {
    const QString phrase = modRegistry_ReadMachineText(settings, modRegistry_PelorixKey,
                                                       QStringLiteral("TourPassPhrase"));
    if (phrase.isEmpty())
        throw platform::Error(QStringLiteral("Settings"),
                              QStringLiteral("The tour pass phrase (TourPassPhrase under "
                                             "SOFTWARE\\Pelorix) is not set. Please run the "
                                             "install program again."));
    return phrase;
}
