/*
 * Feeds text in the registry export format to parseRegFile and checks the keys and values it
 * returns. Only the local-machine sections come back, with that root cut from each path. Each
 * value keeps the place of its first line, and string data is UTF-8 with a terminating zero. Lines
 * the parser cannot read are dropped without losing the rest. The second test gives the same text
 * as UTF-16 with a byte-order mark.
 */
#include "platform/RegFile.h"

#include <QStringEncoder>
#include <gtest/gtest.h>

using platform::parseRegFile;
namespace ValueType = platform::ValueType;

TEST(RegFile, ReadsTheValueKindsAndSkipsWhatItCannotRead) {
    // The second TimeOut, Broken, Unclosed and the garbage line all follow good lines, so they
    // show what a bad or repeated line does to the rest. The last section ends its lines with a
    // bare LF, not CRLF.
    const QByteArray text = "Windows Registry Editor Version 5.00\r\n"
                            "\r\n"
                            "; a comment\r\n"
                            "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Pelorix]\r\n"
                            "\"InstallDir\"=\"C:\\\\Program Files\\\\Pelorix\\\\\"\r\n"
                            "\"Quote\"=\"say \\\"hi\\\"\"\r\n"
                            "\"Empty\"=\"\"\r\n"
                            "\"TimeOut\"=dword:0000001e\r\n"
                            "\"Bytes\"=hex:01,ff,\\\r\n"
                            "  00\r\n"
                            "\"Expand\"=hex(2):41,00\r\n"
                            "@=\"default\"\r\n"
                            "\"Broken\"=dword:xyz\r\n"
                            "\"Unclosed\"=\"abc\r\n"
                            "garbage line\r\n"
                            "\"TimeOut\"=dword:2\r\n"
                            "[HKEY_CURRENT_USER\\Software\\Other]\r\n"
                            "\"Ignored\"=\"x\"\r\n"
                            "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Pelorix\\Servers]\n"
                            "\"a\"=\"host\"\n";
    const auto keys = parseRegFile(text);
    // Two keys, because the current-user section and its Ignored value are not returned.
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].path, QStringLiteral("SOFTWARE\\Pelorix"));
    struct Expect {
        const char* name;
        int type;
        QByteArray data;
    };
    // Listed in file order. TimeOut keeps the place of its first line but holds the later dword:2,
    // as the four bytes 02 00 00 00. The first line of Bytes ends in a backslash and goes on with
    // 00 on the next line. The @ line gives the value with the empty name.
    const Expect expected[] = {
        {"InstallDir", ValueType::String, QByteArray("C:\\Program Files\\Pelorix\\\0", 26)},
        {"Quote", ValueType::String, QByteArray("say \"hi\"\0", 9)},
        {"Empty", ValueType::String, QByteArray(1, '\0')},
        {"TimeOut", ValueType::Number, QByteArray("\x02\0\0\0", 4)},
        {"Bytes", ValueType::Binary, QByteArray("\x01\xFF\x00", 3)},
        {"Expand", ValueType::ExpandString, QByteArray("A\0", 2)},
        {"", ValueType::String, QByteArray("default\0", 8)},
    };
    ASSERT_EQ(keys[0].values.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(keys[0].values[i].name, QLatin1String(expected[i].name));
        EXPECT_EQ(keys[0].values[i].type, expected[i].type) << expected[i].name;
        EXPECT_EQ(keys[0].values[i].data, expected[i].data) << expected[i].name;
    }
    EXPECT_EQ(keys[1].path, QStringLiteral("SOFTWARE\\Pelorix\\Servers"));
    ASSERT_EQ(keys[1].values.size(), 1u);
}

TEST(RegFile, ReadsUtf16AsRegeditWritesIt) {
    const QString text = QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n"
                                        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Pelorix]\r\n"
                                        "\"InstallDir\"=\"C:\\\\Städte\\\\\"\r\n");
    // The bytes FF FE mark UTF-16 little-endian. The expected data is the path as UTF-8, so the ä
    // shows the text is decoded before it is stored.
    QByteArray utf16 = "\xFF\xFE" + QStringEncoder(QStringEncoder::Utf16LE)(text);
    const auto keys = parseRegFile(utf16);
    ASSERT_EQ(keys.size(), 1u);
    ASSERT_EQ(keys[0].values.size(), 1u);
    EXPECT_EQ(keys[0].values[0].data,
              QStringLiteral("C:\\Städte\\").toUtf8() + QByteArray(1, '\0'));
}
