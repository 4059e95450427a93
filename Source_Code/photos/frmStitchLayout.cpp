/*
 * Works out the joiner window's frame and window heights from the bar heights, the tallest photo
 * and the screen room available.
 */
#include "photos/frmStitchLayout.h"

#include <algorithm>

namespace StitchLayout {

int FrameHeight(int tallestPhoto) {
    return std::max(tallestPhoto, kPhotoHeight) + 2 * kFrameMargin;
}

int WindowHeight(const Bars& bars, int tallestPhoto, int available) {
    const int barsHeight = bars.coolBar + bars.scrollBar + bars.statusBar;
    // The frame is clamped to the room left after the bars. With bars 30 + 17 + 20 = 67, a
    // 500-pixel photo (frame 520) and 400 pixels available, the result is min(587, 400) = 400; if
    // available is below 67, the result is 67.
    return std::max(barsHeight, std::min(barsHeight + FrameHeight(tallestPhoto), available));
}

} // namespace StitchLayout
