/*
 * Checks that the name cleaner maps each of nine characters (backslash, slash, question mark, full
 * stop, comma, colon, asterisk, tilde and ampersand) to an underscore, one for one, so the length
 * never changes. Every other character, including other symbols, non-ASCII letters and outer
 * spaces, stays as it is.
 */
#include "model/modOvoCreator_CleanName.h"

#include <gtest/gtest.h>

TEST(modOvoCreator_CleanName, ReplacesTheNineCharactersAndKeepsEverythingElse) {
    struct Case {
        QString in;
        QString out;
    };
    const Case cases[] = {
        {QString(), QString()},
        {QStringLiteral("12 Smith St., Perth"), QStringLiteral("12 Smith St__ Perth")},
        {QStringLiteral("a/b\\c?d"), QStringLiteral("a_b_c_d")},
        {QStringLiteral("a:b*c~d&e.f,g"), QStringLiteral("a_b_c_d_e_f_g")},
        {QStringLiteral("\\/?.,:*~&"), QStringLiteral("_________")},
        {QStringLiteral("Pool | \"Deck\" <1>"), QStringLiteral("Pool | \"Deck\" <1>")},
        {QStringLiteral("Küche ÄÖ 台所"), QStringLiteral("Küche ÄÖ 台所")},
        {QStringLiteral("  lead and trail  "), QStringLiteral("  lead and trail  ")},
    };
    for (const Case& c : cases) {
        const QString clean = modOvoCreator_CleanName(c.in);
        EXPECT_EQ(clean, c.out) << c.in.toStdString();
        EXPECT_EQ(clean.size(), c.in.size());
    }
}
