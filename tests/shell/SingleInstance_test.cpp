#include <QDir>
#include <QFileSystemWatcher>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

// The real program, twice, for the same user (the test's private runtime folder): the second
// copy ends at once with 0 while the first runs on.
TEST(SingleInstance, ASecondCopyEndsAtOnceWhileTheFirstRuns) {
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    ASSERT_FALSE(runtime.isEmpty());
    const QString lock = runtime + "/pelorix-roamcraft.lock";
    ASSERT_FALSE(QFile::exists(lock));
    const QString program = QStringLiteral(ROAMCRAFT_BIN_DIR "/pelorix-roamcraft");

    QFileSystemWatcher watcher({runtime});
    QSignalSpy changed(&watcher, &QFileSystemWatcher::directoryChanged);
    QProcess first;
    first.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    first.start(program, {});
    ASSERT_TRUE(first.waitForStarted());
    while (!QFile::exists(lock))
        ASSERT_TRUE(changed.wait(20000)) << "the first copy made no lock";

    QProcess second;
    second.start(program, {});
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);

    first.kill();
    first.waitForFinished(20000);
}

} // namespace
