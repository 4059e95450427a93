#include "platform/UpdateSignature.h"
#include "support/Files.h"
#include "support/Tools.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString Tool = QStringLiteral(ROAMCRAFT_BIN_DIR "/roamcraft-sign-update");

testsupport::ToolRun run(const QStringList& args) {
    return testsupport::runTool(Tool, args, 30000);
}

struct SignUpdate : ::testing::Test {
    QTemporaryDir dir;
    const QString secret = dir.filePath("maker.key");
    const QString installer = dir.filePath("installer.exe");
    const QByteArray body = QByteArray("MZ") + QByteArray(70000, '\x7f');

    void SetUp() override {
        QFile f(installer);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(body);
    }
};

TEST_F(SignUpdate, KeygenSignAndVerifyRoundTrip) {
    const testsupport::ToolRun keygen = run({"keygen", secret});
    ASSERT_EQ(keygen.exitCode, 0) << keygen.errors.toStdString();
    const QString publicKey = keygen.output.trimmed();
    EXPECT_EQ(platform::UpdateSignature::publicKeyFromText(publicKey).size(), 32);
    EXPECT_EQ(QFileInfo(secret).permissions() & 0x0077, 0) << "group or others may read the key";

    const testsupport::ToolRun sign = run({"sign", secret, installer, "1.2.0"});
    ASSERT_EQ(sign.exitCode, 0) << sign.errors.toStdString();
    const QByteArray signedBytes = testsupport::readFile(installer);
    EXPECT_TRUE(signedBytes.startsWith(body));
    EXPECT_EQ(signedBytes.size(), body.size() + platform::UpdateSignature::TrailerSize);

    EXPECT_EQ(run({"verify", publicKey, installer, "1.2.0"}).exitCode, 0);
    // The program's own check agrees.
    EXPECT_EQ(platform::UpdateSignature::verifyFile(
                  installer, "1.2.0", {platform::UpdateSignature::publicKeyFromText(publicKey)}),
              platform::UpdateSignature::Check::Valid);
    const testsupport::ToolRun wrong = run({"verify", publicKey, installer, "1.2.1"});
    EXPECT_EQ(wrong.exitCode, 1);
    EXPECT_TRUE(wrong.errors.contains("not valid for this version")) << wrong.errors.toStdString();

    // Neither the key nor the signed installer is ever overwritten.
    const QByteArray key = testsupport::readFile(secret);
    EXPECT_EQ(run({"keygen", secret}).exitCode, 1);
    EXPECT_EQ(testsupport::readFile(secret), key);
    const testsupport::ToolRun again = run({"sign", secret, installer, "1.2.0"});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_TRUE(again.errors.contains("signed already")) << again.errors.toStdString();
    EXPECT_EQ(testsupport::readFile(installer), signedBytes);
}

TEST_F(SignUpdate, BadInputGivesOneLineAndANonZeroExit) {
    ASSERT_EQ(run({"keygen", secret}).exitCode, 0);
    QFile notAKey(dir.filePath("not.key"));
    ASSERT_TRUE(notAKey.open(QIODevice::WriteOnly));
    notAKey.write("hello\n");
    notAKey.close();

    struct Case {
        QStringList args;
        int exitCode;
        const char* says;
    };
    const Case cases[] = {
        {{}, 2, "usage"},
        {{"sign", secret, installer}, 2, "usage"},
        {{"frobnicate", secret}, 2, "usage"},
        {{"sign", secret, installer, "1.2"}, 1, "not a version"},
        {{"sign", secret, installer, "1.2.0 "}, 1, "not a version"},
        {{"sign", notAKey.fileName(), installer, "1.2.0"}, 1, "holds no secret key"},
        {{"sign", dir.filePath("none.key"), installer, "1.2.0"}, 1, "cannot read"},
        {{"sign", secret, dir.filePath("none.exe"), "1.2.0"}, 1, "cannot read"},
        {{"verify", "AAAA", installer, "1.2.0"}, 1, "not a public key"},
        {{"verify", platform::UpdateSignature::toText(QByteArray(32, 'k')), installer, "1.2.0"},
         1,
         "no signature"},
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
}

} // namespace
