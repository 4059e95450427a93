/*
 * Replaces each file-unsafe character with an underscore, one for one.
 */
#include "model/modOvoCreator_CleanName.h"

QString modOvoCreator_CleanName(const QString& text) {
    QString clean = text;
    for (const QChar c : QStringView(u"\\/?.,:*~&"))
        clean.replace(c, QLatin1Char('_'));
    return clean;
}
