/*
 * Tests signing an installer together with its data file, and checking the pair. A fixture writes
 * files into a temporary directory and appends a block from blockFor, which binds the installer
 * bytes, the data file's size and hash and a version to a key. verifyPair must tell each kind of
 * tampering, missing file or foreign format apart by its Check value. Further tests read the data
 * file's signed size and hash from the installer alone, and turn keys into text and back.
 */
#include "platform/UpdateSignature.h"
#include "support/Files.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sodium.h>

namespace {

namespace sig = platform::UpdateSignature;

// Truncate makes a second write to the same path replace the file, which signedFile relies on. The
// path is returned so calls can nest inside initializers.
QString write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    return path;
}

struct Signed : ::testing::Test {
    // Declared before the members that write into it, since members are initialised in declaration
    // order; dataFile is built last from dir and data.
    QTemporaryDir dir;
    // Each test gets fresh key pairs; other stands for a signer whose public key is not in the
    // list.
    sig::KeyPair maker = sig::makeKeys();
    sig::KeyPair other = sig::makeKeys();
    const QByteArray installer = QByteArray("MZ installer body ") + QByteArray(5000, '\x90');
    const QByteArray data = QByteArray("data of 1.2.0 ") + QByteArray(3000, '\x17');
    const QString dataFile = write(dir.filePath("data.upd"), data);

    // An installer signed with the data file `dataPath` for `version` by `key`, written under
    // `name`.
    QString signedFile(const QString& name, const QByteArray& bytes, const QString& version,
                       const QByteArray& key, const QString& dataPath) {
        // blockFor is given the installer's path, so the unsigned bytes are written there first
        // and the file is then rewritten with the block appended.
        const QString path = write(dir.filePath(name), bytes);
        return write(path, bytes + sig::blockFor(path, dataPath, version, key));
    }
    QString signedFile(const QString& name, const QByteArray& bytes, const QString& version,
                       const QByteArray& key) {
        // The usual case signs against the fixture's data.upd.
        return signedFile(name, bytes, version, key, dataFile);
    }

    // The installer as the earlier format signed it, for the same key and version: a valid
    // signature over its hash and the version, then "RCUPDSG1".
    QString oldFormat(const QString& name, const QString& version) {
        // The earlier message is the SHA-512 of the installer with the version's UTF-8 bytes
        // appended, signed detached with libsodium.
        const QByteArray message =
            QCryptographicHash::hash(installer, QCryptographicHash::Sha512) + version.toUtf8();
        QByteArray signature(sig::SignatureSize, '\0');
        crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                             reinterpret_cast<const unsigned char*>(message.constData()),
                             size_t(message.size()),
                             reinterpret_cast<const unsigned char*>(maker.secretKey.constData()));
        // Even with a valid signature, this old-mark layout is expected to come back as
        // OtherFormat rather than Valid.
        return write(dir.filePath(name), installer + signature + "RCUPDSG1");
    }
};

TEST_F(Signed, OnlyTheMakersSignatureOfThisPairForTheAnnouncedVersionPasses) {
    const QString good = signedFile("good.exe", installer, "1.2.0", maker.secretKey);
    const QByteArray goodBytes = testsupport::readFile(good);
    // The new block has a fixed size and ends in the RCUPDSG2 mark, so the signed file is exactly
    // the installer plus BlockSize.
    ASSERT_EQ(goodBytes.size(), installer.size() + sig::BlockSize);
    ASSERT_TRUE(goodBytes.endsWith("RCUPDSG2"));

    QByteArray changedInstaller = goodBytes;
    // One byte inside the signed installer bytes.
    changedInstaller[10] = 'X';
    QByteArray changedData = data;
    changedData[20] = 'X';
    // The block's data size, the 8 bytes before the mark, made one larger: a data file of
    // that size cannot get past the signature.
    QByteArray changedSize = goodBytes;
    // This case expects BadSignature rather than DataMismatch, so the size is taken from under the
    // signature.
    ++changedSize[goodBytes.size() - 16];
    // The same bytes signed for 11.2.0 with a "1" moved to the installer.
    const QString confused = signedFile("confused.exe", installer, "11.2.0", maker.secretKey);
    // Inserting "1" where the block began turns the installer plus "11.2.0" into the installer
    // plus "1" with "1.2.0". The case passes only if the signed message keeps installer and
    // version apart.
    QByteArray confusedBytes = testsupport::readFile(confused);
    confusedBytes.insert(installer.size(), "1");

    struct Case {
        const char* what;
        QString installer;
        QString data;
        QString version;
        std::vector<QByteArray> keys;
        sig::Check expected;
    };
    // The cases run from a valid pair through changed data and changed signed bytes to files with
    // no block, another format, no key or a missing file. A match with any one listed key is
    // enough, in any order. A 31-byte key gives BadSignature, and an empty key list gives NoKey
    // even for a good file.
    const std::vector<Case> cases = {
        {"good pair", good, dataFile, "1.2.0", {maker.publicKey}, sig::Check::Valid},
        {"one of several keys",
         good,
         dataFile,
         "1.2.0",
         {other.publicKey, maker.publicKey},
         sig::Check::Valid},
        {"data.upd changed",
         good,
         write(dir.filePath("changed.upd"), changedData),
         "1.2.0",
         {maker.publicKey},
         sig::Check::DataMismatch},
        {"data.upd one byte longer",
         good,
         write(dir.filePath("longer.upd"), data + "x"),
         "1.2.0",
         {maker.publicKey},
         sig::Check::DataMismatch},
        {"data.upd of another version",
         good,
         write(dir.filePath("other.upd"), "data of 1.1.13"),
         "1.2.0",
         {maker.publicKey},
         sig::Check::DataMismatch},
        {"installer changed",
         write(dir.filePath("changed.exe"), changedInstaller),
         dataFile,
         "1.2.0",
         {maker.publicKey},
         sig::Check::BadSignature},
        {"signed data size changed",
         write(dir.filePath("size.exe"), changedSize),
         dataFile,
         "1.2.0",
         {maker.publicKey},
         sig::Check::BadSignature},
        {"other version", good, dataFile, "1.1.13", {maker.publicKey}, sig::Check::BadSignature},
        {"version digits moved into the installer",
         write(dir.filePath("moved.exe"), confusedBytes),
         dataFile,
         "1.2.0",
         {maker.publicKey},
         sig::Check::BadSignature},
        {"unknown key",
         signedFile("other.exe", installer, "1.2.0", other.secretKey),
         dataFile,
         "1.2.0",
         {maker.publicKey},
         sig::Check::BadSignature},
        {"a key of the wrong size",
         good,
         dataFile,
         "1.2.0",
         {maker.publicKey.left(31)},
         sig::Check::BadSignature},
        {"unsigned",
         write(dir.filePath("plain.exe"), installer),
         dataFile,
         "1.2.0",
         {maker.publicKey},
         sig::Check::NoSignature},
        {"truncated block",
         write(dir.filePath("cut.exe"), goodBytes.chopped(1)),
         dataFile,
         "1.2.0",
         {maker.publicKey},
         sig::Check::NoSignature},
        {"a mark alone",
         write(dir.filePath("tiny.exe"), sig::Mark),
         dataFile,
         "1.2.0",
         {maker.publicKey},
         sig::Check::NoSignature},
        {"old-format block, valid in its own format",
         oldFormat("old.exe", "1.2.0"),
         dataFile,
         "1.2.0",
         {maker.publicKey},
         sig::Check::OtherFormat},
        {"a later format",
         write(dir.filePath("later.exe"), installer + QByteArray(200, 'x') + "RCUPDSG3"),
         dataFile,
         "1.2.0",
         {maker.publicKey},
         sig::Check::OtherFormat},
        {"no key", good, dataFile, "1.2.0", {}, sig::Check::NoKey},
        {"missing installer",
         dir.filePath("missing.exe"),
         dataFile,
         "1.2.0",
         {maker.publicKey},
         sig::Check::Unreadable},
        {"missing data.upd",
         good,
         dir.filePath("missing.upd"),
         "1.2.0",
         {maker.publicKey},
         sig::Check::Unreadable},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sig::verifyPair(c.installer, c.data, c.version, c.keys), c.expected) << c.what;
        // describe must give text for every Check used here.
        EXPECT_FALSE(sig::describe(c.expected).isEmpty()) << c.what;
    }
}

