#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QProcess;

namespace testsupport {

// What a finished outside program left: its exit code (-1 when it crashed or did not finish in
// time), everything it wrote on standard error and on standard output.
struct ToolRun {
    int exitCode = -1;
    QString errors;
    QString output;
};

// Runs `program` with `arguments` (no shell) and waits at most `timeoutMs` milliseconds
// (-1: no limit); a program that does not finish in time fails the current test. `prepare`, when
// given, sets the process up before it starts (its environment, a limit set in the child).
ToolRun runTool(const QString& program, const QStringList& arguments, int timeoutMs = -1,
                const std::function<void(QProcess&)>& prepare = {});

// A child-process setup for `prepare`: no file the program writes may grow beyond `bytes`, as on
// a full disk (the write fails with EFBIG, "File too large").
void limitFileSize(QProcess& process, long bytes);

} // namespace testsupport
