/*
 * Signs and checks an installer together with its data file. blockFor hashes both files with
 * SHA-512, chunk by chunk, and packs the data hash and size. It then signs the mark, the installer
 * hash, that packed part and the version text with Ed25519, and returns the block that follows the
 * installer's bytes. verifyInstaller reads the block back from the file's end, rebuilds the same
 * message from the bytes before the block and tries each trusted key. The SignedData it returns
 * feeds verifyData, and verifyPair chains the two. The entries that call libsodium start it
 * through initialise first; the rest converts keys to and from base64 text.
 */
#include "platform/UpdateSignature.h"

#include "platform/Error.h"

#include <QFile>
#include <QRegularExpression>
#include <QtEndian>
#include <limits>
#include <sodium.h>

namespace platform::UpdateSignature {

namespace {

// sodium_init returns 1 when libsodium is already started, so only a negative result is a failure,
// and every entry may call this again.
void initialise() {
    if (sodium_init() < 0)
        throw Error(QStringLiteral("Signature"), QStringLiteral("libsodium cannot be started"));
}

const unsigned char* bytes(const QByteArray& a) {
    return reinterpret_cast<const unsigned char*>(a.constData());
}

unsigned char* bytes(QByteArray& a) {
    return reinterpret_cast<unsigned char*>(a.data());
}

// What is signed: the mark, the installer's hash, the data file's hash and size as the block
// holds them, then the version text.
QByteArray signedMessage(const QByteArray& installerHash, const QByteArray& data,
                         const QString& version) {
    // The mark, both hashes and the packed size have fixed lengths (8 + 64 + 72 bytes), so only
    // the trailing version text varies and no byte can shift from one part into another.
    return Mark + installerHash + data + version.toUtf8();
}

// The block's data hash and size, as they are signed and stored.
QByteArray dataPart(const QByteArray& hash, quint64 size) {
    QByteArray out = hash;
    // Grows the 64-byte hash to 72 bytes so that the size can be written behind it; a size of 1000
    // becomes the bytes E8 03 00 00 00 00 00 00.
    out.resize(HashSize + 8);
    qToLittleEndian(size, out.data() + HashSize);
    return out;
}

// The SHA-512 hash of the first `length` bytes of the file; empty when they cannot be read.
QByteArray hashOf(QFile& file, qint64 length) {
    crypto_hash_sha512_state state;
    crypto_hash_sha512_init(&state);
    // Seeking to 0 lets the same open file be hashed again, and lets the installer's hash stop
    // short of its appended block.
    if (!file.seek(0))
        return {};
    QByteArray chunk(64 * 1024, Qt::Uninitialized);
    while (length > 0) {
        const qint64 got = file.read(chunk.data(), std::min<qint64>(length, chunk.size()));
        // A file shorter than `length`, or a read error, gives an empty hash rather than the hash
        // of fewer bytes.
        if (got <= 0)
            return {};
        crypto_hash_sha512_update(&state, bytes(chunk), size_t(got));
        // Each read asks for at most 64 KiB: 150000 bytes are read as 65536, 65536 and 18928.
        length -= got;
    }
    QByteArray hash(crypto_hash_sha512_BYTES, '\0');
    crypto_hash_sha512_final(&state, bytes(hash));
    return hash;
}

// Opens `file` and hashes the whole of it; empty when it cannot be read. `file` is left open.
QByteArray hashOfFile(QFile& file) {
    return file.open(QIODevice::ReadOnly) ? hashOf(file, file.size()) : QByteArray();
}

QByteArray decode(const QString& text, int size) {
    const QByteArray base64 = text.trimmed().toLatin1();
    // The one extra byte lets a text that decodes to size + 1 bytes pass the call and then fail
    // the length check; a longer text overflows the buffer and makes the call fail.
    QByteArray out(size + 1, '\0');
    size_t length = 0;
    if (sodium_base642bin(bytes(out), size_t(out.size()), base64.constData(), size_t(base64.size()),
                          nullptr, &length, nullptr, sodium_base64_VARIANT_ORIGINAL) != 0 ||
        length != size_t(size))
        return {};
    // Drops the spare byte, leaving exactly `size` bytes.
    out.truncate(size);
    return out;
}

} // namespace

KeyPair makeKeys() {
    initialise();
    KeyPair keys{QByteArray(PublicKeySize, '\0'), QByteArray(SecretKeySize, '\0')};
    crypto_sign_keypair(bytes(keys.publicKey), bytes(keys.secretKey));
    return keys;
}

QByteArray publicKeyOf(const QByteArray& secretKey) {
    initialise();
    if (secretKey.size() != SecretKeySize)
        return {};
    QByteArray key(PublicKeySize, '\0');
    // The public key is read out of the 64-byte secret key, so no seed is needed.
    crypto_sign_ed25519_sk_to_pk(bytes(key), bytes(secretKey));
    return key;
}

QByteArray blockFor(const QString& installerPath, const QString& dataPath, const QString& version,
                    const QByteArray& secretKey) {
    initialise();
    if (secretKey.size() != SecretKeySize)
        throw Error(QStringLiteral("Signature"), QStringLiteral("The secret key is not valid."));
    QFile installer(installerPath);
    // Both files are hashed in full; the installer is hashed as it stands on disk, before any
    // block is appended.
    const QByteArray installerHash = hashOfFile(installer);
    if (installerHash.isEmpty())
        throw Error(
            QStringLiteral("Signature"),
            QStringLiteral("%1 cannot be read: %2").arg(installerPath, installer.errorString()));
    QFile data(dataPath);
    const QByteArray dataHash = hashOfFile(data);
    if (dataHash.isEmpty())
        throw Error(QStringLiteral("Signature"),
                    QStringLiteral("%1 cannot be read: %2").arg(dataPath, data.errorString()));
    // `data` is still open after hashOfFile, and its size is the one packed and signed next to the
    // hash.
    const QByteArray signedData = dataPart(dataHash, quint64(data.size()));
    const QByteArray message = signedMessage(installerHash, signedData, version);
    QByteArray signature(SignatureSize, '\0');
    crypto_sign_detached(bytes(signature), nullptr, bytes(message), size_t(message.size()),
                         bytes(secretKey));
    // 64 signature bytes + 72 data bytes + 8 mark bytes = BlockSize (144), in the layout
    // verifyInstaller reads back from the file's end.
    return signature + signedData + Mark;
}

InstallerCheck verifyInstaller(const QString& path, const QString& version,
                               const std::vector<QByteArray>& trustedKeys) {
    initialise();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {Check::Unreadable, {}};
    const qint64 size = file.size();
    // The mark is read before the full block, so a file that ends in another format's mark is
    // named OtherFormat even when it is shorter than a block.
    if (size < Mark.size())
        return {Check::NoSignature, {}};
    if (!file.seek(size - Mark.size()))
        return {Check::Unreadable, {}};
    const QByteArray mark = file.read(Mark.size());
    if (mark.size() != Mark.size())
        return {Check::Unreadable, {}};
    if (mark != Mark)
        return {mark.startsWith(MarkFamily) ? Check::OtherFormat : Check::NoSignature, {}};
    if (size < BlockSize)
        return {Check::NoSignature, {}};
    // Everything before the last 144 bytes is the installer's own content, the part whose hash was
    // signed.
    const qint64 installerSize = size - BlockSize;
    if (!file.seek(installerSize))
        return {Check::Unreadable, {}};
    const QByteArray block = file.read(BlockSize);
    if (block.size() != BlockSize)
        return {Check::Unreadable, {}};
    // Checked before hashing, so a file is not read in full when no key could verify it anyway.
    if (trustedKeys.empty())
        return {Check::NoKey, {}};

    const QByteArray installerHash = hashOf(file, installerSize);
    if (installerHash.isEmpty())
        return {Check::Unreadable, {}};
    // The 72 bytes behind the signature are the data hash and size, taken as the block holds them,
    // so a changed size or hash changes the message.
    const QByteArray data = block.mid(SignatureSize, HashSize + 8);
    const QByteArray message = signedMessage(installerHash, data, version);
    for (const QByteArray& key : trustedKeys) {
        // A key of the wrong length is skipped, and the signature is tried with the next key.
        if (key.size() == PublicKeySize &&
            crypto_sign_verify_detached(bytes(block), bytes(message), size_t(message.size()),
                                        bytes(key)) == 0) {
            // The size is only read after a signature verifies, because before that it is not
            // trusted.
            const auto dataSize = qFromLittleEndian<quint64>(data.constData() + HashSize);
            // The maker's signer writes a real file's size; no file is larger.
            if (dataSize > quint64(std::numeric_limits<qint64>::max()))
                return {Check::BadSignature, {}};
            return {Check::Valid, {data.left(HashSize), qint64(dataSize)}};
        }
    }
    return {Check::BadSignature, {}};
}

Check verifyData(const QString& dataPath, const SignedData& signedData) {
    initialise();
    QFile file(dataPath);
    if (!file.open(QIODevice::ReadOnly))
        return Check::Unreadable;
    // Comparing sizes first spares reading a data file that cannot match.
    if (file.size() != signedData.size)
        return Check::DataMismatch;
    const QByteArray hash = hashOf(file, file.size());
    if (hash.isEmpty())
        return Check::Unreadable;
    // Both hashes are public: no need for a comparison in constant time.
    return hash == signedData.hash ? Check::Valid : Check::DataMismatch;
}

Check verifyPair(const QString& installerPath, const QString& dataPath, const QString& version,
                 const std::vector<QByteArray>& trustedKeys) {
    const InstallerCheck installer = verifyInstaller(installerPath, version, trustedKeys);
    // verifyData runs only after a Valid installer, because only then does installer.data hold a
    // hash and a size.
    if (installer.check != Check::Valid)
        return installer.check;
    return verifyData(dataPath, installer.data);
}

QString describe(Check check) {
    switch (check) {
    case Check::Valid:
        return QStringLiteral("The signature is valid.");
    case Check::Unreadable:
        return QStringLiteral("The installer or its data file cannot be read.");
    case Check::NoSignature:
        return QStringLiteral("The installer carries no signature, or only part of one.");
    case Check::OtherFormat:
        return QStringLiteral("The installer's signature is of an older or unknown format, which "
                              "this version does not accept.");
    case Check::BadSignature:
        return QStringLiteral("The installer's signature is not valid for this version with "
                              "the trusted keys.");
    case Check::DataMismatch:
        return QStringLiteral("The data file is not the one that was signed with the "
                              "installer.");
    case Check::NoKey:
        return QStringLiteral("There is no trusted key to check the signature with.");
    }
    // Reached only for a value outside the enumerators; it gives an empty text.
    return {};
}

QString toText(const QByteArray& key) {
    initialise();
    // The encoded length counts the closing NUL: 32 key bytes give 44 characters plus one.
    QByteArray out(
        int(sodium_base64_ENCODED_LEN(size_t(key.size()), sodium_base64_VARIANT_ORIGINAL)), '\0');
    sodium_bin2base64(out.data(), size_t(out.size()), bytes(key), size_t(key.size()),
                      sodium_base64_VARIANT_ORIGINAL);
    // fromLatin1 stops at the NUL that sodium_bin2base64 writes, so the text holds no trailing
    // zero.
    return QString::fromLatin1(out.constData());
}

QByteArray publicKeyFromText(const QString& text) {
    initialise();
    return decode(text, PublicKeySize);
}

QByteArray secretKeyFromText(const QString& text) {
    initialise();
    return decode(text, SecretKeySize);
}

std::vector<QByteArray> publicKeysFromList(const QString& list) {
    std::vector<QByteArray> keys;
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    // Runs of spaces, tabs and line ends split the list, and SkipEmptyParts drops the empty pieces
    // left at the list's ends.
    const QStringList texts = list.split(blanks, Qt::SkipEmptyParts);
    for (const QString& text : texts) {
        const QByteArray key = publicKeyFromText(text);
        // A text that does not decode to exactly 32 bytes is dropped without a report.
        if (!key.isEmpty())
            keys.push_back(key);
    }
    return keys;
}

} // namespace platform::UpdateSignature