TEST_F(Signed, TheInstallerAloneNamesItsDataFile) {
    // What the window fetches data.upd by: the signed size and hash, known before it asks.
    const QString good = signedFile("good.exe", installer, "1.2.0", maker.secretKey);
    // verifyInstaller needs no data file; it returns the signed size and SHA-512 hash, which
    // verifyData then checks the file against.
    const sig::InstallerCheck check = sig::verifyInstaller(good, "1.2.0", {maker.publicKey});
    ASSERT_EQ(check.check, sig::Check::Valid);
    EXPECT_EQ(check.data.size, data.size());
    EXPECT_EQ(check.data.hash, QCryptographicHash::hash(data, QCryptographicHash::Sha512));
    EXPECT_EQ(sig::verifyData(dataFile, check.data), sig::Check::Valid);

    // An empty data file is signed and checked like any other.
    const QString empty = write(dir.filePath("empty.upd"), {});
    // An empty file's size and hash are signed like any other, so pairing this installer with the
    // usual data.upd gives DataMismatch.
    const QString withEmpty = signedFile("empty.exe", installer, "1.2.0", maker.secretKey, empty);
    EXPECT_EQ(sig::verifyPair(withEmpty, empty, "1.2.0", {maker.publicKey}), sig::Check::Valid);
    EXPECT_EQ(sig::verifyPair(withEmpty, dataFile, "1.2.0", {maker.publicKey}),
              sig::Check::DataMismatch);
}

TEST_F(Signed, KeysAsTextAndInAList) {
    const QString text = sig::toText(maker.publicKey);
    // Base64 of a 32-byte public key is 44 characters.
    EXPECT_EQ(text.size(), 44);
    // Surrounding whitespace is ignored.
    EXPECT_EQ(sig::publicKeyFromText(" " + text + "\n"), maker.publicKey);
    EXPECT_EQ(sig::secretKeyFromText(sig::toText(maker.secretKey)), maker.secretKey);
    // publicKeyOf derives the public half from the secret key.
    EXPECT_EQ(sig::publicKeyOf(maker.secretKey), maker.publicKey);
    // Wrong sizes and non-base64 give nothing.
    EXPECT_TRUE(sig::publicKeyFromText(sig::toText(maker.secretKey)).isEmpty());
    EXPECT_TRUE(sig::secretKeyFromText(text).isEmpty());
    EXPECT_TRUE(sig::publicKeyFromText("not base64 at all!").isEmpty());

    // Split on whitespace. The word "junk" and the 20-character cut key are dropped, and valid
    // keys keep their order.
    const std::vector<QByteArray> keys = sig::publicKeysFromList(
        "  " + text + "\t\r\n" + sig::toText(other.publicKey) + " junk " + text.left(20));
    EXPECT_EQ(keys, (std::vector<QByteArray>{maker.publicKey, other.publicKey}));
    // Empty text yields an empty list.
    EXPECT_TRUE(sig::publicKeysFromList("").empty());
}

} // namespace
