#pragma once

#include <QString>

// What showing the selected gallery does, decided from what the gallery and the view hold.
enum class GalleryDisplayPlan {
    // No photos yet: tool-bar state 3, the panes keep what they showed.
    NoPhotos,
    // The view already holds this gallery's file: show the zoom pane, state 1, no reopening and
    // no new layout.
    AlreadyShown,
    // No output file on the disk (or no Source at all): close the view, hide both panes, keep
    // the tool-bar state.
    NoOutput,
    // Open the zoom gallery's file in the view.
    OpenZoom,
    // Load the tour's panorama into the tour pane.
    ShowTour,
};

// viewFile is the file the view holds ("" for none); the comparison with source is exact.
GalleryDisplayPlan PlanGalleryDisplay(int photoCount, const QString& source,
                                      const QString& viewFile, bool sourceExists, int galType);
