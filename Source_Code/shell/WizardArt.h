#pragma once

#include <QPixmap>

// The wizard window's pictures, drawn in one style: a black panel on the left with the house
// icon and white writing, white pages on the right with dark writing and the title window's red
// for what the user is asked to do. Each is opaque and drawn at the size in pixels at which the
// window shows it.

// The left column's welcome picture (199 x 287): the house icon, the welcome line with the
// product's name, and a photo of a house in its lower part.
QPixmap WizardWelcomePicture();

// The background of the gallery list (199 x 289): a black panel with the house icon in its
// top-left corner, beside the place of the address.
QPixmap WizardListPanel();

// The address page's picture (301 x 172): the request for the property address with an
// example address, over a faded floor plan.
QPixmap WizardAddressPicture();

// The gallery page's picture (300 x 189): the request for the name of the 360° virtual tour
// or zoom photo gallery, with example names.
QPixmap WizardGalleryPicture();

// The finish page's picture (301 x 168): congratulations, and the request to click Finish to
// view the tours and galleries made.
QPixmap WizardFinishPicture();

// The photo button's picture (226 x 37): a stack of photos and the invitation to click to
// change the photos.
QPixmap WizardPhotoButtonPicture();
