/*
 * Reads and writes the Options dialog's nine values under modRegistry_PelorixKey, the texts as
 * strings and the two check boxes as numbers.
 */
#include "shell/OptionsValues.h"

#include "model/modRegistry.h"

namespace {

QString text(platform::SettingsStore& settings, const char* name) {
    return modRegistry_ReadValue(settings, modRegistry_PelorixKey, QString::fromLatin1(name))
        .toString();
}

// modRegistry_ReadCheckBox gives an optional; an empty one, for a value not stored, becomes
// `missing`.
int checkBox(platform::SettingsStore& settings, const char* name, int missing) {
    return modRegistry_ReadCheckBox(settings, modRegistry_PelorixKey, QString::fromLatin1(name),
                                    QStringLiteral("frmOptions"))
        .value_or(missing);
}

} // namespace

OptionsValues OptionsValues::Read(platform::SettingsStore& settings) {
    OptionsValues v;
    v.UserName = text(settings, "UserName");
    v.Password = text(settings, "Password");
    v.Program = text(settings, "Program");
    v.Program2 = text(settings, "Program2");
    v.SaveDir = text(settings, "SaveDir");
    v.ImageDir = text(settings, "ImageDir");
    v.DefaultServer = text(settings, "DefaultServer");
    v.ShowWizardAtStartup = checkBox(settings, "ShowWizardAtStartup", ShowWizardAtStartupMissing);
    v.HidePreview = checkBox(settings, "HidePreview", 0);
    return v;
}

bool OptionsValues::WizardAtStartup(platform::SettingsStore& settings) {
    // Reads the raw text, not the check box, so a damaged value cannot throw here; only the exact
    // text "1" counts, and "2" or "yes" open a project window instead.
    const QString stored = text(settings, "ShowWizardAtStartup");
    // An empty text, as on a first start, falls back to ShowWizardAtStartupMissing, which is 1, so
    // the wizard opens.
    if (stored.isEmpty())
        return ShowWizardAtStartupMissing == 1;
    return stored == QLatin1String("1");
}

void OptionsValues::Write(platform::SettingsStore& settings) const {
    // The last argument is the value's type as modRegistry_WriteValue takes it: 1 for the seven
    // texts, 4 for the two check-box numbers.
    const auto put = [&](const char* name, const QVariant& value, int type) {
        modRegistry_WriteValue(settings, modRegistry_PelorixKey, QString::fromLatin1(name), value,
                               type);
    };
    put("UserName", UserName, 1);
    put("Password", Password, 1);
    put("SaveDir", SaveDir, 1);
    put("ImageDir", ImageDir, 1);
    put("Program", Program, 1);
    put("Program2", Program2, 1);
    put("DefaultServer", DefaultServer, 1);
    put("ShowWizardAtStartup", ShowWizardAtStartup, 4);
    put("HidePreview", HidePreview, 4);
}
