#pragma once

#include <QString>
#include <QWidget>

// The one line a project window's pane shows in place of its picture when it has none to show
// (a gallery not built yet, a tour whose file cannot be read): a mark and the text, centred on
// the picture box's white. Both panes show their messages through it, so they look alike. Text
// that does not fit is cut with an ellipsis and given whole as the tool tip.
class PaneMessage : public QWidget {
    Q_OBJECT

public:
    explicit PaneMessage(QWidget* parent);

    void setText(const QString& text);
    const QString& text() const { return text_; }
    // The text as it fits the widget's width now.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The room the text has beside the mark.
    int textRoom() const;
    void refreshToolTip();

    QString text_;
};
