#pragma once

#include <QRect>
#include <QString>
#include <ostream>

// How failing expectations print Qt values: as text, not as bytes.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QRect& r, std::ostream* out) {
    *out << r.x() << ", " << r.y() << ", " << r.width() << " x " << r.height();
}
