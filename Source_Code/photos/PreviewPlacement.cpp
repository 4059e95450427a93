/*
 * Arithmetic for fitting and centring a preview; nothing here touches a window.
 */
#include "photos/PreviewPlacement.h"

#include <algorithm>
#include <cmath>

int PreviewWidth(QSize image, double boxWidth) {
    if (image.width() <= 0 || image.height() <= 0 || !(boxWidth < image.width()))
        return 0;
    const double aspect = double(image.width()) / image.height();
    // Example: 4000×3000 in a 400-wide box gives 400; 3000×4000 gives 400 × 0.75 = 300.
    const double width = aspect > 1 ? boxWidth : boxWidth * aspect;
    return std::max(1, int(std::nearbyint(width)));
}

QRect PreviewRect(QSize shown, QSize box) {
    const auto centre = [](int outer, int inner) {
        return int(std::nearbyint((outer - inner) / 2.0));
    };
    return QRect(centre(box.width(), shown.width()), centre(box.height(), shown.height()),
                 shown.width(), shown.height());
}
