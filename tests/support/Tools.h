#pragma once

#include <QString>
#include <QStringList>

namespace testsupport {

// What a finished outside program left: its exit code (-1 when it crashed or did not finish in
// time), everything it wrote on standard error and on standard output.
struct ToolRun {
    int exitCode = -1;
    QString errors;
    QString output;
};

// Runs `program` with `arguments` (no shell) and waits at most `timeoutMs` milliseconds
// (-1: no limit); a program that does not finish in time fails the current test.
ToolRun runTool(const QString& program, const QStringList& arguments, int timeoutMs = -1);

} // namespace testsupport
