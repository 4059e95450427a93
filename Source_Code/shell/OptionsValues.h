#pragma once

#include <QString>

namespace platform {
class SettingsStore;
}

// The nine settings the Options dialog edits.
struct OptionsValues {
    QString UserName;
    QString Password;
    QString Program;
    QString Program2;
    QString SaveDir;
    QString ImageDir;
    // Carried through unchanged; no control shows it.
    QString DefaultServer;
    // Check-box values: 0 unchecked, 1 checked, 2 greyed.
    int ShowWizardAtStartup = 1;
    int HidePreview = 0;

    bool operator==(const OptionsValues&) const = default;

    // Reads the settings. Missing texts are empty; a missing ShowWizardAtStartup is 1 and a
    // missing HidePreview 0 (a value stored as the empty text counts as missing). Throws
    // platform::Error when a check-box value is not a number or not 0, 1 or 2.
    static OptionsValues Read(platform::SettingsStore& settings);
    // Writes all nine: the texts as string values, then the two check boxes as numbers.
    void Write(platform::SettingsStore& settings) const;
};
