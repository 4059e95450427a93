#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// The bounds within which the project file reader works, checked on the file's text before the
// document is built: the document reader takes several kilobytes and tens of microseconds for
// each node, so a file of a million elements would cost gigabytes and minutes before any of it
// could be refused.
//
// A real project holds one location (the windows make no more) with a few galleries (the
// wizard makes at most 6) of a few photos each (a zoom gallery holds at most 25; a tour is
// joined from a few dozen). The caps below are far above that and keep the largest project
// that passes them well under a second to open.
namespace ProjectFileLimits {

// The largest project below, with photo paths of 450 characters, takes 8 MB (a real one a few
// kilobytes); a larger file is something else (a picture or a disk image chosen by mistake) and
// is not read into memory. The readers take up to 70 ms for each megabyte of the worst text
// (character references by the million), so this also bounds the time.
inline constexpr qint64 MaxFileSize = 8 * 1024 * 1024;

// A project file nests four levels deep; the document reader slows down and finally overflows
// its stack on deeply nested input.
inline constexpr int MaxDepth = 32;

// The most attributes one element of a project file has is a handful (a gallery's six); the XML
// readers check each attribute against all the others of its element, so tens of thousands take
// minutes.
inline constexpr int MaxAttributes = 64;

// Every child node of the root is a location, of a location a gallery, of a gallery a photo,
// whatever its name or kind (a comment, a run of text). Counted over the whole project: a
// hundred locations, each with the wizard's six galleries of a full zoom gallery's 25 photos.
inline constexpr int MaxLocations = 100;
inline constexpr int MaxGalleries = MaxLocations * 6;
inline constexpr int MaxPhotos = MaxGalleries * 25;
// What lies inside photos or outside the root element (comments, a document type with its
// declarations) is never read, yet the document would hold it all: inside photos as much as the
// photos themselves, outside the root as much as there are locations.
inline constexpr int MaxInsidePhotos = MaxPhotos;
inline constexpr int MaxOutsideRoot = MaxLocations;

// Why `content` is not taken ("" when it is within the bounds above and well-formed XML):
// "it holds more than 100 locations", "its elements are nested more than 32 deep", the XML
// reader's own words with the line and column. Stops at the first bound passed, so an
// over-large file is refused after reading no more of it than the bound.
QString check(const QByteArray& content);

} // namespace ProjectFileLimits
