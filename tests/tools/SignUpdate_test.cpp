/*
 * Runs the roamcraft-sign-update tool with its keygen, sign and verify commands. keygen writes a
 * secret key file and prints a public key; sign appends a signature block to the installer that
 * ties it to the data file and a version; verify checks the same, and
 * platform::UpdateSignature::verifyPair must agree with it. Failed runs must print one prefixed
 * line, exit with 2 for usage errors or 1 otherwise, and change neither key nor installer.
 */
#include "platform/UpdateSignature.h"
#include "support/Files.h"
#include "support/Tools.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

namespace sig = platform::UpdateSignature;

const QString Tool = QStringLiteral(ROAMCRAFT_BIN_DIR "/roamcraft-sign-update");

testsupport::ToolRun run(const QStringList& args) {
    return testsupport::runTool(Tool, args, 30000);
}

// Members are built in declaration order, so dir must stay first: the three paths are made from
// it.
struct SignUpdate : ::testing::Test {
    QTemporaryDir dir;
    const QString secret = dir.filePath("maker.key");
    const QString installer = dir.filePath("installer.exe");
    const QString data = dir.filePath("data.upd");
    // An installer body of 70002 bytes starting with "MZ", and a data file of 30005 bytes.
    const QByteArray body = QByteArray("MZ") + QByteArray(70000, '\x7f');
    const QByteArray dataBody = QByteArray("data ") + QByteArray(30000, '\x01');

