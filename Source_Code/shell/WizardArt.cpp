/*
 * Draws the wizard window's pictures into opaque pixmaps with QPainter. Each public function makes
 * a canvas of its fixed size, fills it with black or white, then paints icons, a floor plan, a
 * photo stack and text at fixed pixel positions. The helpers that paint drawings wrap their work
 * in save and restore, and drawHaloText puts back the pen it changes, so the caller's painter
 * settings carry on after them. The colours below keep every picture in one palette, with the red
 * shared through ArtRed.
 */
#include "shell/WizardArt.h"

#include "model/wizStrings.h"
#include "photos/GalleryIcons.h"
#include "shell/PropertyDrawing.h"

#include <QFont>
#include <QPainter>
#include <QPolygonF>

namespace {

// The fill of the left-column pictures.
const QColor kPanel(0, 0, 0);
// A reference to ArtRed rather than a copy, so it names the very same colour object.
const QColor& kRed = ArtRed;
// kInk is for the main writing, kMuted for the secondary lines such as "For example:", and kPlan
// for the faint lines of the floor plan.
const QColor kInk(0x20, 0x20, 0x20);
const QColor kMuted(0x6a, 0x6a, 0x6a);
const QColor kPlan(0xdc, 0xdc, 0xdc);

// Sizes are set in pixels rather than points, so text keeps the same size relative to the fixed
// pixel layout of each canvas.
QFont font(int pixels, bool bold = false, bool italic = false) {
    QFont f;
    f.setPixelSize(pixels);
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

// A QPixmap's contents are undefined until painted, so every canvas is filled first; this is what
// makes each picture opaque.
QPixmap canvas(int width, int height, const QColor& fill) {
    QPixmap pixmap(width, height);
    pixmap.fill(fill);
    return pixmap;
}

// Text over a drawing: a white halo keeps it legible where lines of the drawing pass.
void drawHaloText(QPainter& p, const QRectF& r, int flags, const QString& text) {
    // Only the pen is saved and restored. The halo's white pen must not replace the caller's
    // colour, which draws the text on top.
    const QPen pen = p.pen();
    p.setPen(Qt::white);
    // Eight copies in white, offset 1.5 px along the axes and 1 px along the diagonals (about 1.41
    // px), form a ring around each glyph under the final draw.
    for (const QPointF offset :
         {QPointF(-1.5, 0), QPointF(1.5, 0), QPointF(0, -1.5), QPointF(0, 1.5), QPointF(-1, -1),
          QPointF(1, 1), QPointF(-1, 1), QPointF(1, -1)})
        p.drawText(r.translated(offset), flags, text);
    p.setPen(pen);
    p.drawText(r, flags, text);
}

// A floor plan in faint lines across `r`: outer walls, rooms and door swings.
void drawFloorPlan(QPainter& p, const QRectF& r) {
    // The save and restore keep this helper's antialiasing, pen and brush from leaking into the
    // caller's later drawing.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kPlan, 3));
    p.setBrush(Qt::NoBrush);
    // Inset by 6 px so the 3 px outer walls are not cut off at the edge of `r`.
    const QRectF outer = r.adjusted(6, 6, -6, -6);
    p.drawRect(outer);
    const double x = outer.x();
    const double y = outer.y();
    const double w = outer.width();
    const double h = outer.height();
    // The walls are placed at fractions of the inset width and height, so the plan scales with
    // `r`. This vertical wall at 0.42 of the width breaks between 0.38 and 0.52 of the height,
    // leaving a doorway.
    p.drawLine(QPointF(x + w * 0.42, y), QPointF(x + w * 0.42, y + h * 0.38));
    p.drawLine(QPointF(x + w * 0.42, y + h * 0.52), QPointF(x + w * 0.42, y + h));
    p.drawLine(QPointF(x, y + h * 0.55), QPointF(x + w * 0.3, y + h * 0.55));
    // This horizontal wall at 0.62 of the height stops at 0.7 of the width and starts again at
    // 0.82, leaving a gap whose door swing is the second arc.
    p.drawLine(QPointF(x + w * 0.42, y + h * 0.62), QPointF(x + w * 0.7, y + h * 0.62));
    p.drawLine(QPointF(x + w * 0.82, y + h * 0.62), QPointF(x + w, y + h * 0.62));
    p.drawLine(QPointF(x + w * 0.72, y + h * 0.62), QPointF(x + w * 0.72, y + h));
    // Door swings are drawn in a thinner pen than the walls.
    p.setPen(QPen(kPlan, 1.5));
    // drawArc angles are in sixteenths of a degree. This quarter circle of radius 22 is centred on
    // the end of the left wall, at 0.3 of the width and 0.55 of the height, and sweeps
    // counterclockwise from three o'clock.
    p.drawArc(QRectF(x + w * 0.3 - 22, y + h * 0.55 - 22, 44, 44), 0, 90 * 16);
    // A negative span sweeps clockwise, so this swing opens downward from the wall end at 0.7 of
    // the width.
    p.drawArc(QRectF(x + w * 0.7 - 20, y + h * 0.62 - 20, 40, 40), 0, -90 * 16);
    // The arc starts at the top, at 90°, and sweeps a further 90° counterclockwise. Its box begins
    // at the lower end of the upper wall segment.
    p.drawArc(QRectF(x + w * 0.42 - 20, y + h * 0.38, 40, 40), 90 * 16, 90 * 16);
    p.restore();
}

// A stack of three photos, the top one showing a house, filling `r`.
void drawPhotoStack(QPainter& p, const QRectF& r) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Each card is 78% by 66% of `r`. For the photo button's 44 x 36 area that gives about 34.3 x
    // 23.8 px.
    const QRectF card(0, 0, r.width() * 0.78, r.height() * 0.66);
    // Each card has its top-left offset as a fraction of `r` and its rotation in degrees. Qt's y
    // axis points down, so a positive angle turns the card clockwise.
    const struct {
        double dx, dy, angle;
    } cards[] = {{0.06, 0.3, -14}, {0.14, 0.22, -5}, {0.2, 0.28, 7}};
    for (std::size_t i = 0; i < std::size(cards); ++i) {
        // The inner save and restore undo each card's translate and rotate, so the next card
        // starts again from unrotated coordinates.
        p.save();
        // The origin moves to the card's centre so the rotation turns the card about that centre.
        // For the first card on the photo button, the centre x is 4 + 44 × 0.06 + 17.16 ≈ 23.8.
        p.translate(r.x() + r.width() * cards[i].dx + card.width() / 2,
                    r.y() + r.height() * cards[i].dy + card.height() / 2);
        p.rotate(cards[i].angle);
        const QRectF c = card.translated(-card.width() / 2, -card.height() / 2);
        p.setPen(QPen(QColor(0x90, 0x90, 0x90), 1));
        p.setBrush(Qt::white);
        p.drawRect(c);
        // Only the last card, which is drawn last and so lies on top, shows the house.
        if (i + 1 == std::size(cards)) {
            // The photo is drawn 1 px past each edge and covers the border, so the frame is drawn
            // again over it.
            DrawHousePhoto(p, c.adjusted(-1, -1, 1, 1));
            p.setPen(QPen(QColor(0x90, 0x90, 0x90), 1));
            p.setBrush(Qt::NoBrush);
            p.drawRect(c);
        }
        p.restore();
    }
    p.restore();
}

} // namespace

