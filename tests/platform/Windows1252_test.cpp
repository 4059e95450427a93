// The code page of the upload's form fields: every byte has a character and back, and the two
// forms that never refuse a text (a file's name, an XML document) change only what it lacks.
#include "platform/Windows1252.h"

#include <gtest/gtest.h>

TEST(Windows1252, EveryByteHasACharacterAndBackAndOthersAreReportedNotReplaced) {
    // All 256 byte values, so decode meets each one.
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    const QString decoded = platform::Windows1252::decode(all);
    EXPECT_EQ(decoded.at(0xE9), QChar(0xE9));
    EXPECT_EQ(decoded.at(0x80), QChar(0x20AC)) << "the euro sign";
    EXPECT_EQ(decoded.at(0x81), QChar(0x81)) << "an unassigned byte keeps its number";
    EXPECT_EQ(decoded.at(0x93), QChar(0x201C));
    // Encoding the decoded text gives back every byte. Unassigned bytes come back too, since they
    // decode to their own number.
    EXPECT_EQ(platform::Windows1252::encode(decoded).bytes, all);

    const struct {
        QString text;
        // The UTF-16 index of the first character with no byte, or -1 when all encode. The emoji's
        // surrogate pair starts at 1. U+0080 has no byte, because 0x80 decodes to the euro sign.
        qsizetype unencodable;
    } cases[] = {
        {QStringLiteral("José"), -1},    {QStringLiteral("Łódź"), 0},
        {QStringLiteral("ab\u03A9"), 2}, {QStringLiteral("x\U0001F600"), 1},
        {QStringLiteral("\u0080"), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::Windows1252::encode(c.text).unencodable, c.unencodable)
            << c.text.toStdString();
}

TEST(Windows1252, ReplacingAndXmlFormsChangeOnlyWhatTheCodePageLacksOneCodePointAtATime) {
    const struct {
        QString text;
        QByteArray replaced;
        QByteArray xml;
    } cases[] = {
        {QStringLiteral("Café “12” €"),
         "Caf\xE9 \x93"
         "12\x94 \x80",
         "Caf\xE9 \x93"
         "12\x94 \x80"},
        {QStringLiteral("łukasz"), "?ukasz", "&#322;ukasz"},
        {QStringLiteral("Łódź"),
         "?\xF3"
         "d?",
         "&#321;\xF3"
         "d&#378;"},
        {QStringLiteral("Ωμέγα"), "?????", "&#937;&#956;&#941;&#947;&#945;"},
        {QStringLiteral("x\U0001F600y"), "x?y", "x&#128512;y"},
        {QString(QChar(0xD800)) + QStringLiteral("b"), "?b", "&#65533;b"},
    };
    // Each code point the code page lacks becomes one "?" or one decimal character reference. A
    // surrogate pair therefore gives one replacement, and a lone surrogate is referenced as
    // U+FFFD.
    for (const auto& c : cases) {
        EXPECT_EQ(platform::Windows1252::encodeReplacing(c.text), c.replaced)
            << c.text.toStdString();
        EXPECT_EQ(platform::Windows1252::encodeAsXml(c.text), c.xml) << c.text.toStdString();
    }
}
