// The upload's pure rules: reading the log-in reply, the upload id as a number, the server
// list's order and selection, and the inverted tour file.
#include "platform/Error.h"
#include "publish/UploadReplies.h"
#include "publish/UploadServerList.h"
#include "publish/modOvoCreator_WriteInvertedFile.h"
#include "support/Files.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

// Success needs a case-sensitive Success anywhere in the reply. The user id is cut between USERID=
// and UPLOADID= and is absent when UPLOADID= is missing or comes first. The upload id is the text
// after UPLOADID=, up to a later MSG: with the blank before it kept, or the caller's non-empty id.
// The message is everything after MSG:. When MSG: follows UPLOADID= directly, the id keeps all of
// MSG:hi; when MSG: leads the reply, the message takes the rest of it.
TEST(frmUpload_ParseLogin, ReadsTheReplyByThePositionsOfItsMarkers) {
    const struct {
        const char* reply;
        const char* uploadIdIn;
        bool success;
        const char* userId; // nullptr: none (the log-in fails without a box)
        const char* uploadId;
        const char* message; // nullptr: none
    } cases[] = {
        {"Success USERID=17 UPLOADID=2041", "", true, "17", "2041", nullptr},
        {"Success USERID=17 UPLOADID=2041 MSG:Welcome back", "", true, "17", "2041 ",
         "Welcome back"},
        {"Success USERID=17 UPLOADID=2041", "77", true, "17", "77", nullptr},
        {"Success USERID=17 UPLOADID=MSG:hi", "", true, "17", "MSG:hi", "hi"},
        {"<html>500 Internal Server Error</html>", "", false, nullptr, "", nullptr},
        {"success USERID=17 UPLOADID=2041", "", false, nullptr, "", nullptr},
        {"Success USERID=17", "", true, nullptr, "", nullptr},
        {"Success UPLOADID=5 USERID=9", "", true, nullptr, "", nullptr},
        // Without "USERID=" the arithmetic takes the text from position 7 on.
        {"Success UPLOADID=5", "", true, "s", "5", nullptr},
        {"Success USERID= UPLOADID=", "", true, "", "", nullptr},
        {"MSG:first Success USERID=3 UPLOADID=4", "", true, "3", "4",
         "first Success USERID=3 UPLOADID=4"},
    };
    for (const auto& c : cases) {
        const UploadLoginReply r =
            frmUpload_ParseLogin(QString::fromUtf8(c.reply), QString::fromUtf8(c.uploadIdIn));
        SCOPED_TRACE(c.reply);
        EXPECT_EQ(r.success, c.success);
        // An absent userId means the log-in stops without a box; an empty one means USERID= was
        // found with nothing after it.
        EXPECT_EQ(r.userId, c.userId ? std::optional(QString::fromUtf8(c.userId)) : std::nullopt);
        if (c.userId) {
            // The upload id is only checked when a user id was found.
            EXPECT_EQ(r.uploadId, QString::fromUtf8(c.uploadId));
        }
        EXPECT_EQ(r.message,
                  c.message ? std::optional(QString::fromUtf8(c.message)) : std::nullopt);
    }
}

