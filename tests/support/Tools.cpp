#include "support/Tools.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace testsupport {

ToolRun runTool(const QString& program, const QStringList& arguments, int timeoutMs) {
    QProcess p;
    p.start(program, arguments);
    const bool finished = p.waitForFinished(timeoutMs);
    EXPECT_TRUE(finished) << program.toStdString() << " did not finish";
    if (!finished) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromLocal8Bit(p.readAllStandardError()),
            QString::fromLocal8Bit(p.readAllStandardOutput())};
}

} // namespace testsupport
