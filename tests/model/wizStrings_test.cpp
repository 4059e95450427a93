/*
 * Checks the wizard's texts. wizStrings_Initialise must set them with CRLF line breaks.
 * wizStrings_ReplacePrompts must fill every occurrence of each upper-case %NAME% placeholder,
 * leave lower-case look-alikes and plain text as they are, and turn an invalid QVariant into the
 * empty string.
 */
#include "model/wizStrings.h"

#include <gtest/gtest.h>

TEST(wizStrings, ReplacePromptsFillsEachPlaceholderCaseSensitively) {
    // Initialise is called at the start of each test, so neither test depends on the other having
    // run.
    wizStrings_Initialise();
    struct Case {
        QVariant in;
        QString out;
    };
    const Case cases[] = {
        {QStringLiteral("No placeholders here."), QStringLiteral("No placeholders here.")},
        {QStringLiteral("Please enter a name for this %LOCPROMPT%."),
         QStringLiteral("Please enter a name for this Property Address.")},
        {QStringLiteral("%locprompt% stays"), QStringLiteral("%locprompt% stays")},
        {QStringLiteral("%GALPROMPT% and %GALPROMPT%"), QStringLiteral("Gallery and Gallery")},
        {QStringLiteral("%PROJPROMPT%"), QStringLiteral("Agent")},
        {QVariant(), QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wizStrings_ReplacePrompts(c.in), c.out) << c.in.toString().toStdString();
}

TEST(wizStrings, InitialiseSetsTheTextsWithCrLfBreaks) {
    wizStrings_Initialise();
    EXPECT_EQ(wizStrings::LocationText,
              QStringLiteral("\r\n\r\nPlease enter the Property Address.\r\n\r\n(For example: "
                             "\"12 Smith Street\" or \"12 Smith Street, Perth\")"));
    EXPECT_EQ(wizStrings::CompleteText,
              QStringLiteral("Congratulations!\r\n\r\nYou have completed the Pelorix Roamcraft "
                             "Wizard.\r\n\r\nClick \"Finish\" to view the Galleries you have "
                             "created."));
    // GalleryTitle keeps its %LOCNAME%, %GALNUM% and %GALCOUNT% placeholders unfilled.
    EXPECT_EQ(wizStrings::GalleryTitle,
              QStringLiteral("%LOCNAME%: Gallery %GALNUM% of %GALCOUNT%"));
}
