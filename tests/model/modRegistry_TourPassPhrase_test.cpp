#include "model/modRegistry.h"
#include "model/modRegistry_TourPassPhrase.h"
#include "platform/Error.h"
#include "support/TestEnv.h"

#include <QFile>
#include <gtest/gtest.h>

TEST(TourPassPhrase, ComesFromTheInstallationsMachineLayer) {
    // The machine layer that the build tree provides, as an installation would.
    QFile reg(QStringLiteral(ROAMCRAFT_BUILD_DIR "/share/pelorix-roamcraft/machine-settings.reg"));
    ASSERT_TRUE(reg.open(QIODevice::ReadOnly));
    testsupport::TestEnv env(reg.readAll());
    const QString phrase = modRegistry_TourPassPhrase(env.settings);
    EXPECT_EQ(phrase.size(), 19);
    EXPECT_EQ(phrase, QStringLiteral("Rc360-Tour/Key#2026"));
}

TEST(TourPassPhrase, MissingOrEmptyIsAnError) {
    testsupport::TestEnv env;
    EXPECT_THROW(modRegistry_TourPassPhrase(env.settings), platform::Error);
    modRegistry_WriteValue(env.settings, modRegistry_PelorixKey, QStringLiteral("TourPassPhrase"),
                           QString(), 1);
    EXPECT_THROW(modRegistry_TourPassPhrase(env.settings), platform::Error);
}
