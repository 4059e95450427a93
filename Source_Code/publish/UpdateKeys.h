#pragma once

#include <QByteArray>
#include <vector>

namespace platform {
class SettingsStore;
}

// The public keys that a downloaded installer's signature is checked against: the keys built
// into the program (set when it is built, ROAMCRAFT_UPDATE_PUBLIC_KEYS) and those listed, base64
// and separated by blanks, in the machine settings' value "UpdatePublicKeys" under
// SOFTWARE\Pelorix, which only an installation writes. A value of that name in the user's own
// settings adds nothing. Texts that are no public key are left out.
std::vector<QByteArray> UpdateTrustedKeys(platform::SettingsStore& settings);
