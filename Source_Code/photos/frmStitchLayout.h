#pragma once

// The joiner window's height, worked out from the bars that the running style draws and from
// the photos, so that the frame between the tool bar and the scroll bar shows the tallest photo
// whole. Only the window's width is the user's to change.
namespace StitchLayout {

// The heights of the window's bars as the running style sizes them (their size hints), in
// pixels, from top to bottom.
struct Bars {
    int coolBar = 0;
    int scrollBar = 0;
    int statusBar = 0;
};

// The height a landscape photo is held at in the joiner; the frame is never lower, so the window
// has its usual height before the photos are loaded and for a strip of lower photos.
constexpr int kPhotoHeight = 360;
// White left above and below the tallest photo, so that a photo nudged up or down while it is
// lined up stays in view.
constexpr int kFrameMargin = 10;

// The frame's height for photos at most `tallestPhoto` pixels high.
int FrameHeight(int tallestPhoto);

// The window's inner height: the cool bar, the frame for `tallestPhoto`, the scroll bar and the
// status bar stacked, but no more than `available` pixels (a screen too low for the photos gets a
// frame that shows them in part, centred). At least the bars' own height.
int WindowHeight(const Bars& bars, int tallestPhoto, int available);

} // namespace StitchLayout
