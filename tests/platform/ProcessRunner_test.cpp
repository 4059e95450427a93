/*
 * Checks QtProcessRunner::runAndWait. Qt timers keep firing while it waits, each argument reaches
 * the program unchanged without going through a shell, and the program's exit code comes back. A
 * program that cannot start raises platform::Error with the program as its source. A separate
 * helper process shows that a started program does not outlive the process waiting on it when that
 * process is killed.
 */
#include "platform/Error.h"
#include "platform/ProcessRunner.h"
#include "support/Files.h"
#include "support/ProcessEnded.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <gtest/gtest.h>

using platform::QtProcessRunner;
using platform::WindowStyle;

TEST(ProcessRunner, TimersKeepFiringWhileItWaits) {
    QTimer timer;
    int ticks = 0;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    // The timer fires every 10 ms during a 0.3 s wait; any tick at all shows the event loop ran
    // while runAndWait waited.
    timer.start(10);
    QtProcessRunner runner;
    const int code =
        runner.runAndWait(QStringLiteral("/bin/sh"),
                          {QStringLiteral("-c"), QStringLiteral("sleep 0.3")}, WindowStyle::Hidden);
    EXPECT_EQ(code, 0);
    EXPECT_GT(ticks, 0);
}

TEST(ProcessRunner, PassesEachArgumentIntactAndReturnsTheExitCode) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString out = dir.filePath(QStringLiteral("argv.txt"));
    // The shell only writes out what it was given; the arguments never pass through one.
    const QStringList args = {QStringLiteral("-o"),
                              QStringLiteral("C:\\My Photos\\a b.jpg"),
                              QStringLiteral("say \"hi\" 'there'"),
                              QStringLiteral("$HOME;rm -rf x`id`"),
                              QString(),
                              QStringLiteral("--")};
    QtProcessRunner runner;
    // In the sh -c script, $0 is the output path and "$@" is the rest. Each argument is written in
    // brackets, so an empty one shows as "[]" and a blank inside an argument does not split it.
    // The exit code 7 tells the result apart from plain success.
    const int code = runner.runAndWait(
        QStringLiteral("/bin/sh"),
        QStringList{QStringLiteral("-c"),
                    QStringLiteral("for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > \"$0\"; "
                                   "exit 7"),
                    out} +
            args,
        WindowStyle::Normal);
    EXPECT_EQ(code, 7);
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QString expected;
    for (const QString& a : args)
        expected += QLatin1Char('[') + a + QStringLiteral("]\n");
    EXPECT_EQ(QString::fromUtf8(f.readAll()), expected);
}

TEST(ProcessRunner, AProgramThatCannotStartRaisesAnError) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The file starts with a shebang but is created without execute permission, so it cannot be
    // started.
    const QString notExecutable = dir.filePath(QStringLiteral("plain.txt"));
    QFile f(notExecutable);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n");
    f.close();

    QtProcessRunner runner;
    for (const QString& program :
         {dir.filePath(QStringLiteral("missing")), notExecutable, QString()}) {
        try {
            runner.runAndWait(program, {}, WindowStyle::Hidden);
            ADD_FAILURE() << "no error for " << program.toStdString();
        } catch (const platform::Error& e) {
            // The source is the program exactly as given, including the empty name.
            EXPECT_EQ(e.source(), program);
            EXPECT_FALSE(e.description().isEmpty());
        }
    }
}

using testsupport::processEnded;

TEST(ProcessRunner, TheStartedProgramEndsWhenTheProgramThatWaitsForItIsKilled) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pidFile = dir.filePath(QStringLiteral("pid"));
    // The shell writes its pid to a ".new" file and renames it, so the test never reads a partial
    // number. exec then makes the sleeping program keep that pid.
    QProcess parent;
    parent.start(QStringLiteral(ROAMCRAFT_BIN_DIR "/roamcraft-test-runner-parent"),
                 {QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                  QStringLiteral("echo $$ > \"$0.new\" && mv \"$0.new\" \"$0\" && exec sleep 600"),
                  pidFile});
    ASSERT_TRUE(parent.waitForStarted());
    // One 20-second deadline covers both the wait for the pid file and the wait for the program to
    // end.
    QDeadlineTimer deadline(std::chrono::seconds(20));
    while (!QFile::exists(pidFile) && !deadline.hasExpired())
        QTest::qWait(10);
    // trimmed() drops the newline that echo adds.
    const qint64 pid = testsupport::readFile(pidFile).trimmed().toLongLong();
    ASSERT_GT(pid, 0);
    EXPECT_FALSE(processEnded(pid));

    ::kill(pid_t(parent.processId()), SIGKILL);
    ASSERT_TRUE(parent.waitForFinished());
    while (!processEnded(pid) && !deadline.hasExpired())
        QTest::qWait(10);
    EXPECT_TRUE(processEnded(pid)) << "the started program runs on";
    // A program still running is killed here so that its 600-second sleep does not outlast the
    // test.
    if (!processEnded(pid))
        ::kill(pid_t(pid), SIGKILL);
}
