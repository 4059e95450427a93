#pragma once

#include <QPixmap>

// The photo chooser's own pictures, drawn at any size on a transparent background in the
// colours of the gallery icons (GalleryIcons.h): flat red, green, blue and yellow with dark
// outlines, legible on white and on a grey button face.

// A photo (a landscape of sky, hill and sun in a white border): the icon of every entry of the
// available and the selected photo lists.
QPixmap PhotoIcon(int size);

// A folder of the folder list: closed for a sub-folder, open for the folders of the current
// path.
QPixmap FolderIcon(int size, bool open);

// The drives of the drive list: a disk drive for a file system, a house for the home folder.
QPixmap DriveIcon(int size);
QPixmap HomeIcon(int size);

// The pictures of the chooser's Select and Remove buttons: a green arrow to the right (select the
// photo) and a red arrow to the left (remove it). OK and Cancel take the shared button pictures
// (platform/ButtonPictures.h).
QPixmap AddPicture(int size);
QPixmap RemovePicture(int size);