    void SetUp() override {
        write(installer, body);
        write(data, dataBody);
    }
    // ASSERT_TRUE returns from this helper only, so after a failed open the file stays unwritten
    // and the test goes on.
    static void write(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
};

TEST_F(SignUpdate, KeygenSignAndVerifyThePair) {
    const testsupport::ToolRun keygen = run({"keygen", secret});
    ASSERT_EQ(keygen.exitCode, 0) << keygen.errors.toStdString();
    // The public key is the tool's standard output without its trailing whitespace.
    const QString publicKey = keygen.output.trimmed();
    EXPECT_EQ(sig::publicKeyFromText(publicKey).size(), 32);
    // 0x0077 covers every group and others bit of QFileDevice::Permissions.
    EXPECT_EQ(QFileInfo(secret).permissions() & 0x0077, 0) << "group or others may read the key";

    const testsupport::ToolRun sign = run({"sign", secret, installer, data, "1.2.0"});
    ASSERT_EQ(sign.exitCode, 0) << sign.errors.toStdString();
    const QByteArray signedBytes = testsupport::readFile(installer);
    EXPECT_TRUE(signedBytes.startsWith(body));
    // Signing appends exactly one BlockSize block and changes none of the original bytes.
    EXPECT_EQ(signedBytes.size(), body.size() + sig::BlockSize);
    EXPECT_EQ(testsupport::readFile(data), dataBody) << "the data file is signed as it is";

    const testsupport::ToolRun good = run({"verify", publicKey, installer, data, "1.2.0"});
    EXPECT_EQ(good.exitCode, 0) << good.errors.toStdString();
    EXPECT_TRUE(good.output.contains("good signature for version 1.2.0"));
    // The program's own check agrees.
    EXPECT_EQ(sig::verifyPair(installer, data, "1.2.0", {sig::publicKeyFromText(publicKey)}),
              sig::Check::Valid);

    // The same check refuses another version and another data file.
    const testsupport::ToolRun wrong = run({"verify", publicKey, installer, data, "1.2.1"});
    EXPECT_EQ(wrong.exitCode, 1);
    EXPECT_TRUE(wrong.errors.contains("not valid for this version")) << wrong.errors.toStdString();
    const QString otherData = dir.filePath("other.upd");
    write(otherData, dataBody + "!");
    const testsupport::ToolRun mismatch = run({"verify", publicKey, installer, otherData, "1.2.0"});
    EXPECT_EQ(mismatch.exitCode, 1);
    EXPECT_TRUE(mismatch.errors.contains("not the one that was signed"))
        << mismatch.errors.toStdString();

    // Neither the key nor the signed installer is ever overwritten.
    const QByteArray key = testsupport::readFile(secret);
    // keygen refuses a path that already exists.
    EXPECT_EQ(run({"keygen", secret}).exitCode, 1);
    EXPECT_EQ(testsupport::readFile(secret), key);
    const testsupport::ToolRun again = run({"sign", secret, installer, data, "1.2.0"});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_TRUE(again.errors.contains("signed already")) << again.errors.toStdString();
    EXPECT_EQ(testsupport::readFile(installer), signedBytes);
}

TEST_F(SignUpdate, BadInputGivesOneLineAndANonZeroExit) {
    ASSERT_EQ(run({"keygen", secret}).exitCode, 0);
    const QString notAKey = dir.filePath("not.key");
    write(notAKey, "hello\n");
    // A file past what the online update downloads, sparse so that it costs no disk.
    const QString huge = dir.filePath("huge.upd");
    {
        QFile f(huge);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // One byte past the download limit.
        ASSERT_TRUE(f.resize(sig::MaxDownloadBytes + 1));
    }
    // An installer signed in the earlier format ends in its mark.
    const QString oldSigned = dir.filePath("old.exe");
    // 64 bytes and the earlier format's mark after the body.
    write(oldSigned, body + QByteArray(64, 's') + "RCUPDSG1");

    struct Case {
        QStringList args;
        int exitCode;
        const char* says;
    };
    // Exit 2 for a command line of the wrong shape, 1 for everything found wrong after that; a
    // version needs three parts and no trailing space, and 32 'k' bytes form a key of the right
    // size that matches no signature.
    const Case cases[] = {
        {{}, 2, "usage"},
        // The earlier command line, without the data file.
        {{"sign", secret, installer, "1.2.0"}, 2, "usage"},
        {{"verify", "AAAA", installer, "1.2.0"}, 2, "usage"},
        {{"frobnicate", secret}, 2, "usage"},
        {{"sign", secret, installer, data, "1.2"}, 1, "not a version"},
        {{"sign", secret, installer, data, "1.2.0 "}, 1, "not a version"},
        {{"sign", notAKey, installer, data, "1.2.0"}, 1, "holds no secret key"},
        {{"sign", dir.filePath("none.key"), installer, data, "1.2.0"}, 1, "cannot read"},
        {{"sign", secret, dir.filePath("none.exe"), data, "1.2.0"}, 1, "cannot read"},
        {{"sign", secret, installer, dir.filePath("none.upd"), "1.2.0"}, 1, "cannot read"},
        {{"sign", secret, installer, huge, "1.2.0"}, 1, "too large"},
        {{"sign", secret, oldSigned, data, "1.2.0"}, 1, "signed already"},
        {{"verify", "AAAA", installer, data, "1.2.0"}, 1, "not a public key"},
        {{"verify", sig::toText(QByteArray(32, 'k')), installer, data, "1.2.0"}, 1, "no signature"},
        {{"verify", sig::toText(QByteArray(32, 'k')), oldSigned, data, "1.2.0"},
         1,
         "older or unknown format"},
        {{"keygen", dir.filePath("no/such/folder/k")}, 1, "cannot make"},
    };
    for (const Case& c : cases) {
        const testsupport::ToolRun r = run(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.errors.startsWith("roamcraft-sign-update: ")) << r.errors.toStdString();
        EXPECT_TRUE(r.errors.contains(c.says)) << r.errors.toStdString();
        EXPECT_EQ(r.errors.count('\n'), 1) << r.errors.toStdString();
    }
    // Nothing was appended by the failed runs.
    EXPECT_EQ(testsupport::readFile(installer), body);
    EXPECT_EQ(testsupport::readFile(data), dataBody);
}

} // namespace
