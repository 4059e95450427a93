#include "platform/Error.h"
#include "platform/ProcessRunner.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using platform::QtProcessRunner;
using platform::WindowStyle;

TEST(ProcessRunner, TimersKeepFiringWhileItWaits) {
    QTimer timer;
    int ticks = 0;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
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
            EXPECT_EQ(e.source(), program);
            EXPECT_FALSE(e.description().isEmpty());
        }
    }
}
