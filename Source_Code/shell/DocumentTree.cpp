#include "shell/DocumentTree.h"

#include <cmath>

namespace DocumentTree {

namespace {

// A whole number of the text as the system converts it; 0 when it is not one.
int number(const QString& text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || value < -2147483648.0 || value > 2147483647.0)
        return 0;
    return static_cast<int>(std::nearbyint(value));
}

} // namespace

QString LocationKey(int l) {
    return QStringLiteral("L%1").arg(l);
}

QString GalleryKey(int l, int g) {
    return QStringLiteral("L%1G%2").arg(l).arg(g);
}

int GalleryImage(int galType, int photoCount) {
    return photoCount > 0 ? galType + 2 : 4;
}

int LocationOfKey(const QString& key) {
    const qsizetype g = key.indexOf(QLatin1Char('G'), 1);
    return number(g < 0 ? key.mid(1) : key.mid(1, g - 1));
}

int GalleryOfKey(const QString& key) {
    const qsizetype g = key.indexOf(QLatin1Char('G'), 1);
    return g < 0 ? 0 : number(key.mid(g + 1));
}

} // namespace DocumentTree
