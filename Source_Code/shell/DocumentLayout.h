#pragma once

#include <QSize>

// The project window's layout, in twips (15 twips to the pixel), from its outer size. The
// tree sits at the left; the zoom pane and the tour pane share one place at its right, with a
// divider between the tree and the panes that the user can move.
struct DocumentLayout {
    // Design values that the layout keeps: the tree at 120,120, 2775 wide; the panes from
    // 3000 at the top; the divider in the gap between them.
    static constexpr int TreeLeft = 120;
    static constexpr int TreeTop = 120;
    static constexpr int TreeWidth = 2775;
    static constexpr int PaneLeft = 3000;
    static constexpr int DividerWidth = PaneLeft - TreeLeft - TreeWidth;
    static constexpr int MinHeight = 2400;
    static constexpr int MinWidth = 5000;
    // The margin m that the window passes to Compute and the panes to ComputePanes: 8 pixels.
    static constexpr int Margin = 120;

    // The window's size after the minimum was applied.
    int windowWidth = 0;
    int windowHeight = 0;
    int treeHeight = 0;
    // Zoom pane: frame, picture box holding the view, hint label's top.
    int pnlECWWidth = 0, pnlECWHeight = 0;
    int picECWWidth = 0, picECWHeight = 0;
    int lblHintTop = 0;
    // Tour pane: frame, picture box, scroll bar's top and width, label's top.
    int pnl360Width = 0, pnl360Height = 0;
    int pic360Width = 0, pic360Height = 0;
    int ctlScrollTop = 0, ctlScrollWidth = 0;
    int lbl360Top = 0;

    // m is the margin (120 at 15 twips per pixel); hintHeight and scrollHeight are the
    // heights of the hint label and the scroll bar. The panes take the width the design gives
    // them, with the divider where it starts.
    static DocumentLayout Compute(int windowWidth, int windowHeight, int m, int hintHeight,
                                  int scrollHeight);
    // The controls inside panes of paneWidth x paneHeight, wherever the divider put them
    // (the window's fields stay 0).
    static DocumentLayout ComputePanes(int paneWidth, int paneHeight, int m, int hintHeight,
                                       int scrollHeight);

    // The panorama's left edge inside its box for a scroll value of 0 to 100: 0 puts its left
    // end at the box's left edge, 100 its right end at the box's right edge. Any unit.
    static int PanLeft(int pictureWidth, int scrollWidth, int value);

    // The size in pixels that a project window takes when it is not maximized, in a document
    // area of `area` pixels: three quarters of the area each way, so that the tree and the
    // panes are usable and the window still looks like one, but no smaller than the design's
    // 9400 x 5580 twips and no larger than the area (nor below the minimum where the area is
    // smaller still).
    static QSize NormalSize(const QSize& area);
};
