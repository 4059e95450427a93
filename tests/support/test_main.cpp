// main() of every test program: a QApplication on the offscreen platform, with the user's
// folders (settings, runtime, temporary files) pointed at a private folder of this process so
// that no test reads or changes the real user's files.
#include "platform/WebEngineSetup.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    QTemporaryDir home;
    if (!home.isValid())
        return 2;
    const QByteArray base = home.path().toLocal8Bit();
    for (const char* sub : {"config", "runtime", "tmp", "home"}) {
        const QByteArray dir = base + "/" + sub;
        QDir().mkpath(QString::fromLocal8Bit(dir));
        QFile::setPermissions(QString::fromLocal8Bit(dir), QFileDevice::ReadOwner |
                                                               QFileDevice::WriteOwner |
                                                               QFileDevice::ExeOwner);
    }
    setenv("XDG_CONFIG_HOME", (base + "/config").constData(), 1);
    setenv("XDG_RUNTIME_DIR", (base + "/runtime").constData(), 1);
    setenv("TMPDIR", (base + "/tmp").constData(), 1);
    setenv("HOME", (base + "/home").constData(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    unsetenv("ROAMCRAFT_USER_SETTINGS");
    unsetenv("ROAMCRAFT_MACHINE_SETTINGS");

    platform::prepareWebEngine();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
