/*
 * Derives the project window's control sizes, in twips, from its outer size. Compute clamps the
 * window to the minimum, takes the tree height from it and passes the pane area to ComputePanes,
 * which places the controls inside both panes. PanLeft and NormalSize are separate helpers for
 * panning and for the restored window size.
 */
#include "shell/DocumentLayout.h"

#include <algorithm>
#include <cmath>

DocumentLayout DocumentLayout::Compute(int windowWidth, int windowHeight, int m, int hintHeight,
                                       int scrollHeight) {
    const int width = std::max(windowWidth, MinWidth);
    const int height = std::max(windowHeight, MinHeight);
    // At the minimum 5000 x 2400 with m = 120, the tree is 1755 high and the panes are 1875 high
    // and 5000 - 3120 = 1880 wide.
    const int treeHeight = height - 645;
    DocumentLayout l =
        ComputePanes(width - (m + PaneLeft), treeHeight + m, m, hintHeight, scrollHeight);
    l.windowWidth = width;
    l.windowHeight = height;
    l.treeHeight = treeHeight;
    return l;
}

DocumentLayout DocumentLayout::ComputePanes(int paneWidth, int paneHeight, int m, int hintHeight,
                                            int scrollHeight) {
    DocumentLayout l;
    l.pnlECWHeight = paneHeight;
    l.pnlECWWidth = paneWidth;
    // The hint label sits below the picture box: its top is 2m plus the box height.
    l.picECWHeight = l.pnlECWHeight - 3 * m - hintHeight;
    l.picECWWidth = l.pnlECWWidth - 2 * m;
    l.lblHintTop = 2 * m + l.picECWHeight;

    l.pnl360Height = paneHeight;
    l.pnl360Width = paneWidth;
    l.pic360Height = l.pnl360Height - 4 * m - scrollHeight;
    l.pic360Width = l.pnl360Width - 2 * m;
    l.ctlScrollTop = m + l.pic360Height;
    l.ctlScrollWidth = l.pic360Width;
    l.lbl360Top = l.ctlScrollTop + scrollHeight;
    return l;
}

int DocumentLayout::PanLeft(int pictureWidth, int scrollWidth, int value) {
    // Example: picture 3000 wide, box 1000 wide, value 50 gives 2000 * 50 / -100 = -1000, which
    // puts the picture's middle in view.
    return static_cast<int>(
        std::nearbyint(static_cast<double>(pictureWidth - scrollWidth) * value / -100.0));
}

QSize DocumentLayout::NormalSize(const QSize& area) {
    const auto side = [](int room, int design, int least) {
        // Each side takes the larger of three quarters of the room and the design size, capped at
        // the room but never below least. With a room of 800, that is max(600, 626) = 626.
        return std::max(least, std::min(room, std::max(room * 3 / 4, design)));
    };
    return {side(area.width(), 9400 / 15, MinWidth / 15 + 1),
            side(area.height(), 5580 / 15, MinHeight / 15)};
}
