#pragma once

#include "platform/SettingsStore.h"

#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

// The program's one way into its settings. `root` is the settings store (the machine-wide
// root); key paths are as the registry spells them, letter case and a trailing "\" aside.
//
// A value read back may be empty: an invalid QVariant, which reads as "" through toString()
// and as 0 through toInt(). Platform failures are never reported: a write that fails leaves
// the stored value as it was, a read that fails gives the empty value.
//
// The account password (`Password` under modRegistry_PelorixKey) is never stored in the clear:
// writing it stores the protected bytes as a binary value, reading it gives the text back, and
// a plain string value left by an earlier version is read as it is and stored protected at once.

// The program's settings key, its upload-server list, and the ECW compressor's own key, whose
// "BASE_PATH" value names the compressor's installation folder.
inline const QString modRegistry_PelorixKey = QStringLiteral("SOFTWARE\\Pelorix");
inline const QString modRegistry_ServersKey = QStringLiteral("SOFTWARE\\Pelorix\\Servers");
inline const QString modRegistry_CompressorKey =
    QStringLiteral("SOFTWARE\\Earth Resource Mapping\\ecw_compress_free(libversion6.2)");

// Makes the key (and the keys above it) when the store allows it.
void modRegistry_EnsureKey(platform::SettingsStore& root, const QString& keyPath);

// Stores `value` under the key, made first when missing. Type 1 (string): value.toString(), an
// invalid value as the empty text, kept with its terminating zero. Type 4 (32-bit number): a
// number, a bool (1 or 0) or a text of a number ("30", " 12.5"), rounded half to even.
// Any other type stores nothing.
// Throws platform::Error ("Type mismatch", "Overflow") when a type-4 value is not a number or
// does not fit in 32 bits; nothing is stored then.
void modRegistry_WriteValue(platform::SettingsStore& root, const QString& keyPath,
                            const QString& valueName, const QVariant& value, int type);

// One step of modRegistry_WriteValue on an open key. Returns the store's status code
// (platform::SettingsStatus), or 0 without storing anything when `type` is neither 1 nor 4.
// Throws as modRegistry_WriteValue does.
int modRegistry_WriteTypedValue(platform::SettingsStore::Key& key, const QString& valueName,
                                int type, const QVariant& value);

// The value: a QString for a string value (its text without the terminating zero), an int for
// a number value, the password's text for the protected password; else the empty value (no
// key, no value, a string of size 0, a value of another type, a password that does not
// authenticate).
QVariant modRegistry_ReadValue(platform::SettingsStore& root, const QString& keyPath,
                               const QString& valueName);

// A string value's text (without its terminating zero) from the machine layer alone, whatever
// the user's own settings hold: for values that only an installation may set. The empty text
// for no key, no such value, or a value of another type.
QString modRegistry_ReadMachineText(platform::SettingsStore& root, const QString& keyPath,
                                    const QString& valueName);

// A value read as a check box's state, as a window that shows it in a check box takes it:
// nothing for the empty value (missing, or a text of size 0); else the number that a string
// or number value gives, 0 unchecked, 1 checked, 2 greyed. Throws platform::Error with
// `source` and "Type mismatch" for a text that is not a whole number, or "Invalid property
// value" for a number other than 0, 1 and 2.
std::optional<int> modRegistry_ReadCheckBox(platform::SettingsStore& root, const QString& keyPath,
                                            const QString& valueName, const QString& source);

// One step of modRegistry_ReadValue on an open key: 0 when `value` was read, -1 for a value of
// a type other than 1 and 4, else the store's status code; `value` stays empty unless read.
int modRegistry_ReadTypedValue(platform::SettingsStore::Key& key, const QString& valueName,
                               QVariant& value);

// One string value of a key: its name and its text.
struct modRegistry_StringValue {
    QString name;
    QString data;
    bool operator==(const modRegistry_StringValue&) const = default;
};

// The key's string values (type 1 only) in enumeration order, row 0 first; a value of size 0
// lists with the empty text. An empty result is the empty value: no string value, or a key
// that cannot be opened.
std::vector<modRegistry_StringValue> modRegistry_ListStringValues(platform::SettingsStore& root,
                                                                  const QString& keyPath);
