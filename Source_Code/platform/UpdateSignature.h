#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

namespace platform {

// The signature of a new version: an Ed25519 signature (libsodium crypto_sign) by the maker
// over the installer, its data file and the version, appended to the installer as a block and
// checked before the installer is started.
//
// The downloaded installer is the installer's own bytes followed by the signature block of 144
// bytes, in this order:
//
//     signature     64 bytes  over the signed message below
//     data hash     64 bytes  SHA-512 of the data file (data.upd)
//     data size      8 bytes  the data file's size in bytes, unsigned, little-endian
//     mark           8 bytes  "RCUPDSG2": the block's format, always last
//
// The signed message is the mark, the SHA-512 hash of the installer's own bytes, the data hash,
// the data size, and then the version text ("1.2.0", as the version page announces it). Every
// part before the version has a fixed length, so no byte can move between the parts: a
// signature for 11.2.0 never passes for 1.2.0. The mark opens the message too, so a signature
// made for another format never verifies as this one.
//
// Since the block carries the data file's hash, the installer is checked before the data file is
// fetched, and the data file is then held to the signed hash and size. Files are hashed while
// they are read, so neither is held in memory.
//
// A block whose mark is "RCUPDSG" and another digit is of another format (format 1, "RCUPDSG1",
// signed the installer alone) and is refused as such, never read as this one.
//
// Keys are 32-byte public and 64-byte secret keys; as text they are base64 with padding
// (libsodium's original variant).
namespace UpdateSignature {

inline constexpr int PublicKeySize = 32;
inline constexpr int SecretKeySize = 64;
inline constexpr int SignatureSize = 64;
inline constexpr int HashSize = 64;
inline const QByteArray Mark = QByteArrayLiteral("RCUPDSG2");
// The marks of every format begin so.
inline const QByteArray MarkFamily = QByteArrayLiteral("RCUPDSG");
inline constexpr int BlockSize = SignatureSize + HashSize + 8 + 8;

// The most bytes either file of a new version may have as downloaded (the installer with its
// block): 256 MiB, twice a large installer of a program of this kind and its libraries, while an
// update folder can never take more than half a gigabyte. The online update fetches no more;
// the signer refuses larger files, so a signed version can always be fetched.
inline constexpr qint64 MaxDownloadBytes = qint64(256) * 1024 * 1024;

struct KeyPair {
    QByteArray publicKey;
    QByteArray secretKey;
};

// A new random key pair.
KeyPair makeKeys();
// The public key that belongs to a secret key (empty for a secret key of the wrong size).
QByteArray publicKeyOf(const QByteArray& secretKey);

// The block to append to the installer at `installerPath` (the file as it stands) for the data
// file at `dataPath` and `version`. Throws platform::Error for a secret key of the wrong size or
// a file that cannot be read.
QByteArray blockFor(const QString& installerPath, const QString& dataPath, const QString& version,
                    const QByteArray& secretKey);

enum class Check {
    Valid,
    // No file, or it cannot be read.
    Unreadable,
    // Shorter than a block, or its end is no block (an unsigned or truncated file).
    NoSignature,
    // A block of another format than this one (an older signer's).
    OtherFormat,
    // A block whose signature verifies under none of the keys for this version (another signer,
    // another version, a changed installer, a changed data hash or size in the block).
    BadSignature,
    // The data file is not the one that was signed: another size or another hash.
    DataMismatch,
    // No key to check against.
    NoKey,
};

// What a verified installer's block says of its data file.
struct SignedData {
    QByteArray hash;
    qint64 size = 0;
};

struct InstallerCheck {
    Check check = Check::Unreadable;
    // Set when check is Valid.
    SignedData data;
};

// Checks the installer at `path` (its bytes and the block) for `version` against each key of
// `trustedKeys` (keys of the wrong size never verify). Valid when one key verifies; the data
// file is not looked at.
InstallerCheck verifyInstaller(const QString& path, const QString& version,
                               const std::vector<QByteArray>& trustedKeys);
// Whether the file at `dataPath` is the one `signedData` names: Valid, DataMismatch or
// Unreadable. The size is compared first, so a file of another size is not read.
Check verifyData(const QString& dataPath, const SignedData& signedData);
// Both checks: the installer first, then, when it passes, its data file.
Check verifyPair(const QString& installerPath, const QString& dataPath, const QString& version,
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
