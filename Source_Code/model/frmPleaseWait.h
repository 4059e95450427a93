#pragma once

#include "platform/Progress.h"

#include <QFrame>

class QLabel;
class QProgressBar;

namespace platform {
class Prompts;
}

// The small progress window shown during long work in the user-interface thread: a one-line
// message above a progress bar, without a title bar, white, kept out of the task bar, centred
// on the screen, modeless and above other windows. One window serves every caller in turn.
// It is as wide as its message needs at the system's font (at least the design's 361 pixels,
// at most two thirds of the screen, beyond which the message wraps), and stays centred.
//
// Setup shows it with the range minimum .. maximum + 2 (the slack lets a caller of 0 .. n - 1
// or 1 .. n step n times) and the value at the minimum. Increment and Update before Setup or
// after Finish show "You must setup the form first" and change nothing. Increment and Update
// let pending window events run before they return; Setup and Finish do not.
class frmPleaseWait : public QFrame, public platform::Progress {
    Q_OBJECT
public:
    explicit frmPleaseWait(platform::Prompts& prompts, QWidget* parent = nullptr);

    void Setup(int theMinimum, int theMaximum, const QString& theMessage) override;
    // Throws platform::Error when the step would leave the bar's range; the bar stays as it was.
    void Increment(int inc = 1) override;
    void Update(const QString& theMessage, bool showProgress) override;
    void Finish() override;

    bool IsSetup() const { return IsSetup_; }
    QLabel* lblImageName() const { return lblImageName_; }
    QProgressBar* ctlProgress() const { return ctlProgress_; }

private:
    void showNotSetUp();
    // Shows the message whole, sizing the window to it.
    void showMessage(const QString& theMessage);
    void centre();

    platform::Prompts& prompts_;
    QLabel* lblImageName_;
    QProgressBar* ctlProgress_;
    bool IsSetup_ = false;
};
