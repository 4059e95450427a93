#include "support/ProcessEnded.h"

#include <QByteArray>
#include <QFile>
#include <QString>

namespace testsupport {

bool processEnded(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    // The state follows the name, which is in parentheses and may itself hold any character.
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close < 0 || line.mid(close + 2, 1) == "Z";
}

} // namespace testsupport
