/*
 * Wraps text to a pixel width with QTextLayout, keeps at most a set number of lines, and elides
 * the last line kept. ShowWrapped applies the result to a QLabel.
 */
#include "shell/WrappedText.h"

#include <QFontMetrics>
#include <QLabel>
#include <QStringList>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>

WrappedText WrapText(const QString& text, const QFont& font, int width, int maxLines) {
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QList<int> starts;
    layout.beginLayout();
    // The layout creates lines until the text is used up, and the start offset of each line is
    // recorded.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        starts << line.textStart();
    }
    layout.endLayout();

    WrappedText wrapped;
    wrapped.cut = starts.size() > maxLines;
    // For example, five lines with maxLines 3 gives 3 lines with cut set.
    wrapped.lines = static_cast<int>(std::min<qsizetype>(starts.size(), maxLines));
    QStringList lines;
    for (int i = 0; i < wrapped.lines; ++i) {
        const qsizetype start = starts[i];
        const bool last = i + 1 == wrapped.lines;
        // The last line kept takes the rest of the text, so when the text is cut, every remaining
        // line is folded into it before eliding.
        QString line = last ? text.mid(start) : text.mid(start, starts[i + 1] - start);
        if (last && wrapped.cut)
            line = QFontMetrics(font).elidedText(line.simplified(), Qt::ElideRight, width);
        lines << line.trimmed();
    }
    wrapped.text = lines.join(QLatin1Char('\n'));
    return wrapped;
}

int ShowWrapped(QLabel& label, const QString& text, int maxLines) {
    const WrappedText wrapped = WrapText(text, label.font(), label.width(), maxLines);
    label.setText(wrapped.text);
    // An empty QString clears the tool tip left from a longer text shown earlier.
    label.setToolTip(wrapped.cut ? text : QString());
    label.setAccessibleName(wrapped.cut ? text : QString());
    return wrapped.lines;
}
