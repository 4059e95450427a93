#pragma once

#include <QWidget>

// Guards for the commands that run other windows: whatever way the command ends, errors
// included, what it set up is undone.

// Counts a running command for its scope; a window refuses to close while its count is above 0,
// so that nothing the command uses goes away under it.
struct BusyScope {
    int& busy;
    explicit BusyScope(int& b)
        : busy(b) {
        ++busy;
    }
    ~BusyScope() { --busy; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;
};

// Enables the window again at the end of the scope.
struct EnableOnExit {
    QWidget& window;
    ~EnableOnExit() { window.setEnabled(true); }
};