QPixmap WizardListPanel() {
    // The house icon sits at 8,8 in a 32 px square, the same place as in the welcome picture.
    QPixmap pixmap = canvas(199, 289, kPanel);
    QPainter p(&pixmap);
    DrawHouseIcon(p, QRectF(8, 8, 32, 32));
    return pixmap;
}

QPixmap WizardWelcomePicture() {
    QPixmap pixmap = canvas(199, 287, kPanel);
    QPainter p(&pixmap);
    DrawHouseIcon(p, QRectF(8, 8, 32, 32));
    p.setPen(Qt::white);
    p.setFont(font(12));
    // The welcome line starts right of the icon: 48 = 8 + 32 + 8.
    p.drawText(QRectF(48, 14, 145, 18), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Welcome to the"));
    p.setFont(font(17, true));
    // The product name gets a 48 px high word-wrapping box, room for two lines of 17 px bold text,
    // with "Wizard" in red set just below it at 100.
    p.drawText(QRectF(12, 52, 181, 48), Qt::AlignLeft | Qt::TextWordWrap, App_Title);
    p.setPen(kRed);
    p.setFont(font(17, true));
    p.drawText(QRectF(12, 100, 181, 24), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Wizard"));
    p.setPen(QColor(0xc8, 0xc8, 0xc8));
    p.setFont(font(11));
    p.drawText(QRectF(12, 126, 181, 32), Qt::AlignLeft | Qt::TextWordWrap,
               QStringLiteral("Step by step from a property's address to its galleries."));
    // The house photo spans 10 to 189 across and 166 to 279 down, leaving an 8 px margin at the
    // bottom of the 287 px canvas.
    DrawHousePhoto(p, QRectF(10, 166, 179, 113));
    return pixmap;
}

QPixmap WizardAddressPicture() {
    QPixmap pixmap = canvas(301, 172, Qt::white);
    QPainter p(&pixmap);
    // Every text on this page goes through drawHaloText, because the floor plan's lines run
    // underneath the writing.
    drawFloorPlan(p, QRectF(0, 0, 297, 172));
    p.setPen(kInk);
    p.setFont(font(16, true));
    drawHaloText(p, QRectF(14, 22, 270, 48), Qt::AlignLeft | Qt::TextWordWrap,
                 QStringLiteral("Please enter the Property Address."));
    p.setPen(kMuted);
    p.setFont(font(12));
    drawHaloText(p, QRectF(14, 86, 270, 18), Qt::AlignLeft | Qt::AlignVCenter,
                 QStringLiteral("For example:"));
    p.setPen(kRed);
    p.setFont(font(14, true, true));
    drawHaloText(p, QRectF(14, 106, 270, 22), Qt::AlignLeft | Qt::AlignVCenter,
                 QStringLiteral("12 Smith Street, Perth"));
    p.setPen(kMuted);
    p.setFont(font(12));
    drawHaloText(p, QRectF(14, 136, 270, 18), Qt::AlignLeft | Qt::AlignVCenter,
                 QStringLiteral("Type it in the box below."));
    return pixmap;
}

QPixmap WizardGalleryPicture() {
    QPixmap pixmap = canvas(300, 189, Qt::white);
    QPainter p(&pixmap);
    // Two 36 px icons sit side by side with a 4 px gap: 14 + 36 + 4 = 54.
    p.drawPixmap(14, 12, TourIcon(36, kInk));
    p.drawPixmap(54, 12, ZoomGalleryIcon(36));
    p.setPen(kInk);
    p.setFont(font(15, true));
    p.drawText(QRectF(14, 54, 272, 42), Qt::AlignLeft | Qt::TextWordWrap,
               QStringLiteral("Name your 360° Virtual Tour or Zoom Photo Gallery."));
    p.setPen(kMuted);
    p.setFont(font(12));
    p.drawText(QRectF(14, 102, 272, 18), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("For example:"));
    // Antialiasing is turned on only from here, for the rounded chips; the text above is drawn
    // without it.
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(font(13, true));
    const QFontMetrics metrics(p.font());
    double x = 14;
    for (const QString& name :
         {QStringLiteral("Outdoors"), QStringLiteral("Bedroom 1"), QStringLiteral("Kitchen")}) {
        // Each chip is as wide as its name plus 18 px, 9 px of padding on each side. A height of
        // 24 with corner radius 12 gives fully round ends.
        const QRectF chip(x, 126, metrics.horizontalAdvance(name) + 18, 24);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xf3, 0xe0, 0xe0));
        p.drawRoundedRect(chip, 12, 12);
        p.setPen(kRed);
        p.drawText(chip, Qt::AlignCenter, name);
        // The next chip starts 8 px after this one's right edge. The three chips form one row and
        // are never wrapped.
        x = chip.right() + 8;
    }
    return pixmap;
}

