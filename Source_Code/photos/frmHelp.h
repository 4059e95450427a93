#pragma once

#include <QDialog>
#include <QSize>
#include <QString>

class QWebEngineProfile;
class QWebEngineView;

// The tour-preview window: the demo page of a tour's angle in a web view, in a small fixed
// window, centred on the screen, topmost and modal. Each window has a private in-memory web
// profile, so every preview shows the demo image as it is on disk now and leaves nothing behind.
class frmHelp : public QDialog {
    Q_OBJECT

public:
    // The window's outer size, frame included (324 x 244 pixels).
    static constexpr QSize OuterSize{324, 244};

    explicit frmHelp(QWidget* owner = nullptr);
    ~frmHelp() override;

    // Shows the page "360demo<sDegrees>.html" of `demoFolder` (ending in "/") in a modal window;
    // returns when the user has closed it.
    void ShowDemo(int sDegrees, const QString& demoFolder);
    // What ShowDemo does before it shows the window: the caption, the size and the page.
    void PrepareDemo(int sDegrees, const QString& demoFolder);

    QWebEngineView* txtHelp = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    // Sizes the window so that its frame measures OuterSize (the frame is known once the window
    // system has framed it) and centres it on its screen.
    void fitOuterSize();

    QWebEngineProfile* profile_ = nullptr;
};
