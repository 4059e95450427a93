/*
 * Checks that the unsaved-settings report stays silent for a store that saves normally. When the
 * user database is reached through a symbolic link, it must show exactly one box: OK only, with an
 * exclamation icon, and text naming the linked path and the cause.
 */
#include "model/modRegistry_UnsavedSettings.h"
#include "platform/Prompts.h"
#include "platform/SettingsStore.h"
#include "support/TestEnv.h"

#include <QFile>
#include <gtest/gtest.h>

TEST(modRegistry_ReportUnsavedSettings, OneBoxNamingTheFileAndTheCauseOnlyWhenSavingFails) {
    testsupport::TestEnv env;
    modRegistry_ReportUnsavedSettings(env.settings, env.prompts);
    // The default environment's store saves normally, so no prompt may appear.
    EXPECT_TRUE(env.prompts.shown().empty());

    const QString link = env.path(QStringLiteral("linked.sqlite"));
    // A store opened on a link to the user database is the case in which saving fails; without the
    // link the rest of the test means nothing, so the test stops here if the link cannot be made.
    ASSERT_TRUE(QFile::link(env.userDatabase, link));
    platform::SettingsStore linked(link, env.machineLayer);
    modRegistry_ReportUnsavedSettings(linked, env.prompts);
    ASSERT_EQ(env.prompts.shown().size(), 1u);
    const platform::Message& m = env.prompts.shown()[0].message;
    EXPECT_EQ(m.text, QStringLiteral("Your settings cannot be saved in %1: it is a symbolic link."
                                     "\n\nChanges you make in Options last only until Pelorix "
                                     "Roamcraft is closed.")
                          .arg(link));
    EXPECT_EQ(m.title, QStringLiteral("Pelorix Roamcraft"));
    EXPECT_EQ(m.icon, platform::Icon::Exclamation);
    EXPECT_EQ(m.buttons, platform::Buttons::Ok);
}
