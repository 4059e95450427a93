/*
 * Finds, writes and reads back the main window's normal rectangle and maximized flag, stored as
 * the text "left,top,width,height,maximized". Reading rejects malformed text and moves the
 * rectangle onto the screen it overlaps most.
 */
#include "shell/WindowPlacement.h"

#include <QStringList>
#include <algorithm>

namespace {

// The design's size: 8910 x 7050 twips.
constexpr int DesignWidth = 594;
constexpr int DesignHeight = 470;

int area(const QRect& r) {
    return r.isValid() ? r.width() * r.height() : 0;
}

} // namespace

WindowPlacement FirstPlacement(const QRect& available) {
    // Each side is 80% of the room, raised to at least the design size, capped at most, and never
    // more than the room. Width 1920 gives 1536, capped to 1400. Width 500 gives 400, raised to
    // 594, then cut to 500.
    const auto side = [](int room, int design, int most) {
        return std::min(room, std::clamp(room * 4 / 5, design, most));
    };
    QRect normal(0, 0, side(available.width(), DesignWidth, 1400),
                 side(available.height(), DesignHeight, 1050));
    normal.moveCenter(available.center());
    return {normal, false};
}

QString FormatPlacement(const WindowPlacement& placement) {
    const QRect& r = placement.normal;
    return QStringLiteral("%1,%2,%3,%4,%5")
        .arg(r.left())
        .arg(r.top())
        .arg(r.width())
        .arg(r.height())
        .arg(placement.maximized ? 1 : 0);
}

std::optional<WindowPlacement> RestorePlacement(const QString& text, const QList<QRect>& screens) {
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 5)
        return std::nullopt;
    int values[5];
    for (int i = 0; i < 5; ++i) {
        bool ok = false;
        values[i] = parts[i].trimmed().toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    // Width and height must be at least 1, and the flag must be 0 or 1.
    if (values[2] < 1 || values[3] < 1 || (values[4] != 0 && values[4] != 1))
        return std::nullopt;
    QRect normal(values[0], values[1], values[2], values[3]);

    // The screen with the largest overlap wins. Because the test is strictly greater, a tie keeps
    // the earlier screen. With no overlap the text is rejected.
    const QRect* best = nullptr;
    for (const QRect& screen : screens)
        if (area(screen.intersected(normal)) > (best ? area(best->intersected(normal)) : 0))
            best = &screen;
    if (!best)
        return std::nullopt;
    normal.setSize(normal.size().boundedTo(best->size()));
    // QRect's right() is inclusive, hence the +1. On a screen spanning 0..1919, an 800-wide
    // window's left is held to at most 1120.
    normal.moveLeft(std::clamp(normal.left(), best->left(), best->right() + 1 - normal.width()));
    normal.moveTop(std::clamp(normal.top(), best->top(), best->bottom() + 1 - normal.height()));
    return WindowPlacement{normal, values[4] == 1};
}
