/*
 * Checks WrapText against a bold 8.25-point font and checks ShowWrapped on a label. For each case
 * the test expects the returned line count to match the text's lines, to stay within the limit,
 * and each line's advance to fit the width. A cut text must use every allowed line and end in an
 * ellipsis; any other text must keep all its characters apart from blanks. ShowWrapped is expected
 * to put the full text into the tool tip and accessible name only when it had to cut.
 */
#include "shell/WrappedText.h"

#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <gtest/gtest.h>

namespace {

TEST(WrappedText, LinesFitTheWidthAndKeepEveryWordUnlessCut) {
    QFont bold;
    bold.setPointSizeF(8.25);
    bold.setBold(true);
    // The same font that is passed to WrapText, so the measured advances match those used for
    // wrapping.
    const QFontMetrics metrics(bold);
    const struct {
        const char* what;
        QString text;
        int width;
        int maxLines;
        // A lower bound only, because the exact line count depends on the platform's font metrics.
        int atLeast; // lines
        bool cut;
    } cases[] = {
        {"one line", "12 Smith St", 145, 4, 1, false},
        {"an address over lines", "14 Harbour View Road, Kirribilli Point NSW 2061", 145, 5, 2,
         false},
        {"a word wider than the line", "Kirribilli-Point-Harbour-View-Road-Lookout", 145, 5, 2,
         false},
        {"more than the lines allow", "Master Bedroom with Walk-in Robe and Ensuite", 105, 2, 2,
         true},
        {"nothing", "", 145, 2, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const WrappedText wrapped = WrapText(c.text, bold, c.width, c.maxLines);
        const QStringList lines = wrapped.text.split('\n');
        // WrapText joins its lines with newlines, so the split count must equal the lines it
        // reports.
        EXPECT_EQ(wrapped.lines, lines.size());
        EXPECT_LE(wrapped.lines, c.maxLines);
        EXPECT_GE(wrapped.lines, c.atLeast);
        EXPECT_EQ(wrapped.cut, c.cut);
        for (const QString& line : lines)
            EXPECT_LE(metrics.horizontalAdvance(line), c.width) << line.toStdString();
        if (c.cut) {
            EXPECT_EQ(wrapped.lines, c.maxLines);
            // U+2026 is the horizontal ellipsis marking the cut.
            EXPECT_TRUE(wrapped.text.endsWith(QChar(0x2026)));
        } else {
            // Every character is there; the breaks took a blank or broke a word.
            QString whole = wrapped.text;
            whole.remove('\n');
            QString original = c.text;
            // Blanks are removed from both sides because a break may replace a blank; a break
            // inside a word adds only the newline removed above.
            EXPECT_EQ(whole.remove(' '), original.remove(' '));
        }
    }
}

TEST(WrappedText, ACutTextKeepsItsWholeWordingInTheTipAndForAssistiveTools) {
    QLabel label;
    label.resize(105, 32);
    const QString name = QStringLiteral("Kitchen and Family Dining Area with Courtyard View");
    // The returned value is the number of lines shown: 2 for the cut name here, 1 for the short
    // one below.
    EXPECT_EQ(ShowWrapped(label, name, 2), 2);
    EXPECT_NE(label.text(), name);
    EXPECT_EQ(label.toolTip(), name);
    EXPECT_EQ(label.accessibleName(), name);

    // Shown whole: no tip, and the label's own text is what assistive tools read.
    EXPECT_EQ(ShowWrapped(label, QStringLiteral("Lounge"), 2), 1);
    EXPECT_EQ(label.text(), "Lounge");
    EXPECT_EQ(label.toolTip(), "");
    // The tip and accessible name are cleared when the same label later shows a text whole.
    EXPECT_EQ(label.accessibleName(), "");
}

} // namespace
