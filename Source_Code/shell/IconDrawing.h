#pragma once

#include <QColor>
#include <QImage>
#include <functional>

class QPainter;

// What the program's own icons share: the tool bar's and the project tree's pictures are drawn in
// one style, and every icon is drawn on a grid of its own, at any size.

// The slate of the outlines and the blue of the tool bar's and the tree's pictures.
inline const QColor IconOutline(0x33, 0x47, 0x5b);
inline const QColor IconAccent(0x3d, 0x86, 0xd6);

// A picture of size x size pixels on a transparent background, with `draw` painting,
// antialiased, a design made on a grid x grid square scaled to it. Needs no display connection.
QImage DrawnIcon(int size, double grid, const std::function<void(QPainter&)>& draw);
