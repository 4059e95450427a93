#pragma once

#include "platform/ProcessRunner.h"
#include "platform/Prompts.h"
#include "platform/Services.h"
#include "platform/SettingsStore.h"
#include "support/RecordingProgress.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <utility>
#include <vector>

namespace testsupport {

// Everything an object that takes platform::Services needs, private to one test:
//
//     testsupport::TestEnv env;                       // empty machine layer
//     clsWizImage photo(env.services);
//     env.prompts.answer(platform::Answer::Yes);       // script the user
//     modRegistry_WriteValue(env.settings, ...);       // seed settings
//     EXPECT_EQ(env.prompts.messages(), ...);          // check what was shown
//
// The settings live in a fresh temporary folder (removed with the TestEnv): the user database
// `userDatabase` and the machine layer `machineLayer`, a .reg file with the text given (see
// machineLayerText for the usual one). A second platform::SettingsStore on the same two paths
// sees the same settings, as the next run of the program would. The process runner is the real
// one. Make one TestEnv per test; it is neither copied nor moved.
struct TestEnv {
    explicit TestEnv(const QByteArray& machineLayerContent = QByteArray());

    QTemporaryDir dir;
    const QString userDatabase;
    const QString machineLayer;
    platform::ScriptedPrompts prompts;
    platform::SettingsStore settings;
    platform::QtProcessRunner runner;
    RecordingProgress progress;
    platform::Services services{prompts, settings, runner, progress};

    // A path inside the private folder (the file is not made).
    QString path(const QString& name) const { return dir.filePath(name); }
};

// A machine layer as an installer leaves it: "InstallDir" under SOFTWARE\Pelorix and the
// compressor key's "BASE_PATH", each the given folder as it stands (end installDir with a "/"
// as the installer does).
QByteArray machineLayerText(const QString& installDir, const QString& basePath);

// A machine layer that holds string values under SOFTWARE\Pelorix, (name, text) in order: for
// values that only an installation sets, such as "TourPassPhrase".
QByteArray pelorixMachineLayer(const std::vector<std::pair<QString, QString>>& values);

} // namespace testsupport
