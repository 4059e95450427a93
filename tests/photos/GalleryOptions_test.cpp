/*
 * Tests the rules behind the gallery options: the automatic grid and fill warning for a number of
 * photos, the selected-count label, the photo limit of type 0, which options each gallery type
 * shows, and what WriteGalleryOptions stores in a clsWizGallery. Each rule is a free function
 * checked against a table of inputs and expected results.
 */
#include "model/clsWizGallery.h"
#include "photos/GalleryOptions.h"
#include "support/QtPrinters.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

namespace {

// The CRLF breaks are part of the expected text.
const QString kWarning =
    QStringLiteral("The number of photos you have selected will not\r\n"
                   "fill the photo gallery completely.\r\n"
                   "Your gallery would look better if you filled the gallery completely.\r\n"
                   "Would you like to add or remove some photos to fill the grid?");

TEST(GalleryOptions, GridCountAndWarningForEachNumberOfPhotos) {
    // n, rows, columns (-1: the up-downs are left as they are), fill warning
    struct Row {
        int n, rows, columns;
        bool warns;
    };
    // Up to 16 photos, the grid is the smallest with rows at most columns at most rows plus one
    // that holds n; from 17 to 25 it is always 5 by 5. The warning appears when cells stay empty,
    // as 10 photos in 3 by 4 leave 2. Zero photos gives a 0 by 0 grid; above 25 there is no grid.
    const Row rows[] = {
        {0, 0, 0, false},  {1, 1, 1, false},  {2, 1, 2, false},    {3, 2, 2, true},
        {4, 2, 2, false},  {5, 2, 3, true},   {6, 2, 3, false},    {7, 3, 3, true},
        {8, 3, 3, true},   {9, 3, 3, false},  {10, 3, 4, true},    {11, 3, 4, true},
        {12, 3, 4, false}, {13, 4, 4, true},  {14, 4, 4, true},    {15, 4, 4, true},
        {16, 4, 4, false}, {17, 5, 5, true},  {18, 5, 5, true},    {19, 5, 5, true},
        {20, 5, 5, false}, {21, 5, 5, true},  {22, 5, 5, true},    {23, 5, 5, true},
        {24, 5, 5, true},  {25, 5, 5, false}, {26, -1, -1, false}, {27, -1, -1, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.n);
        const std::optional<Grid> grid = AutomaticGrid(r.n);
        if (r.rows < 0)
            EXPECT_FALSE(grid.has_value());
        else
            EXPECT_EQ(grid, (Grid{r.rows, r.columns}));
        const std::optional<QString> warning = FillWarningText(r.n);
        // Zero photos gives no warning text at all, while counts above 25 give the empty text,
        // which clears the warning.
        if (r.n == 0)
            EXPECT_FALSE(warning.has_value()) << "no photos leave the warning as it was";
        else
            EXPECT_EQ(warning, r.warns ? kWarning : QString());
    }
    // The singular is used only for exactly one photo.
    EXPECT_EQ(SelectedCountText(0), "No Photos Selected");
    EXPECT_EQ(SelectedCountText(1), "1 Photo Selected");
    EXPECT_EQ(SelectedCountText(2), "2 Photos Selected");
    EXPECT_EQ(SelectedCountText(27), "27 Photos Selected");
}

TEST(GalleryOptions, OnlyAZoomGalleryStopsAtTwentyFivePhotos) {
    struct Row {
        int galType, selected;
        bool reached;
    };
    // Only type 0 reaches the limit, at 25 or more; types 1 and 2 never do, even at 99.
    const Row rows[] = {{0, 0, false},  {0, 24, false}, {0, 25, true}, {0, 30, true},
                        {1, 25, false}, {1, 99, false}, {2, 25, false}};
    for (const Row& r : rows)
        EXPECT_EQ(PhotoLimitReached(r.galType, r.selected), r.reached)
            << "type " << r.galType << ", " << r.selected << " selected";
}

TEST(GalleryOptions, EachTypeShowsOnlyItsOwnOptions) {
    struct Row {
        int galType;
        bool advanced, partial;
        OptionsShown shown;
    };
    // Type 0 always shows the first option and shows the second only with advanced options. Type 1
    // always shows the third, adds the fourth when partial and the fifth when advanced. Type 2
    // shows none.
    const Row rows[] = {
        {0, false, false, {true, false, false, false, false}},
        {0, true, true, {true, true, false, false, false}},
        {1, false, false, {false, false, true, false, false}},
        {1, false, true, {false, false, true, true, false}},
        {1, true, false, {false, false, true, false, true}},
        {1, true, true, {false, false, true, true, true}},
        {2, true, true, {false, false, false, false, false}},
    };
    for (const Row& r : rows)
        EXPECT_EQ(ShownOptions(r.galType, r.advanced, r.partial), r.shown)
            << "type " << r.galType << " advanced " << r.advanced << " partial " << r.partial;
}

TEST(GalleryOptions, WhatOKWritesIntoTheGallery) {
    struct Row {
        const char* what;
        int galType;
        OptionChoices choices;
        bool preProcessBefore;
        // Expected afterwards.
        int targetSize, rows, columns, degrees;
        bool inComplete, preProcess;
    };
    // Type 0 always takes the chosen grid but takes the chosen size only with advanced options,
    // otherwise storing 1024, and leaves Degrees at 7. Type 1 stores 3 as the size, leaves the 9
    // by 9 grid, and stores 360 degrees unless partial, when it stores the chosen degrees and sets
    // InComplete. PreProcess changes only when advanced options are on.
    const Row rows[] = {
        {"zoom, size chosen but no advanced options",
         0,
         {false, false, false, 180, 800, {2, 2}},
         false,
         1024,
         2,
         2,
         7,
         false,
         false},
        {"zoom, advanced options, Small, grid set by hand",
         0,
         {true, false, false, 180, 800, {4, 5}},
         false,
         800,
         4,
         5,
         7,
         false,
         false},
        {"full tour",
         1,
         {false, false, false, 90, 2048, {2, 2}},
         false,
         3,
         9,
         9,
         360,
         false,
         false},
        {"partial tour at 90 degrees",
         1,
         {false, false, true, 90, 1024, {1, 1}},
         false,
         3,
         9,
         9,
         90,
         true,
         false},
        {"tour without advanced options keeps PreProcess",
         1,
         {false, false, false, 180, 1024, {1, 1}},
         true,
         3,
         9,
         9,
         360,
         false,
         true},
        {"tour with advanced options sets PreProcess",
         1,
         {true, false, false, 180, 1024, {1, 1}},
         true,
         3,
         9,
         9,
         360,
         false,
         false},
    };
    testsupport::TestEnv env;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // A new gallery for each row keeps the rows from seeing each other's writes.
        clsWizGallery gallery(env.services);
        gallery.GalType(r.galType);
        // The gallery starts at 9 by 9, 7 degrees and the given PreProcess, so any field that
        // WriteGalleryOptions leaves alone still shows its starting value.
        gallery.Rows(9);
        gallery.Columns(9);
        gallery.Degrees(7);
        gallery.PreProcess(r.preProcessBefore);
        WriteGalleryOptions(gallery, r.choices);
        EXPECT_EQ(gallery.TargetSize(), r.targetSize);
        EXPECT_EQ(gallery.Rows(), r.rows);
        EXPECT_EQ(gallery.Columns(), r.columns);
        EXPECT_EQ(gallery.Degrees(), r.degrees);
        EXPECT_EQ(gallery.InComplete(), r.inComplete);
        EXPECT_EQ(gallery.PreProcess(), r.preProcess);
    }
}

} // namespace
