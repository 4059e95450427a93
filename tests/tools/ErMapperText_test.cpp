/*
 * Checks parseErMapperText, which turns Begin/End text into nested blocks of named entries, and
 * erMapperUnquote, which strips one pair of surrounding quotes. Lookups by block and entry name
 * ignore case, each entry keeps the line it came from, and a value written as a brace list becomes
 * its lines joined by newlines. Malformed text must raise platform::Error whose description names
 * the file and the line.
 */
#include "platform/ErMapperText.h"
#include "platform/Error.h"

#include <gtest/gtest.h>
#include <string_view>

using namespace std::literals;

using platform::parseErMapperText;

TEST(ErMapperText, ReadsNestedBlocksEntriesAndLists) {
    // Mixes CR LF with bare LF, indents with tabs and closes RegistrationCoord with a lower-case
    // end line.
    const QByteArray text = "DatasetHeader Begin\r\n"
                            "\tVersion = \"6.0\"\r\n"
                            "\tRasterInfo Begin\r\n"
                            "\t\tNrOfLines = 768\r\n"
                            "\t\tRegistrationCoord Begin\n"
                            "MetersX = 12.5\n"
                            "\t\tregistrationcoord end\n"
                            "\t\tSubRegion   = {\r\n"
                            "0   0\r\n"
                            "\t\t\t1024 768\r\n"
                            "\t\t}\r\n"
                            "\t\tType    = Polygon\r\n"
                            "\tRasterInfo End\r\n"
                            "\r\n"
                            "DatasetHeader End\r\n";
    const platform::ErMapperBlock root = parseErMapperText(text, QStringLiteral("a.ers"));
    // The lower-case lookup finds DatasetHeader, so block names match without regard to case.
    const platform::ErMapperBlock* header = root.block(u"datasetheader");
    ASSERT_NE(header, nullptr);
    // The raw value keeps its quotes until erMapperUnquote removes them.
    EXPECT_EQ(header->entry(u"Version")->value, QStringLiteral("\"6.0\""));
    EXPECT_EQ(platform::erMapperUnquote(header->entry(u"Version")->value), QStringLiteral("6.0"));
    const platform::ErMapperBlock* raster = header->block(u"RasterInfo");
    ASSERT_NE(raster, nullptr);
    EXPECT_EQ(raster->entry(u"NrOfLines")->value, QStringLiteral("768"));
    EXPECT_EQ(raster->block(u"RegistrationCoord")->entry(u"MetersX")->value,
              QStringLiteral("12.5"));
    // List lines lose their indentation but keep their inner spaces, and are joined with one
    // newline, without the braces.
    EXPECT_EQ(raster->entry(u"SubRegion")->value, QStringLiteral("0   0\n1024 768"));
    EXPECT_EQ(raster->entry(u"Type")->value, QStringLiteral("Polygon"));
    // Lines count from 1 at DatasetHeader Begin and include the four lines of the list, which puts
    // Type on 12.
    EXPECT_EQ(raster->entry(u"Type")->line, 12);
    // An absent entry gives nullptr rather than an error.
    EXPECT_EQ(raster->entry(u"Missing"), nullptr);
}

TEST(ErMapperText, QuotesAreStrippedOnlyInPairs) {
    // Only the outer pair goes; the inner quotes stay.
    EXPECT_EQ(platform::erMapperUnquote(QStringLiteral("\"/tmp/a \"b\".jpg\"")),
              QStringLiteral("/tmp/a \"b\".jpg"));
    // A lone opening quote, or a single quote character that is both first and last, is left as it
    // is.
    EXPECT_EQ(platform::erMapperUnquote(QStringLiteral("\"open")), QStringLiteral("\"open"));
    EXPECT_EQ(platform::erMapperUnquote(QStringLiteral("\"")), QStringLiteral("\""));
    EXPECT_EQ(platform::erMapperUnquote(QStringLiteral("plain")), QStringLiteral("plain"));
}

TEST(ErMapperText, MalformedTextIsReportedWithItsLine) {
    const struct {
        std::string_view text;
        const char* says;
    } cases[] = {
        {"A Begin\nno equals sign here\nA End\n"sv, "a.alg, line 2: expected"},
        {"A Begin\n= value\nA End\n"sv, "line 2: expected"},
        {"A Begin\nTwo words = value\nA End\n"sv, "line 2: expected"},
        {"A Begin\nB Begin\nA End\n"sv, "line 3: \"A End\" where \"B End\" was expected"},
        {"A Begin\nB Begin\nB End\n"sv, "line 1: \"A Begin\" has no matching End"},
        {"A End\n"sv, "line 1: \"A End\" without a matching Begin"},
        {"Key = 1\n"sv, "line 1: \"Key\" stands outside any block"},
        {"A Begin\nL = {\n1 2\nA End\n"sv, "line 2: the list of \"L\" is not closed"},
        {"A Begin\n\xff\xfe\nA End\n"sv, "not UTF-8"},
        {"A Begin\nX = \0\nA End\n"sv, "binary"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        // Built from data and size, so the NUL in the last case stays in the text instead of
        // ending it.
        const QByteArray text(c.text.data(), qsizetype(c.text.size()));
        try {
            parseErMapperText(text, QStringLiteral("a.alg"));
            // Reached only if the parser accepted malformed text.
            ADD_FAILURE() << "no error";
        } catch (const platform::Error& e) {
            EXPECT_TRUE(e.description().contains(QLatin1String(c.says)))
                << e.description().toStdString();
        }
    }
}

TEST(ErMapperText, DeepNestingIsRefusedWithoutExhaustingTheStack) {
    QByteArray text;
    // 100000 blocks opened and none closed; the test passes only if parsing ends in
    // platform::Error.
    for (int i = 0; i < 100000; ++i)
        text += "B Begin\n";
    EXPECT_THROW(parseErMapperText(text, QStringLiteral("deep.alg")), platform::Error);
}