QPixmap WizardFinishPicture() {
    QPixmap pixmap = canvas(301, 168, Qt::white);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kRed);
    // A red 44 px disc at 14,16 carries a white tick; round caps and joins soften the 5 px
    // stroke's ends and corner.
    const QRectF badge(14, 16, 44, 44);
    p.drawEllipse(badge);
    p.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(26, 39), QPointF(34, 47), QPointF(48, 29)}));
    p.setPen(kInk);
    p.setFont(font(20, true));
    // The heading starts 12 px right of the badge (70 = 14 + 44 + 12) and shares its top and
    // height, so the two are vertically centred together.
    p.drawText(QRectF(70, 16, 220, 44), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Congratulations!"));
    p.setFont(font(13));
    p.drawText(QRectF(14, 74, 276, 36), Qt::AlignLeft | Qt::TextWordWrap,
               QStringLiteral("You have completed the ") + App_Title + QStringLiteral(" Wizard."));
    p.setPen(kRed);
    p.setFont(font(13, true));
    p.drawText(QRectF(14, 112, 276, 52), Qt::AlignLeft | Qt::TextWordWrap,
               QStringLiteral("Click Finish to view the 360° Virtual Tours and Zoom Photo "
                              "Galleries you have created."));
    return pixmap;
}

QPixmap WizardPhotoButtonPicture() {
    QPixmap pixmap = canvas(226, 37, Qt::white);
    QPainter p(&pixmap);
    // The photo stack fills the left 44 x 36 px. The two 16 px text lines at 2 and 19 share the
    // remaining width from x 56.
    drawPhotoStack(p, QRectF(4, 1, 44, 36));
    p.setFont(font(13, true));
    p.setPen(kInk);
    p.drawText(QRectF(56, 2, 166, 16), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Click here to change"));
    p.setPen(kRed);
    p.drawText(QRectF(56, 19, 166, 16), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("the photos"));
    return pixmap;
}
