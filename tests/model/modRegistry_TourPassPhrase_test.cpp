#include "model/modRegistry.h"
#include "model/modRegistry_TourPassPhrase.h"
#include "platform/Error.h"
#include "support/QtPrinters.h"
#include "support/TestEnv.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// The machine layer that the build tree provides, as an installation would.
QByteArray installedMachineLayer() {
    QFile reg(QStringLiteral(ROAMCRAFT_BUILD_DIR "/share/pelorix-roamcraft/machine-settings.reg"));
    EXPECT_TRUE(reg.open(QIODevice::ReadOnly));
    return reg.readAll();
}

void setInUserLayer(platform::SettingsStore& settings, const QString& phrase) {
    modRegistry_WriteValue(settings, modRegistry_PelorixKey, QStringLiteral("TourPassPhrase"),
                           phrase, 1);
}

} // namespace

TEST(TourPassPhrase, ComesFromTheInstallationsMachineLayerWhateverTheUserSets) {
    testsupport::TestEnv env(installedMachineLayer());
    EXPECT_EQ(modRegistry_TourPassPhrase(env.settings), QStringLiteral("Rc360-Tour/Key#2026"));
    // A phrase of the user's own would make every earlier tour unreadable: it is not read.
    for (const QString& own : {QStringLiteral("My own phrase"), QString()}) {
        setInUserLayer(env.settings, own);
        EXPECT_EQ(modRegistry_TourPassPhrase(env.settings), QStringLiteral("Rc360-Tour/Key#2026"));
    }
}

TEST(TourPassPhrase, MissingOrEmptyInTheMachineLayerIsAnError) {
    testsupport::TestEnv env;
    EXPECT_THROW(modRegistry_TourPassPhrase(env.settings), platform::Error);
    // Nor does the user's own layer stand in for the installation.
    setInUserLayer(env.settings, QStringLiteral("My own phrase"));
    EXPECT_THROW(modRegistry_TourPassPhrase(env.settings), platform::Error);

    testsupport::TestEnv empty("Windows Registry Editor Version 5.00\r\n\r\n"
                               "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Pelorix]\r\n"
                               "\"TourPassPhrase\"=\"\"\r\n");
    EXPECT_THROW(modRegistry_TourPassPhrase(empty.settings), platform::Error);
}
