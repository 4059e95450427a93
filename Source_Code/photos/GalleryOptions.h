#pragma once

#include <QString>
#include <optional>

class clsWizGallery;

// The rules behind the photo chooser's options frame, free of any window: which options a
// gallery type shows, the count text, the automatic grid and the fill warning for n selected
// photos, the photo limit of a zoom gallery, and what OK writes into the gallery.
//
// Gallery types: 0 a zoom photo gallery, 1 a 360° tour. Any other type shows no type's options,
// has no limit, never warns and gets no options written.

// Rows and columns of a zoom gallery's grid.
struct Grid {
    int rows = 0;
    int columns = 0;
    bool operator==(const Grid&) const = default;
};

// The grid that the up-downs take for n selected photos: 0 x 0 for none, the automatic grid for
// 1 to 25 (1 x 1, 1 x 2, 2 x 2 for 3-4, 2 x 3 for 5-6, 3 x 3 for 7-9, 3 x 4 for 10-12, 4 x 4 for
// 13-16, 5 x 5 for 17-25, so 20 photos get 5 x 5), nothing above 25: the up-downs keep what they
// show.
std::optional<Grid> AutomaticGrid(int n);

// The count label: "No Photos Selected", "1 Photo Selected", else n followed by
// " Photos Selected".
QString SelectedCountText(int n);

// The fill-warning text for n selected photos: nothing for none (the text is left as it was:
// OK cannot be pressed), the four-line question (lines joined by CR LF) for 3, 5, 7, 8, 10, 11,
// 13 to 15, 17 to 19 and 21 to 24, the empty text for every other n (20 and 25 included).
std::optional<QString> FillWarningText(int n);

// True when no further photo may be added: a zoom gallery already holding 25 selected photos or
// more. A tour has no limit.
bool PhotoLimitReached(int galType, int selectedCount);

// Which controls of the options frame are shown.
struct OptionsShown {
    bool grid = false;       // lblRows, lblColumns, txtRows, txtColumns
    bool gridArrows = false; // ctlRows, ctlColumns, ctlTargetHeight, lblTargetHeight
    bool partial360 = false; // chkPartial360
    bool degrees = false;    // ctlDegrees, lblDegrees
    bool preprocess = false; // chkPreprocess
    bool operator==(const OptionsShown&) const = default;
};
OptionsShown ShownOptions(int galType, bool advanced, bool partial360);

// What the options frame shows when OK is pressed; the drop-down values are the numbers of the
// chosen entries.
struct OptionChoices {
    bool advanced = false;
    bool preprocess = false;
    bool partial360 = false;
    int degrees = 180;
    int targetSize = 1024;
    Grid grid;
};

// Writes the choices into the gallery by its type. Tour: PreProcess (only with advanced
// options; else it keeps its value), InComplete, Degrees (the chosen entry when partial, else
// 360) and TargetSize 3. Zoom gallery: TargetSize (the chosen entry with advanced options, else
// 1024 whatever is chosen), then Columns and Rows.
void WriteGalleryOptions(clsWizGallery& gallery, const OptionChoices& choices);
