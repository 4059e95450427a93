#include "model/XmlValues.h"

#include <QLocale>
#include <cmath>
#include <limits>

namespace XmlValues {

namespace {

std::optional<double> number(const QString& text) {
    bool ok = false;
    // The C locale: a point is the decimal separator and no group separators are taken.
    const double d = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

} // namespace

QString wholeNumberText(int value) {
    return QString::number(value);
}

std::optional<int> wholeNumber(const QString& text) {
    const std::optional<double> d = number(text);
    if (!d)
        return std::nullopt;
    // The default rounding mode rounds halves to the even neighbour.
    const double r = std::nearbyint(*d);
    if (r < std::numeric_limits<int>::min() || r > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(r);
}

QString booleanText(bool value) {
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

std::optional<bool> boolean(const QString& text) {
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    if (const std::optional<double> d = number(t))
        return *d != 0.0;
    return std::nullopt;
}

} // namespace XmlValues
