/*
 * Runs outside programs for tests and limits how large a file the child may write.
 */
#include "support/Tools.h"

#include <QProcess>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace testsupport {

ToolRun runTool(const QString& program, const QStringList& arguments, int timeoutMs,
                const std::function<void(QProcess&)>& prepare) {
    QProcess p;
    if (prepare)
        prepare(p);
    p.start(program, arguments);
    // On timeout the child is killed and reaped, and the caller gets a default ToolRun whose exit
    // code is -1.
    const bool finished = p.waitForFinished(timeoutMs);
    EXPECT_TRUE(finished) << program.toStdString() << " did not finish";
    if (!finished) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    // A crash gives -1, whatever exitCode() holds.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromLocal8Bit(p.readAllStandardError()),
            QString::fromLocal8Bit(p.readAllStandardOutput())};
}

void limitFileSize(QProcess& process, long bytes) {
    // The modifier runs in the child between fork and exec, so the limit binds only that program.
    process.setChildProcessModifier([bytes] {
        // A write beyond the limit fails instead of ending the program.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        // Only the soft limit is lowered; the hard limit stays as read.
        limit.rlim_cur = rlim_t(bytes);
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
}

} // namespace testsupport
