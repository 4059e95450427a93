/*
 * Builds a TestEnv's private settings files and the .reg text that seeds its machine layer,
 * escaping values the way .reg string values require.
 */
#include "support/TestEnv.h"

#include <QFile>
#include <stdexcept>

namespace testsupport {

namespace {

// Throws rather than returning a path under an invalid folder.
QString privateFolder(const QTemporaryDir& dir) {
    if (!dir.isValid())
        throw std::runtime_error("TestEnv: cannot make a temporary folder");
    return dir.path();
}

QString writeMachineLayer(const QTemporaryDir& dir, const QByteArray& content) {
    const QString path = privateFolder(dir) + QStringLiteral("/machine-settings.reg");
    QFile file(path);
    // A short write counts as a failure too.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        throw std::runtime_error("TestEnv: cannot write the machine layer");
    return path;
}

// Backslashes are doubled before quotes are escaped; the other order would double the backslash
// put before each quote. For example, a\b"c becomes a\\b\"c.
QByteArray regText(QString text) {
    return text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('"'), QStringLiteral("\\\""))
        .toUtf8();
}

} // namespace

// The initializers follow member order: dir comes before userDatabase and machineLayer, so the
// folder exists when their paths are made, and settings opens both paths only after the machine
// layer file has been written.
TestEnv::TestEnv(const QByteArray& machineLayerContent)
    : userDatabase(privateFolder(dir) + QStringLiteral("/user/settings.sqlite"))
    , machineLayer(writeMachineLayer(dir, machineLayerContent))
    , settings(userDatabase, machineLayer) {}

QByteArray machineLayerText(const QString& installDir, const QString& basePath) {
    return "Windows Registry Editor Version 5.00\r\n\r\n"
           "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Pelorix]\r\n"
           "\"InstallDir\"=\"" +
           regText(installDir) +
           "\"\r\n\r\n"
           "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Earth Resource "
           "Mapping\\ecw_compress_free(libversion6.2)]\r\n"
           "\"BASE_PATH\"=\"" +
           regText(basePath) + "\"\r\n";
}

// Each (name, value) pair becomes one "name"="value" line under the single Pelorix key.
QByteArray pelorixMachineLayer(const std::vector<std::pair<QString, QString>>& values) {
    QByteArray text = "Windows Registry Editor Version 5.00\r\n\r\n"
                      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Pelorix]\r\n";
    for (const auto& [name, value] : values)
        text += "\"" + regText(name) + "\"=\"" + regText(value) + "\"\r\n";
    return text;
}

} // namespace testsupport
