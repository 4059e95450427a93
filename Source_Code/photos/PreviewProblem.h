#pragma once

#include <QString>
#include <exception>

// The one line that the photo chooser's preview box shows for a photo it cannot show, in plain
// words from the reason the imaging object gave: "This photo is damaged: its data ends early",
// "This photo cannot be read: Permission denied". A damaged photo is one whose file holds a
// JPEG that is broken; one that cannot be read is missing, locked, empty, no JPEG, too large,
// or of a kind the program does not read. An error that names no reason gives its own
// description after "This photo cannot be read: ".
QString PreviewProblem(const std::exception& e);
