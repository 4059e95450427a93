/*
 * Finds an unused name for a damaged file by adding a UTC stamp and, while that name is taken, a
 * counter starting at 2.
 */
#include "platform/DamagedFile.h"

#include <QDateTime>
#include <QFileInfo>

namespace platform {

QString damagedFileName(const QString& path) {
    const QString stamp =
        QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = path + QStringLiteral(".damaged-") + stamp;
    // isSymLink also catches a dangling link, for which exists() is false.
    for (int n = 2; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++n)
        aside = path + QStringLiteral(".damaged-%1-%2").arg(stamp).arg(n);
    return aside;
}

} // namespace platform
