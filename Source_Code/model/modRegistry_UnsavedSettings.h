#pragma once

namespace platform {
class Prompts;
class SettingsStore;
} // namespace platform

// Tells the user, in one box, that the settings cannot be saved (the store's file cannot be
// written: a read-only file or mount, a symbolic link), where the file is and why, and that
// changes last only until the program closes. Shows nothing when the settings can be saved.
// Start-up calls it once.
void modRegistry_ReportUnsavedSettings(platform::SettingsStore& settings,
                                       platform::Prompts& prompts);
