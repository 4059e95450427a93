#pragma once

#include <QString>

namespace platform {
class SettingsStore;
}

// The nine settings the Options dialog edits.
struct OptionsValues {
    // ShowWizardAtStartup where none is stored, as on a first start: the wizard greets the new
    // user, and Options shows its box ticked. The start-up and the dialog both take it from
    // here, so that they cannot disagree.
    static constexpr int ShowWizardAtStartupMissing = 1;

    QString UserName;
    QString Password;
    QString Program;
    QString Program2;
    QString SaveDir;
    QString ImageDir;
    // Carried through unchanged; no control shows it.
    QString DefaultServer;
    // Check-box values: 0 unchecked, 1 checked, 2 greyed.
    int ShowWizardAtStartup = ShowWizardAtStartupMissing;
    int HidePreview = 0;

    bool operator==(const OptionsValues&) const = default;

    // Reads the settings. Missing texts are empty; a missing ShowWizardAtStartup is
    // ShowWizardAtStartupMissing and a missing HidePreview 0 (a value stored as the empty text
    // counts as missing). Throws platform::Error when a check-box value is not a number or not
    // 0, 1 or 2.
    static OptionsValues Read(platform::SettingsStore& settings);
    // Whether the program opens the wizard as it starts: ShowWizardAtStartup is 1, or is
    // missing (ShowWizardAtStartupMissing). Any other value, a damaged one included, opens a
    // new project window instead; it never stops the start.
    static bool WizardAtStartup(platform::SettingsStore& settings);
    // Writes all nine: the texts as string values, then the two check boxes as numbers.
    void Write(platform::SettingsStore& settings) const;
};