// In these cases only ASCII digits with the surrounding whitespace trimmed count, and leading
// zeros are accepted. A sign, an inner blank, a fraction, an exponent, other text or non-ASCII
// digits are refused. So are 0 and anything above 2147483647, including a 20-digit number past the
// 64-bit range.
TEST(frmUpload_UploadIdNumber, OnlyAWholeNumberFromOneTo2To31Minus1IsAnUploadId) {
    const struct {
        const char* text;
        std::optional<qint32> number;
    } cases[] = {
        {"2041", 2041},
        {" 2041 ", 2041},
        {"2041 ", 2041},
        {" 2041\r\n", 2041},
        {"1", 1},
        {"0002041", 2041},
        {"2147483647", 2147483647},
        {"-5", std::nullopt},
        {"0", std::nullopt},
        {"+7", std::nullopt},
        {"-2147483648", std::nullopt},
        {"2147483648", std::nullopt},
        {"1099511627776", std::nullopt}, // 2^40
        {"99999999999999999999", std::nullopt},
        {"12a", std::nullopt},
        {"", std::nullopt},
        {" ", std::nullopt},
        {"20.5", std::nullopt},
        {"1e3", std::nullopt},
        {"20 41", std::nullopt},
        {"MSG:hi", std::nullopt},
        {"<html>", std::nullopt},
        {"2041 MSG:", std::nullopt},
        {"../x", std::nullopt},
        {"\u0662\u0660", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(frmUpload_UploadIdNumber(QString::fromUtf8(c.text)), c.number) << c.text;
}

TEST(frmUpload_ServerList, SortsTheRowsAndSelectsTheDefaultElseTheSecond) {
    const struct {
        QStringList rows;
        const char* defaultServer;
        QStringList hosts;
        int selected;
        bool selectFailed;
    } cases[] = {
        {{"c.example", "a.example", "b.example"},
         "",
         {"a.example", "b.example", "c.example"},
         1,
         false},
        {{"c.example", "a.example", "b.example"},
         "c.example",
         {"a.example", "b.example", "c.example"},
         2,
         false},
        // The default goes in first and moves down as later rows are sorted in before it.
        {{"m.example", "b.example", "a.example"},
         "m.example",
         {"a.example", "b.example", "m.example"},
         2,
         false},
        {{"B.example", "a.example"}, "", {"a.example", "B.example"}, 1, false},
        {{"www.pelorix.com"}, "www.pelorix.com", {"www.pelorix.com"}, 0, false},
        {{"www.pelorix.com"}, "", {"www.pelorix.com"}, -1, true},
        {{"127.0.0.1:8080"}, "www.pelorix.com", {"127.0.0.1:8080"}, -1, true},
        {{"a.example", "b.example"}, "A.example", {"a.example", "b.example"}, 1, false},
        {{}, "www.pelorix.com", {}, -1, false},
        // A default saved before the maker's entry gained https:// still names it; never the
        // other way round, which would send the password in the clear.
        {{"https://www.pelorix.com"}, "www.pelorix.com", {"https://www.pelorix.com"}, 0, false},
        {{"c.example", "HTTPS://www.pelorix.com", "a.example"},
         "www.pelorix.com",
         {"a.example", "c.example", "HTTPS://www.pelorix.com"},
         2,
         false},
        {{"https://www.pelorix.com", "www.pelorix.com"},
         "www.pelorix.com",
         {"https://www.pelorix.com", "www.pelorix.com"},
         1,
         false},
        {{"www.pelorix.com"}, "https://www.pelorix.com", {"www.pelorix.com"}, -1, true},
    };
    for (const auto& c : cases) {
        const UploadServerList list =
            frmUpload_ServerList(c.rows, QString::fromUtf8(c.defaultServer));
        SCOPED_TRACE(c.rows.join(QLatin1Char(',')).toStdString() + " / " + c.defaultServer);
        EXPECT_EQ(list.hosts, c.hosts);
        EXPECT_EQ(list.selected, c.selected);
        EXPECT_EQ(list.selectFailed, c.selectFailed);
    }
}

// Writes the complement of each byte, and an empty input leaves an empty file. A path in a folder
// that does not exist throws platform::Error. The 600000 bytes of i*7 wrap modulo 256; the first
// two are set to 00 and A5 so the file starts FF 5A.
TEST(modOvoCreator_WriteInvertedFile, StoresEveryByteAsItsComplementAndNothingElse) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.dat"));
    QByteArray bytes;
    for (int i = 0; i < 600000; ++i)
        bytes.append(static_cast<char>(i * 7));
    bytes[0] = '\x00';
    bytes[1] = '\xA5';
    // Written over a longer file: the result is exactly as long as the bytes.
    modOvoCreator_WriteInvertedFile(QByteArray(700000, 'x'), path);
    modOvoCreator_WriteInvertedFile(bytes, path);
    const QByteArray written = testsupport::readFile(path);
    ASSERT_EQ(written.size(), bytes.size());
    EXPECT_EQ(written.left(2), QByteArray("\xFF\x5A"));
    // Stops at the first differing byte and names its index, rather than printing both arrays.
    for (qsizetype i = 0; i < bytes.size(); ++i)
        if (static_cast<unsigned char>(written[i]) != 255 - static_cast<unsigned char>(bytes[i]))
            FAIL() << "byte " << i;

    modOvoCreator_WriteInvertedFile(QByteArray(), path);
    EXPECT_TRUE(testsupport::readFile(path).isEmpty());
    EXPECT_THROW(modOvoCreator_WriteInvertedFile(bytes, dir.filePath(QStringLiteral("no/t.dat"))),
                 platform::Error);
}
