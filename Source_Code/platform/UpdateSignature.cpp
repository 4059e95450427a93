#include "platform/UpdateSignature.h"

#include "platform/Error.h"

#include <QFile>
#include <QRegularExpression>
#include <sodium.h>

namespace platform::UpdateSignature {

namespace {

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

// What is signed: the installer's hash, then the version text.
QByteArray signedMessage(const QByteArray& hash, const QString& version) {
    return hash + version.toUtf8();
}

// The SHA-512 hash of the first `length` bytes of the file; empty when they cannot be read.
QByteArray hashOf(QFile& file, qint64 length) {
    crypto_hash_sha512_state state;
    crypto_hash_sha512_init(&state);
    if (!file.seek(0))
        return {};
    QByteArray chunk(1 << 20, '\0');
    while (length > 0) {
        const qint64 got = file.read(chunk.data(), std::min<qint64>(length, chunk.size()));
        if (got <= 0)
            return {};
        crypto_hash_sha512_update(&state, bytes(chunk), size_t(got));
        length -= got;
    }
    QByteArray hash(crypto_hash_sha512_BYTES, '\0');
    crypto_hash_sha512_final(&state, bytes(hash));
    return hash;
}

QByteArray decode(const QString& text, int size) {
    const QByteArray base64 = text.trimmed().toLatin1();
    QByteArray out(size + 1, '\0');
    size_t length = 0;
    if (sodium_base642bin(bytes(out), size_t(out.size()), base64.constData(), size_t(base64.size()),
                          nullptr, &length, nullptr, sodium_base64_VARIANT_ORIGINAL) != 0 ||
        length != size_t(size))
        return {};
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
    crypto_sign_ed25519_sk_to_pk(bytes(key), bytes(secretKey));
    return key;
}

QByteArray trailerFor(const QString& installerPath, const QString& version,
                      const QByteArray& secretKey) {
    initialise();
    if (secretKey.size() != SecretKeySize)
        throw Error(QStringLiteral("Signature"), QStringLiteral("The secret key is not valid."));
    QFile file(installerPath);
    const QByteArray hash =
        file.open(QIODevice::ReadOnly) ? hashOf(file, file.size()) : QByteArray();
    if (hash.isEmpty())
        throw Error(QStringLiteral("Signature"),
                    QStringLiteral("%1 cannot be read: %2").arg(installerPath, file.errorString()));
    const QByteArray message = signedMessage(hash, version);
    QByteArray signature(SignatureSize, '\0');
    crypto_sign_detached(bytes(signature), nullptr, bytes(message), size_t(message.size()),
                         bytes(secretKey));
    return signature + Mark;
}

Check verifyFile(const QString& path, const QString& version,
                 const std::vector<QByteArray>& trustedKeys) {
    initialise();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Check::Unreadable;
    const qint64 size = file.size();
    if (size < TrailerSize)
        return Check::NoTrailer;
    const qint64 installerSize = size - TrailerSize;
    if (!file.seek(installerSize))
        return Check::Unreadable;
    const QByteArray trailer = file.read(TrailerSize);
    if (trailer.size() != TrailerSize)
        return Check::Unreadable;
    if (!trailer.endsWith(Mark))
        return Check::NoTrailer;
    if (trustedKeys.empty())
        return Check::NoKey;

    const QByteArray hash = hashOf(file, installerSize);
    if (hash.isEmpty())
        return Check::Unreadable;

    const QByteArray message = signedMessage(hash, version);
    for (const QByteArray& key : trustedKeys) {
        if (key.size() == PublicKeySize &&
            crypto_sign_verify_detached(bytes(trailer), bytes(message), size_t(message.size()),
                                        bytes(key)) == 0)
            return Check::Valid;
    }
    return Check::BadSignature;
}

QString describe(Check check) {
    switch (check) {
    case Check::Valid:
        return QStringLiteral("The signature is valid.");
    case Check::Unreadable:
        return QStringLiteral("The file cannot be read.");
    case Check::NoTrailer:
        return QStringLiteral("The file carries no signature, or only part of one.");
    case Check::BadSignature:
        return QStringLiteral("The signature is not valid for this version with the trusted "
                              "keys.");
    case Check::NoKey:
        return QStringLiteral("There is no trusted key to check the signature with.");
    }
    return {};
}

QString toText(const QByteArray& key) {
    initialise();
    QByteArray out(
        int(sodium_base64_ENCODED_LEN(size_t(key.size()), sodium_base64_VARIANT_ORIGINAL)), '\0');
    sodium_bin2base64(out.data(), size_t(out.size()), bytes(key), size_t(key.size()),
                      sodium_base64_VARIANT_ORIGINAL);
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
    const QStringList texts = list.split(blanks, Qt::SkipEmptyParts);
    for (const QString& text : texts) {
        const QByteArray key = publicKeyFromText(text);
        if (!key.isEmpty())
            keys.push_back(key);
    }
    return keys;
}

} // namespace platform::UpdateSignature
