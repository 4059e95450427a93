/*
 * Tests the reading of the update-version reply: three lines of numbers for major, minor and
 * revision, then a message line. The version text joins the three numbers with dots. It also tests
 * the comparison with the running build, and which public keys are trusted for update signatures.
 * Keys are trusted from the built-in set and from the machine layer of the settings, not from the
 * user's.
 */
#include "model/modRegistry.h"
#include "platform/UpdateSignature.h"
#include "publish/UpdateKeys.h"
#include "publish/UpdateVersionPage.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

namespace {

// The cases cover CRLF line ends, LF with an extra line ignored, bare CR with an empty message,
// and no line end after the message. The version field is trimmed of blanks but keeps a leading
// zero, so " 01 " gives 01.1.12.
TEST(UpdateVersionPage, ReadsFourLinesInAnyLineEnding) {
    const struct {
        QByteArray bytes;
        QString version;
        QString message;
    } cases[] = {
        {"1\r\n2\r\n0\r\nVersion 1.2 is here.\r\n", "1.2.0", "Version 1.2 is here."},
        {"2\n0\n0\nNew <b>look</b> & more\nextra line\n", "2.0.0", "New <b>look</b> & more"},
        {"1\r1\r13\r\r", "1.1.13", ""},
        {" 01 \n1\n12\nno line end at the end", "01.1.12", "no line end at the end"},
    };
    for (const auto& c : cases) {
        const std::optional<UpdateVersionPage> page = readUpdateVersionPage(c.bytes);
        ASSERT_TRUE(page) << c.bytes.toStdString();
        EXPECT_EQ(page->version, c.version);
        EXPECT_EQ(page->message, c.message);
    }
    // The numbers are held as integers as well as in the version text.
    const std::optional<UpdateVersionPage> page = readUpdateVersionPage("1\n2\n0\nx\n");
    ASSERT_TRUE(page);
    EXPECT_EQ(std::tie(page->major, page->minor, page->revision), std::make_tuple(1, 2, 0));
}

// Refused: empty input, only three lines, a non-number where a number belongs, a page before the
// numbers, a prefix, a fraction, a negative, 32768, an empty field and an embedded NUL. The
// explicit length of 11 keeps the NUL in the byte array.
TEST(UpdateVersionPage, AReplyOfTheWrongFormIsRefused) {
    const QByteArray cases[] = {
        "",
        "1\n2\n0\n",
        "1\n2\n0",
        "1\n2\nmessage\n",
        "<html><body>404 Not Found</body></html>\n1\n2\n0\n",
        "v1\n2\n0\nmsg\n",
        "1.5\n2\n0\nmsg\n",
        "-1\n2\n0\nmsg\n",
        "1\n2\n32768\nmsg\n",
        "1\n\n0\nmsg\n",
        QByteArray("1\n2\n0\0\nmsg\n", 11),
    };
    for (const QByteArray& bytes : cases)
        EXPECT_FALSE(readUpdateVersionPage(bytes)) << bytes.toStdString();
}

// These cases put the running build at 1.1.12: 1.1.13, 1.2.0 and 2.0.0 are newer; 1.1.12, 1.1.11,
// 1.0.20 and 0.9.99 are not. The comparison goes by major, then minor, then revision. Each page is
// dereferenced without a check, so every case must parse.
TEST(UpdateVersionPage, NewerOnlyInOrderOfMajorMinorRevision) {
    const struct {
        QByteArray bytes;
        bool newer;
    } cases[] = {
        {"1\n1\n12\n.\n", false}, {"1\n1\n13\n.\n", true},  {"1\n2\n0\n.\n", true},
        {"2\n0\n0\n.\n", true},   {"1\n0\n20\n.\n", false}, {"0\n9\n99\n.\n", false},
        {"1\n1\n11\n.\n", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isNewerThanOwn(*readUpdateVersionPage(c.bytes)), c.newer)
            << c.bytes.toStdString();
}

TEST(UpdateTrustedKeys, TheBuiltInKeysAndThoseOfTheMachineSettingsOnly) {
    namespace sig = platform::UpdateSignature;
    // Three fresh keys. a and b go in the machine layer's UpdatePublicKeys, separated by a blank
    // and a tab with an unparseable word between them; c goes only in the user's settings.
    const QString a = sig::toText(sig::makeKeys().publicKey);
    const QString b = sig::toText(sig::makeKeys().publicKey);
    const QString c = sig::toText(sig::makeKeys().publicKey);
    testsupport::TestEnv bare;
    const std::vector<QByteArray> builtIn = UpdateTrustedKeys(bare.settings);

    testsupport::TestEnv env(testsupport::machineLayerText("/opt/roamcraft/", "/opt/ecw") +
                             "\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Pelorix]\r\n"
                             "\"UpdatePublicKeys\"=\"" +
                             a.toLatin1() + " not-a-key\t" + b.toLatin1() + "\"\r\n");
    // A user's own value of the same name is no trusted key.
    auto key = env.settings.openKey(modRegistry_PelorixKey);
    ASSERT_TRUE(key);
    // c is stored with a trailing NUL terminator.
    key->setValue("UpdatePublicKeys", platform::ValueType::String, c.toUtf8() + '\0');

    // The expected list is the built-in keys, read from an empty environment, followed by a and
    // then b. So the junk word is skipped and the user's c is ignored.
    std::vector<QByteArray> expected = builtIn;
    expected.push_back(sig::publicKeyFromText(a));
    expected.push_back(sig::publicKeyFromText(b));
    EXPECT_EQ(UpdateTrustedKeys(env.settings), expected);
}

} // namespace
