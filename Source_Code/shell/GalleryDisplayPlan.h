#pragma once

#include <QString>
#include <exception>

// What showing the selected gallery does, decided from what the gallery and the view hold.
enum class GalleryDisplayPlan {
    // No photos yet: tool-bar state 3, the panes keep what they showed.
    NoPhotos,
    // The view already holds this gallery's file: show the zoom pane, state 1, no reopening and
    // no new layout.
    AlreadyShown,
    // No output file on the disk (or no Source at all): close the view, and say so in the
    // gallery's pane; the tool-bar state stays.
    NoOutput,
    // Open the zoom gallery's file in the view.
    OpenZoom,
    // Load the tour's panorama into the tour pane.
    ShowTour,
};

// viewFile is the file the view holds ("" for none); the comparison with source is exact.
GalleryDisplayPlan PlanGalleryDisplay(int photoCount, const QString& source,
                                      const QString& viewFile, bool sourceExists, int galType);

// Why a gallery's pane has no picture to show.
enum class PaneProblem {
    // It has photos but no output: its build failed, or the joiner was left without Finish.
    NotBuilt,
    // Its output file is named but not on the disk.
    FileMissing,
    // The view cannot open the zoom gallery's file.
    CannotOpen,
    // The tour's file cannot be read; the reason says why.
    Unreadable,
};

// The one line the pane of a gallery of `galType` (0 zoom gallery, else tour) shows in place of
// its picture: what is wrong and, where Choose Images mends it, that it does.
QString PaneMessageText(int galType, PaneProblem problem, const QString& reason = QString());

// Why a tour's file could not be read, from the error its reading raised: the tour reader's
// own reason ("the file is damaged (its pixel data end early)"), else the error's description.
QString TourUnreadableReason(const std::exception& error);
