#pragma once

#include <QIcon>
#include <QImage>

// The pictures of the main window's tool-bar buttons, drawn in code in one style: slate
// outlines over a few flat colours on a 24-pixel grid, so that every button's picture has the
// same size and weight. The disabled look is the toolkit's greyed form of the same picture.

// The tool bar's icon size in pixels.
constexpr int ToolbarIconSize = 24;

// The picture of button `index` (1 New, 2 Wizard, 3 Open, 4 Save, 6 Upload, 7 Create, 8 Edit,
// 9 Delete, 11 Zoom, 12 Move, 13 Reset, 14 Preview) at size x size pixels on a transparent
// background; an empty transparent picture for any other index (5 and 10 are separators).
QImage ToolbarIconImage(int index, int size);

// The button's icon at the tool bar's size and twice that, for screens of double density.
QIcon ToolbarIcon(int index);
