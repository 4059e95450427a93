#include "platform/ProcessRunner.h"

#include "platform/Error.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace platform {

int QtProcessRunner::runAndWait(const QString& program, const QStringList& arguments,
                                WindowStyle /*style*/) {
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    // The program runs unattended: it must not wait for input from the user's terminal.
    process.setStandardInputFile(QProcess::nullDevice());
    // It works for this program alone, so it ends when this program ends, however that happens
    // (the system signals it when the starting thread ends: this thread, which waits for it).
    // This program may have ended even before the signal was asked for.
    const pid_t self = ::getpid();
    process.setChildProcessModifier([self] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != self)
            ::_exit(127);
    });

    // Wait in a local event loop so that other windows and timers keep running meanwhile.
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart)
            loop.quit();
    });
    process.start();
    if (process.state() == QProcess::NotRunning && process.error() == QProcess::FailedToStart)
        throw Error(program, process.errorString());
    if (process.state() != QProcess::NotRunning)
        loop.exec();
    if (process.error() == QProcess::FailedToStart)
        throw Error(program, process.errorString());
    // One more round of pending events, as a program that ends at once still gets.
    QCoreApplication::processEvents();
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

} // namespace platform
