/*
 * Paints the tool-bar button pictures in code. Each button has one function that draws in units of
 * a 24-unit grid. ToolbarIconImage picks the function by the button's 1-based index from a table
 * and hands it to DrawnIcon with the requested size and the grid size. Small helpers (the add
 * badge, the framed picture, the star, the arrow head) and one palette are shared, so buttons
 * built from the same parts look alike. ToolbarIcon packs each picture at two densities into a
 * QIcon.
 */
#include "shell/ToolbarIcons.h"

#include "shell/IconDrawing.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>
#include <iterator>

namespace {

// The palette every button shares.
const QColor& Outline = IconOutline;
// Outline and Accent refer to the shared icon colours that TreeIcons also uses, so both sets of
// icons match. The remaining colours are used only by these buttons.
const QColor Paper(Qt::white);
const QColor& Accent = IconAccent;
const QColor AccentLight(0xd9, 0xe8, 0xf8);
const QColor Sun(0xf2, 0xb7, 0x05);
const QColor Add(0x2e, 0x9b, 0x4f);
const QColor Danger(0xd9, 0x53, 0x4f);
constexpr double Stroke = 1.6;

// Round caps and joins soften the line ends. The default width, Stroke (1.6 units), is used unless
// a caller asks for another.
QPen outline(double width = Stroke) {
    return QPen(Outline, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A green disc with a white plus: "add".
void addBadge(QPainter& p, QPointF centre) {
    // The white ring sets the badge apart from the drawing under it. The plus arms reach 2.6 units
    // from the centre, and flat caps stop them exactly there.
    p.setPen(QPen(Paper, 1.2));
    p.setBrush(Add);
    p.drawEllipse(centre, 5, 5);
    p.setPen(QPen(Paper, 1.8, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(centre + QPointF(-2.6, 0), centre + QPointF(2.6, 0));
    p.drawLine(centre + QPointF(0, -2.6), centre + QPointF(0, 2.6));
}

// A framed picture of a hill under the sun: a gallery.
void picture(QPainter& p, const QRectF& frame) {
    p.setPen(outline());
    p.setBrush(Paper);
    p.drawRect(frame);
    // The hill is a polygon inside a 2-unit inset, from the bottom-left corner over two peaks to
    // the bottom-right corner. The sun sits at 80% of the inset's width.
    const QRectF in = frame.adjusted(2, 2, -2, -2);
    p.setPen(Qt::NoPen);
    p.setBrush(Accent);
    p.drawPolygon(QPolygonF({in.bottomLeft(),
                             {in.left() + in.width() * 0.38, in.top() + in.height() * 0.35},
                             {in.left() + in.width() * 0.6, in.top() + in.height() * 0.65},
                             {in.left() + in.width() * 0.75, in.top() + in.height() * 0.5},
                             in.bottomRight()}));
    p.setBrush(Sun);
    p.drawEllipse(QPointF(in.right() - in.width() * 0.2, in.top() + in.height() * 0.22), 1.6, 1.6);
}

// A four-pointed star of the given radius.
QPolygonF star(QPointF c, double r) {
    // The star alternates tips at distance r with waist points at 0.3r on the diagonals. For r =
    // 4.5 the waist points are 1.35 units out on each axis.
    const double s = r * 0.3;
    return QPolygonF({c + QPointF(0, -r), c + QPointF(s, -s), c + QPointF(r, 0), c + QPointF(s, s),
                      c + QPointF(0, r), c + QPointF(-s, s), c + QPointF(-r, 0),
                      c + QPointF(-s, -s)});
}

// A filled arrow head whose tip is at `tip`, pointing along the unit vector `dir`.
QPolygonF arrowHead(QPointF tip, QPointF dir, double length, double halfWidth) {
    // across is dir turned a quarter turn, so the base is centred on the shaft. dir must be a unit
    // vector, or length and halfWidth scale with it. Example: tip (12,2.5), dir (0,-1), length 7,
    // halfWidth 5.5 gives base (12,9.5) and corners (17.5,9.5) and (6.5,9.5).
    const QPointF across(-dir.y(), dir.x());
    const QPointF base = tip - dir * length;
    return QPolygonF({tip, base + across * halfWidth, base - across * halfWidth});
}

void drawNew(QPainter& p) {
    p.setPen(outline());
    p.setBrush(Paper);
    // The page's top-right corner is cut from (14,2.5) to (19,7.5). The fold lines are drawn with
    // no brush so they stay a plain line.
    p.drawPolygon(QPolygonF({{5, 2.5}, {14, 2.5}, {19, 7.5}, {19, 21.5}, {5, 21.5}}));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({{14, 2.5}, {14, 7.5}, {19, 7.5}}));
    addBadge(p, {17.5, 17.5});
}

void drawWizard(QPainter& p) {
    // The wand is one line: a dark handle, then a yellow tip that continues it.
    p.setPen(QPen(Outline, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(4, 20), QPointF(13.5, 10.5));
    p.setPen(QPen(Sun, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(13.5, 10.5), QPointF(15.5, 8.5));
    p.setPen(QPen(Outline, 1));
    p.setBrush(Sun);
    p.drawPolygon(star({18.5, 5.5}, 4.5));
    p.setBrush(Accent);
    p.drawPolygon(star({7, 5}, 3));
    p.drawPolygon(star({20, 15}, 3));
}

void drawOpen(QPainter& p) {
    p.setPen(outline());
    p.setBrush(QColor(0xf0, 0xc0, 0x5a));
    // The back of the folder carries the tab. The front flap, drawn over it, leans right by 3
    // units at its top.
    p.drawPolygon(QPolygonF({{2.5, 5}, {9, 5}, {11, 7.5}, {19.5, 7.5}, {19.5, 19.5}, {2.5, 19.5}}));
    p.setBrush(QColor(0xf7, 0xd6, 0x8a));
    p.drawPolygon(QPolygonF({{5.5, 11}, {22.5, 11}, {19.5, 19.5}, {2.5, 19.5}}));
}

void drawSave(QPainter& p) {
    p.setPen(outline());
    p.setBrush(Accent);
    p.drawPolygon(QPolygonF({{3, 3}, {18, 3}, {21, 6}, {21, 21}, {3, 21}}));
    p.setBrush(AccentLight);
    p.drawRect(QRectF(7, 3, 9, 6));
    p.setBrush(Paper);
    p.drawRect(QRectF(6, 13, 12, 8));
    p.drawLine(QPointF(8.5, 16), QPointF(15.5, 16));
}

void drawUpload(QPainter& p) {
    p.setPen(outline());
    p.setBrush(Qt::NoBrush);
    // The tray is open at its top. The arrow head's base at y 9.5 overlaps the shaft's end at y 8,
    // so the two join with no gap.
    p.drawPolyline(QPolygonF({{3, 14}, {3, 21}, {21, 21}, {21, 14}}));
    p.setPen(QPen(Accent, 2.6, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(12, 18), QPointF(12, 8));
    p.setPen(QPen(Outline, 1));
    p.setBrush(Accent);
    p.drawPolygon(arrowHead({12, 2.5}, {0, -1}, 7, 5.5));
}

void drawCreate(QPainter& p) {
    // Create and Edit share the same framed picture and differ only in the badge or the pencil.
    picture(p, QRectF(2.5, 4.5, 16, 14));
    addBadge(p, {17.5, 17.5});
}

void drawEdit(QPainter& p) {
    picture(p, QRectF(2.5, 4.5, 16, 14));
    // A pencil across the picture's lower right corner.
    p.save();
    // In the rotated frame the pencil lies along the local x axis. Its point at x -9 lands towards
    // the lower left and its eraser towards the upper right. restore() undoes the transform.
    p.translate(16, 16);
    p.rotate(-45);
    p.setPen(outline(1.2));
    p.setBrush(Sun);
    p.drawRect(QRectF(-5, -2, 10, 4));
    p.setBrush(Paper);
    p.drawPolygon(QPolygonF({{-5, -2}, {-9, 0}, {-5, 2}}));
    p.setBrush(Danger);
    p.drawRect(QRectF(5, -2, 2.5, 4));
    p.restore();
}

void drawDelete(QPainter& p) {
    p.setPen(outline());
    p.setBrush(Danger);
    // The bin's body is a trapezoid, wider at the top, under a lid line and a handle. Three white
    // grooves are drawn over the red.
    p.drawPolygon(QPolygonF({{5.5, 7}, {7, 21.5}, {17, 21.5}, {18.5, 7}}));
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(3.5, 6), QPointF(20.5, 6));
    p.drawPolyline(QPolygonF({{9, 6}, {9.5, 3}, {14.5, 3}, {15, 6}}));
    p.setPen(QPen(Paper, 1.3, Qt::SolidLine, Qt::RoundCap));
    for (double x : {9.5, 12.0, 14.5})
        p.drawLine(QPointF(x, 10), QPointF(x, 18.5));
}

void drawZoom(QPainter& p) {
    // The handle is drawn first so the lens covers its inner end.
    p.setPen(QPen(Outline, 3.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(15, 15), QPointF(21, 21));
    p.setPen(outline(2));
    p.setBrush(AccentLight);
    p.drawEllipse(QPointF(10, 10), 7, 7);
    p.setPen(QPen(Accent, 2, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(6.5, 10), QPointF(13.5, 10));
    p.drawLine(QPointF(10, 6.5), QPointF(10, 13.5));
}

void drawMove(QPainter& p) {
    p.setPen(outline(1.8));
    // A cross with an arrow head at each end, each tip 1.5 units from the grid's edge.
    p.drawLine(QPointF(12, 5), QPointF(12, 19));
    p.drawLine(QPointF(5, 12), QPointF(19, 12));
    p.setPen(QPen(Outline, 1));
    p.setBrush(Accent);
    p.drawPolygon(arrowHead({12, 1.5}, {0, -1}, 5.5, 4));
    p.drawPolygon(arrowHead({12, 22.5}, {0, 1}, 5.5, 4));
    p.drawPolygon(arrowHead({1.5, 12}, {-1, 0}, 5.5, 4));
    p.drawPolygon(arrowHead({22.5, 12}, {1, 0}, 5.5, 4));
}

void drawReset(QPainter& p) {
    // A small picture with four corner brackets around it. a and b are the brackets' corner
    // coordinates and l is each arm's length.
    picture(p, QRectF(6.5, 7.5, 11, 9));
    // Corners of the window the picture is fitted to.
    p.setPen(outline(2));
    p.setBrush(Qt::NoBrush);
    const double a = 3, b = 21, l = 4.5;
    p.drawPolyline(QPolygonF({{a, a + l}, {a, a}, {a + l, a}}));
    p.drawPolyline(QPolygonF({{b - l, a}, {b, a}, {b, a + l}}));
    p.drawPolyline(QPolygonF({{b, b - l}, {b, b}, {b - l, b}}));
    p.drawPolyline(QPolygonF({{a + l, b}, {a, b}, {a, b - l}}));
}

void drawPreview(QPainter& p) {
    // The eye's outline is two quadratic curves between (2,12) and (22,12), bowed by the control
    // points at y 1 and y 23.
    QPainterPath eye;
    eye.moveTo(2, 12);
    eye.quadTo(12, 1, 22, 12);
    eye.quadTo(12, 23, 2, 12);
    p.setPen(outline());
    p.setBrush(Paper);
    p.drawPath(eye);
    p.setPen(Qt::NoPen);
    p.setBrush(Accent);
    p.drawEllipse(QPointF(12, 12), 4.2, 4.2);
    p.setBrush(Outline);
    p.drawEllipse(QPointF(12, 12), 1.9, 1.9);
}

} // namespace

// The table's position equals the button index. Entries 0, 5 and 10 are null. An index that is out
// of range or lands on a null entry gets a no-op drawing, which gives the empty transparent
// picture.
QImage ToolbarIconImage(int index, int size) {
    using Draw = void (*)(QPainter&);
    static const Draw draws[] = {nullptr, drawNew,    drawWizard, drawOpen,  drawSave,
                                 nullptr, drawUpload, drawCreate, drawEdit,  drawDelete,
                                 nullptr, drawZoom,   drawMove,   drawReset, drawPreview};
    const bool drawn = index >= 1 && index < static_cast<int>(std::size(draws)) && draws[index];
    return DrawnIcon(
        size, ToolbarIconSize, drawn ? draws[index] : [](QPainter&) {});
}

QIcon ToolbarIcon(int index) {
    QIcon icon;
    // The two pixmaps are 24 and 48 pixels, and QIcon picks the one nearer to the size it is asked
    // for.
    icon.addPixmap(QPixmap::fromImage(ToolbarIconImage(index, ToolbarIconSize)));
    icon.addPixmap(QPixmap::fromImage(ToolbarIconImage(index, 2 * ToolbarIconSize)));
    return icon;
}
