/*
 * Shows an exclamation box when the settings store gives a reason it cannot save. The box names
 * the user database path with native separators, gives the reason, and names the program title.
 */
#include "model/modRegistry_UnsavedSettings.h"

#include "model/wizStrings.h"
#include "platform/Prompts.h"
#include "platform/SettingsStore.h"

#include <QDir>

void modRegistry_ReportUnsavedSettings(platform::SettingsStore& settings,
                                       platform::Prompts& prompts) {
    // An empty cannotSave() reason means the settings can be saved.
    if (settings.cannotSave().isEmpty())
        return;
    platform::Message m;
    m.text = QStringLiteral("Your settings cannot be saved in %1: %2.\n\nChanges you make in "
                            "Options last only until %3 is closed.")
                 .arg(QDir::toNativeSeparators(settings.userDatabase()), settings.cannotSave(),
                      App_Title);
    m.title = App_Title;
    m.icon = platform::Icon::Exclamation;
    m.buttons = platform::Buttons::Ok;
    m.defaultButton = platform::Answer::Ok;
    prompts.message(m);
}
