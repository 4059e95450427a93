/*
 * Checks that IniFile::readValue and IniFile::writeValue handle one key at a time in a CRLF ini
 * file. Lookups ignore the case of sections and keys and the blanks around them, and they return
 * the default for anything missing. A write changes or adds a single line and keeps the rest of
 * the file byte for byte. Writes that could not be stored as one entry are refused and leave the
 * file unchanged.
 */
#include "platform/IniFile.h"
#include "support/Files.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using platform::IniFile;

namespace {

void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The sample holds a comment line, a value with a trailing blank, a quoted value whose inner
// blanks must survive, a blank line and a second section that reuses the key Name.
const QByteArray Sample = "; settings\r\n"
                          "[Main]\r\n"
                          "Name = Pelorix \r\n"
                          "Quoted=\"  spaced  \"\r\n"
                          "\r\n"
                          "[Other]\r\n"
                          "Name=other\r\n";

} // namespace

TEST(IniFile, ReadsValuesIgnoringCaseAndBlanks) {
    QTemporaryDir dir;
    const QString ini = dir.filePath("a.ini");
    writeAll(ini, Sample);
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    };
    // The word "settings" appears only inside a comment line, so it is not a section, and looking
    // it up gives the default.
    const Case cases[] = {
        {"Main", "Name", "Pelorix"},      {"main", " NAME ", "Pelorix"},
        {"Main", "Quoted", "  spaced  "}, {"Other", "Name", "other"},
        {"Main", "Missing", "default"},   {"Missing", "Name", "default"},
        {"settings", "Name", "default"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IniFile::readValue(ini, c.section, c.key, "default"), QString(c.expected))
            << c.section << "/" << c.key;
    // A file that does not exist reads as empty, so the default comes back.
    EXPECT_EQ(IniFile::readValue(dir.filePath("none.ini"), "Main", "Name", "d"), QString("d"));
}

TEST(IniFile, WritesOneValueAndKeepsTheRestOfTheFile) {
    QTemporaryDir dir;
    const QString ini = dir.filePath("a.ini");
    writeAll(ini, Sample);

    // The rewritten line takes the key's spelling from this call and drops the blanks around "=",
    // while the section is still found as "Main".
    ASSERT_TRUE(IniFile::writeValue(ini, "MAIN", "name", "Roamcraft"));
    // The expected text shows a new key going after the last entry of its section, which is ahead
    // of the blank line that ends it.
    ASSERT_TRUE(IniFile::writeValue(ini, "Main", "Added", "1"));
    // A section that is not there is added at the end of the file.
    ASSERT_TRUE(IniFile::writeValue(ini, "New", "Key", "v"));
    EXPECT_EQ(testsupport::readFile(ini), QByteArray("; settings\r\n"
                                                     "[Main]\r\n"
                                                     "name=Roamcraft\r\n"
                                                     "Quoted=\"  spaced  \"\r\n"
                                                     "Added=1\r\n"
                                                     "\r\n"
                                                     "[Other]\r\n"
                                                     "Name=other\r\n"
                                                     "[New]\r\n"
                                                     "Key=v\r\n"));

    // What the file could not hold as one entry is refused, leaving the file alone.
    const QByteArray before = testsupport::readFile(ini);
    // A line break in the value would turn one entry into several lines, including a new section.
    EXPECT_FALSE(IniFile::writeValue(ini, "Main", "Name", "a\r\n[Evil]\r\nx=y"));
    EXPECT_FALSE(IniFile::writeValue(ini, "Main", "a=b", "v"));
    EXPECT_FALSE(IniFile::writeValue(ini, "Ma]in", "k", "v"));
    EXPECT_EQ(testsupport::readFile(ini), before);

    const QString fresh = dir.filePath("new.ini");
    // Writing to a file that does not exist creates it with only the section header and the key.
    ASSERT_TRUE(IniFile::writeValue(fresh, "S", "K", "v"));
    EXPECT_EQ(testsupport::readFile(fresh), QByteArray("[S]\r\nK=v\r\n"));
}
