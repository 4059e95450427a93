#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

namespace platform {

// The signature of a downloaded installer: an Ed25519 signature (libsodium crypto_sign) that the
// maker appends to the installer as a trailer, for one version, checked before the installer is
// started.
//
// The file is the installer's bytes followed by the trailer: the 64-byte signature and the
// 8-byte mark "RCUPDSG1". The signature is made over the SHA-512 hash of the installer's bytes
// followed by the version text ("1.2.0", as the version page announces it). The hash has a fixed
// length, so no byte can move between the installer and the version: a signature for 11.2.0
// never passes for the same installer with a "1" added served as 1.2.0. The hash is taken while
// the file is read, so an installer of any size is checked without being held in memory.
//
// Keys are 32-byte public and 64-byte secret keys; as text they are base64 with padding
// (libsodium's original variant).
namespace UpdateSignature {

inline constexpr int PublicKeySize = 32;
inline constexpr int SecretKeySize = 64;
inline constexpr int SignatureSize = 64;
inline const QByteArray Mark = QByteArrayLiteral("RCUPDSG1");
inline constexpr int TrailerSize = SignatureSize + 8;

struct KeyPair {
    QByteArray publicKey;
    QByteArray secretKey;
};

// A new random key pair.
KeyPair makeKeys();
// The public key that belongs to a secret key (empty for a secret key of the wrong size).
QByteArray publicKeyOf(const QByteArray& secretKey);

// The trailer to append to the installer at `installerPath` (the file as it stands, read whole)
// for `version`. Throws platform::Error for a secret key of the wrong size or a file that
// cannot be read.
QByteArray trailerFor(const QString& installerPath, const QString& version,
                      const QByteArray& secretKey);

enum class Check {
    Valid,
    // No file, or it cannot be read.
    Unreadable,
    // Shorter than a trailer, or its end is not a trailer (an unsigned or truncated file).
    NoTrailer,
    // A trailer whose signature verifies under none of the keys for this version (another
    // signer, another version, a changed installer).
    BadSignature,
    // No key to check against.
    NoKey,
};

// Checks the file at `path` (installer and trailer) for `version` against each key of
// `trustedKeys` (keys of the wrong size never verify). Valid when one key verifies.
Check verifyFile(const QString& path, const QString& version,
                 const std::vector<QByteArray>& trustedKeys);

// What a failed check means, as one sentence for a person.
QString describe(Check check);

// Key texts. A text that is not base64 of the right number of bytes gives an empty array.
QString toText(const QByteArray& key);
QByteArray publicKeyFromText(const QString& text);
QByteArray secretKeyFromText(const QString& text);

// The public keys of a list of base64 texts separated by blanks (spaces, tabs, line ends);
// texts that are no public key are left out.
std::vector<QByteArray> publicKeysFromList(const QString& list);

} // namespace UpdateSignature

} // namespace platform
