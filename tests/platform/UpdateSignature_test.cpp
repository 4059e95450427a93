#include "platform/UpdateSignature.h"
#include "support/Files.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

namespace sig = platform::UpdateSignature;

QString write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    return path;
}

struct Signed : ::testing::Test {
    QTemporaryDir dir;
    sig::KeyPair maker = sig::makeKeys();
    sig::KeyPair other = sig::makeKeys();
    const QByteArray installer = QByteArray("MZ installer body ") + QByteArray(5000, '\x90');

    // An installer signed for `version` by `key`, written under `name`.
    QString signedFile(const QString& name, const QByteArray& bytes, const QString& version,
                       const QByteArray& key) {
        const QString path = write(dir.filePath(name), bytes);
        return write(path, bytes + sig::trailerFor(path, version, key));
    }
};

TEST_F(Signed, OnlyTheMakersSignatureForTheAnnouncedVersionOfTheUnchangedFilePasses) {
    const QString good = signedFile("good.exe", installer, "1.2.0", maker.secretKey);
    const QByteArray goodBytes = testsupport::readFile(good);
    ASSERT_EQ(goodBytes.size(), installer.size() + sig::TrailerSize);
    QByteArray changed = goodBytes;
    changed[10] = 'X';
    // The same bytes signed for 11.2.0 with a "1" moved to the installer would give the same
    // message if the version were simply appended.
    const QString confused = signedFile("confused.exe", installer, "11.2.0", maker.secretKey);
    QByteArray confusedBytes = testsupport::readFile(confused);
    confusedBytes.insert(installer.size(), "1");

    struct Case {
        const char* what;
        QString path;
        QString version;
        std::vector<QByteArray> keys;
        sig::Check expected;
    };
    const std::vector<Case> cases = {
        {"signed", good, "1.2.0", {maker.publicKey}, sig::Check::Valid},
        {"one of several keys",
         good,
         "1.2.0",
         {other.publicKey, maker.publicKey},
         sig::Check::Valid},
        {"unsigned",
         write(dir.filePath("plain.exe"), installer),
         "1.2.0",
         {maker.publicKey},
         sig::Check::NoTrailer},
        {"truncated trailer",
         write(dir.filePath("cut.exe"), goodBytes.chopped(1)),
         "1.2.0",
         {maker.publicKey},
         sig::Check::NoTrailer},
        {"shorter than a trailer",
         write(dir.filePath("tiny.exe"), sig::Mark),
         "1.2.0",
         {maker.publicKey},
         sig::Check::NoTrailer},
        {"another version", good, "1.1.13", {maker.publicKey}, sig::Check::BadSignature},
        {"another signer",
         signedFile("other.exe", installer, "1.2.0", other.secretKey),
         "1.2.0",
         {maker.publicKey},
         sig::Check::BadSignature},
        {"changed after signing",
         write(dir.filePath("changed.exe"), changed),
         "1.2.0",
         {maker.publicKey},
         sig::Check::BadSignature},
        {"version digits moved into the file",
         write(dir.filePath("moved.exe"), confusedBytes),
         "1.2.0",
         {maker.publicKey},
         sig::Check::BadSignature},
        {"no key", good, "1.2.0", {}, sig::Check::NoKey},
        {"a key of the wrong size",
         good,
         "1.2.0",
         {maker.publicKey.left(31)},
         sig::Check::BadSignature},
        {"missing file",
         dir.filePath("missing.exe"),
         "1.2.0",
         {maker.publicKey},
         sig::Check::Unreadable},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sig::verifyFile(c.path, c.version, c.keys), c.expected) << c.what;
}

TEST_F(Signed, KeysAsTextAndInAList) {
    const QString text = sig::toText(maker.publicKey);
    EXPECT_EQ(text.size(), 44);
    EXPECT_EQ(sig::publicKeyFromText(" " + text + "\n"), maker.publicKey);
    EXPECT_EQ(sig::secretKeyFromText(sig::toText(maker.secretKey)), maker.secretKey);
    EXPECT_EQ(sig::publicKeyOf(maker.secretKey), maker.publicKey);
    // Wrong sizes and non-base64 give nothing.
    EXPECT_TRUE(sig::publicKeyFromText(sig::toText(maker.secretKey)).isEmpty());
    EXPECT_TRUE(sig::secretKeyFromText(text).isEmpty());
    EXPECT_TRUE(sig::publicKeyFromText("not base64 at all!").isEmpty());

    const std::vector<QByteArray> keys = sig::publicKeysFromList(
        "  " + text + "\t\r\n" + sig::toText(other.publicKey) + " junk " + text.left(20));
    EXPECT_EQ(keys, (std::vector<QByteArray>{maker.publicKey, other.publicKey}));
    EXPECT_TRUE(sig::publicKeysFromList("").empty());
}

} // namespace
