#pragma once

#include <QDialog>
#include <QString>

class frmMain;
class QLabel;
class QPushButton;
class QTimer;

// The title window: the splash shown for 1500 ms at start, and the same window as the About
// box.
class frmTitle : public QDialog {
    Q_OBJECT

public:
    // Splash height and About height (2850 and 3285 twips).
    static constexpr int kSplashHeight = 190;
    static constexpr int kAboutHeight = 219;

    // Shows the splash, topmost and modeless, over the main window. When its timer fires it
    // enables the main window, closes and calls main.Start(commandLine); until then only the
    // main window's closing closes it. The window deletes itself on closing, and goes with the
    // main window.
    static frmTitle* StartUp(frmMain& main, const QString& commandLine);
    // Shows the About box, modal, with the version and the Close button.
    static void AboutClick(frmMain& main);

    // The timer's event: what happens 1500 ms after the splash was shown.
    void Timer1_Timer();

    QLabel* lblTitle = nullptr;
    QLabel* lblVersion = nullptr;
    QPushButton* cmdClose = nullptr;
    QTimer* Timer1 = nullptr;

    // Escape and every request to close (the window manager's included) end up here: the
    // splash refuses them while its timer runs and the main window shows; the About box
    // closes.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    // The window's fixed frame: it has no title bar, and white on the white of the main
    // window it would have no edge.
    void paintEvent(QPaintEvent* event) override;

private:
    frmTitle(frmMain& main, QWidget* parent);
    void Form_Activate();

    frmMain& main_;
    QString commandLine_;
};
