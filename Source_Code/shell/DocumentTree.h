#pragma once

#include <QString>
#include <Qt>

// The keys, tags and pictures of a project tree. A location node has the key "L<l>" and the
// Tag "Location"; a gallery node "L<l>G<g>" and the Tag "Gallery"; l and g are the model's
// 1-based indices in decimal, so a deleted item's index stays taken and keys never change.
namespace DocumentTree {

// Where a node keeps its key, its Tag and its picture number (1 location, 2 zoom gallery,
// 3 tour, 4 gallery without photos).
inline constexpr int KeyRole = Qt::UserRole;
inline constexpr int TagRole = Qt::UserRole + 1;
inline constexpr int ImageRole = Qt::UserRole + 2;

inline const QString LocationTag = QStringLiteral("Location");
inline const QString GalleryTag = QStringLiteral("Gallery");

QString LocationKey(int l);
QString GalleryKey(int l, int g);
// A gallery's picture: its GalType + 2 when it has photos, else 4.
int GalleryImage(int galType, int photoCount);

// The location index of a key: the digits after the leading "L", up to the first "G"
// ("L1G10" gives 1, "L12G3" 12, "L7" 7); 0 when no number can be read.
int LocationOfKey(const QString& key);
// The gallery index of a key: the digits after the first "G" found from the second character
// on ("L1G10" gives 10); 0 for a location key or when no number can be read.
int GalleryOfKey(const QString& key);

} // namespace DocumentTree
