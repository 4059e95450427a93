#pragma once

#include <QString>

class QDate;

// The date written to UpdateCheck by the update window and compared with it at start-up: two-digit
// day, the month's abbreviated name in the user's locale, four-digit year ("07Dec2026"). Both
// sides use this one formatter, so the texts compare letter for letter.
QString modOvoCreator_UpdateCheckDate(const QDate& date);
