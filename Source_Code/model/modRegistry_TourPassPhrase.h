#pragma once

#include <QString>

namespace platform {
class SettingsStore;
}

// The pass phrase under which tour images (.360 files, and tours in the project folder) are
// scrambled: the joiner that writes them, the project window that shows them and the upload
// that sends them all use this one text. It is kept in the machine settings ("TourPassPhrase"
// under SOFTWARE\Pelorix, which only an installation writes) rather than built into the
// program; a value of that name in the user's own settings is not read, since changing the
// phrase makes every tour written before unreadable. The scramble hides a panorama from casual
// viewing only.
//
// Throws platform::Error when the setting is missing or empty, so that no tour is written or
// read under a wrong phrase.
QString modRegistry_TourPassPhrase(platform::SettingsStore& settings);
