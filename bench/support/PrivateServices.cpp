/*
 * Gives a benchmark run its own settings in a temporary folder, with an optional machine layer,
 * and makes any prompt box mark the run as failed.
 */
#include "support/PrivateServices.h"

#include <QFile>
#include <cstdio>

namespace bench {

namespace {

// Empty content writes no file but still returns the path; a failed write is only reported on
// stderr.
QString writeMachineLayer(const QTemporaryDir& dir, const QByteArray& content) {
    const QString path = dir.filePath(QStringLiteral("machine.reg"));
    QFile file(path);
    if (!content.isEmpty() &&
        (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()))
        std::fprintf(stderr, "cannot write the machine layer %s\n", qPrintable(path));
    return path;
}

} // namespace

// dir is declared before settings, so the folder exists when these paths are built.
PrivateServices::PrivateServices(const QByteArray& machineLayer)
    : settings(dir.filePath(QStringLiteral("settings.sqlite")),
               writeMachineLayer(dir, machineLayer)) {}

platform::Answer FailingPrompts::message(const platform::Message& m) {
    std::fprintf(stderr, "%s\n", qPrintable(m.text));
    failed = true;
    return platform::ScriptedPrompts::message(m);
}

} // namespace bench
