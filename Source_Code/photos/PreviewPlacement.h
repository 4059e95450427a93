#pragma once

#include <QRect>
#include <QSize>

// Where the photo chooser's preview box shows a photo, free of any window. All sizes in pixels.

// The width to which a photo of `image` size is shrunk for a box `boxWidth` pixels wide, or 0
// when it keeps its own size. Only a photo wider than the box is shrunk, so that its longer
// side becomes the box's width: a landscape photo (wider than high) to the box width, a square
// or portrait one to the box width times its aspect (width / height), each rounded to the
// nearest whole number, halves to the even one. A portrait photo thus ends as tall as the box is
// wide, and a photo no wider than the box keeps its size whatever its height. The height follows
// from the aspect ratio. A result below 1 (a photo thousands of times taller than wide) is 1.
int PreviewWidth(QSize image, double boxWidth);

// The rectangle in a box of `box` size at which a picture of `shown` size is centred: left =
// (box width - width) / 2, top = (box height - height) / 2, rounded halves to even; negative
// where the picture is larger than the box, whose middle then shows.
QRect PreviewRect(QSize shown, QSize box);
