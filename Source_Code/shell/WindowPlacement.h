#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <optional>

// Where the main window goes on the screen: the first time a size that suits the screen, and
// afterwards the size and place the user left it at, kept in the settings as a text.

struct WindowPlacement {
    // The window's own area (without the window system's frame) when it is not maximized.
    QRect normal;
    bool maximized = false;
    bool operator==(const WindowPlacement&) const = default;
};

// The first placement on a screen whose free area is `available`: four fifths of its width
// and height (at most 1400 x 1050, at least the design's 594 x 470 where the screen has room),
// centred, not maximized.
WindowPlacement FirstPlacement(const QRect& available);

// "left,top,width,height,maximized" with maximized 0 or 1.
QString FormatPlacement(const WindowPlacement& placement);

// The stored placement made to fit the screens as they are now (their free areas): on the
// screen that holds most of it, no larger than that screen and moved inside it. Nothing for a
// text that is not a placement, a size below 1 x 1, or a window on none of the screens (a
// screen that has gone since); the caller then takes FirstPlacement.
std::optional<WindowPlacement> RestorePlacement(const QString& text, const QList<QRect>& screens);
