#pragma once

#include "platform/ProcessRunner.h"

#include <QString>
#include <QStringList>
#include <exception>

namespace platform {
class Prompts;
}
class QWidget;

// Shows the shared error box for an error that a handler caught: the application title with
// " has encountered an error!", then the trace text ("Upload: Load"), the error's source and its
// description, one per line (CRLF), with the critical icon and OK. A platform::Error gives its
// source and description; any other exception an empty source and its what() text. Never
// throws: a box that cannot be shown is skipped.
void modCommon_ShowError(platform::Prompts& prompts, const QString& trace,
                         const std::exception& error) noexcept;

// Starts `program` with `arguments` (each passed to it as one argument, nothing quoted or
// split) and returns when it has ended, letting pending window events run meanwhile; there is
// no time limit. The program's exit code is not looked at: the result is always true.
// Throws platform::Error when the program cannot be started (missing, not executable).
bool modCommon_ShellAndWait(platform::ProcessRunner& runner, const QString& program,
                            const QStringList& arguments, platform::WindowStyle style);

// flag false: `window` stays above normal windows; flag true: it goes back among them. Its
// position, size and visibility stay as they were. Returns false (and changes nothing) for a
// null widget or one that is not a window.
bool modCommon_SetTopMost(QWidget* window, bool flag);
