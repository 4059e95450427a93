/*
 * Formats a date as a two-digit day, the month's abbreviated name from the default QLocale, and a
 * four-digit year.
 */
#include "model/modOvoCreator_UpdateCheckDate.h"

#include <QDate>
#include <QLocale>

QString modOvoCreator_UpdateCheckDate(const QDate& date) {
    return QLocale().toString(date, QStringLiteral("ddMMMyyyy"));
}
