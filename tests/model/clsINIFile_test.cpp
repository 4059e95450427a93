/*
 * Writes values through clsINIFile to a file in a temporary folder and reads them back: a
 * 60-character value reads back as its first 49 characters, a 49-character value reads back whole,
 * and a key never written reads back as an empty string.
 */
#include "model/clsINIFile.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(clsINIFile, ValueReadsBackCutTo49Characters) {
    QTemporaryDir dir;
    clsINIFile ini;
    ini.Filename(dir.filePath("test.ini"));
    const QString sixty = QString("0123456789").repeated(6);
    const QString fortyNine = sixty.left(49);
    ini.Value("Section", "Long", sixty);
    ini.Value("Section", "Exact", fortyNine);
    EXPECT_EQ(ini.Value("Section", "Long"), fortyNine);
    EXPECT_EQ(ini.Value("Section", "Exact"), fortyNine);
    EXPECT_EQ(ini.Value("Section", "Missing"), QString(""));
}
