#pragma once

#include <QString>

class QFont;
class QLabel;

// A text laid out in lines of at most `width` pixels in `font`, broken at word boundaries (a
// word wider than a line is broken inside it), for a label that has room for `maxLines` lines
// only. When the text needs more lines, the last one ends with "…" and `cut` is set. The lines
// hold every character of the text but the blanks at the breaks.
struct WrappedText {
    QString text; // the lines, joined with "\n"
    int lines = 0;
    bool cut = false;
};
WrappedText WrapText(const QString& text, const QFont& font, int width, int maxLines);

// Shows `text` in `label` wrapped to its width in at most `maxLines` lines. A text that is cut
// keeps its whole wording in the label's tool tip and accessible name, so that it can still be
// read; otherwise both are cleared. Gives the number of lines shown.
int ShowWrapped(QLabel& label, const QString& text, int maxLines);
