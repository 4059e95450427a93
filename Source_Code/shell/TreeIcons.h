#pragma once

#include <QIcon>

// The four pictures of a project tree's nodes, in the tool bar's drawing style: 1 the property
// (a house), 2 a zoom gallery and 3 a 360° tour (the pictures that stand for the two kinds of
// gallery everywhere in the program), 4 a gallery without photos yet (an empty frame). Any
// other number gives the empty-frame picture.
QIcon TreeIcon(int image);
