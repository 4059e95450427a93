/*
 * Defines the interfaces' virtual destructors out of line, each one defaulted.
 */
#include "photos/PhotoWindows.h"

#include "photos/PhotosHost.h"

PhotoChooser::~PhotoChooser() = default;
Joiner::~Joiner() = default;
TourPreviewer::~TourPreviewer() = default;
PhotosHost::~PhotosHost() = default;
