#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// How the started program's window is shown, as the system asks for it. Programs here have no
// window of the system's kind; the style is kept so callers say what they mean.
enum class WindowStyle { Hidden = 0, Normal = 1, Maximized = 3 };

// Starts an outside program with an argument list (never through a shell) and waits for it to
// end while the event loop keeps running, so timers fire and windows repaint meanwhile. The
// started program ends with this one: killed when this program ends during the wait.
class ProcessRunner {
public:
    virtual ~ProcessRunner() = default;
    // Returns the program's exit code. Throws platform::Error when the program cannot be
    // started (missing, not executable). No time limit.
    virtual int runAndWait(const QString& program, const QStringList& arguments,
                           WindowStyle style) = 0;
};

class QtProcessRunner : public ProcessRunner {
public:
    int runAndWait(const QString& program, const QStringList& arguments,
                   WindowStyle style) override;
};

} // namespace platform
