/*
 * Draws the eleven category pictures, each laid out on an 18 × 16 grid, and packs them side by
 * side into one 198 × 16 strip on a magenta colour key. Each picture is a function taking only the
 * painter; DrawCategoryStrip calls them in table order, so picture k lands at x = 18 × k. Shape,
 * Rounded, Ellipse, Poly and Line are small path and pen helpers for the pictures, which leave
 * their last pen and brush set; that lasts only for their own cell, since each cell gets a fresh
 * painter.
 */
#include "art.h"

#include <QPainterPath>
#include <QRadialGradient>

#include <functional>

namespace art {
namespace {

using Draw = std::function<void(QPainter&)>;

// A default, invalid QColor as outline means no stroke at all, so a shape can be fill-only.
void Shape(QPainter& p, const QPainterPath& path, const QBrush& fill, const QColor& outline,
           qreal width = 1) {
    p.setPen(outline.isValid() ? QPen(outline, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin)
                               : Qt::NoPen);
    p.setBrush(fill);
    p.drawPath(path);
}

QPainterPath Rounded(const QRectF& r, qreal radius) {
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    return path;
}

QPainterPath Ellipse(const QPointF& c, qreal rx, qreal ry) {
    QPainterPath path;
    path.addEllipse(c, rx, ry);
    return path;
}

// addPolygon leaves the polygon open, so closeSubpath is what makes the outline draw its last edge
// back to the first point.
QPainterPath Poly(std::initializer_list<QPointF> points) {
    QPainterPath path;
    path.addPolygon(QPolygonF(QList<QPointF>(points)));
    path.closeSubpath();
    return path;
}

void Line(QPainter& p, QPointF a, QPointF b, const QColor& c, qreal width) {
    p.setPen(QPen(c, width, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(a, b);
}

// The chopsticks go first so the rice and bowl cover their lower ends, and the bowl then covers
// the rice's flat bottom edge.
void Food(QPainter& p) {
    Line(p, {8.5, 6.5}, {15.5, 0.5}, QColor(128, 84, 40), 1.3);
    Line(p, {10.5, 7.0}, {17.0, 2.5}, QColor(150, 100, 50), 1.3);
    QPainterPath rice;
    rice.moveTo(2.5, 8.5);
    rice.cubicTo(2.8, 3.6, 14.2, 3.6, 14.5, 8.5);
    rice.closeSubpath();
    Shape(p, rice, QColor(255, 255, 255), QColor(150, 150, 150));
    QPainterPath bowl;
    bowl.moveTo(1.5, 8.5);
    bowl.lineTo(15.5, 8.5);
    bowl.cubicTo(15.5, 12.2, 12.0, 14.5, 8.5, 14.5);
    bowl.cubicTo(5.0, 14.5, 1.5, 12.2, 1.5, 8.5);
    Shape(p, bowl, QColor(214, 70, 54), QColor(138, 34, 26));
    p.fillRect(QRectF(6, 14, 5, 2), QColor(138, 34, 26));
    Line(p, {4, 10.5}, {13, 10.5}, QColor(250, 206, 80), 1);
}

void DailyGoods(QPainter& p) {
    // A toilet roll on its side, its end towards the viewer and a sheet hanging down.
    const QColor line(62, 108, 172), paper(250, 252, 255), shade(200, 222, 248);
    QPainterPath body;
    body.moveTo(11.5, 2.5);
    body.lineTo(4.0, 2.5);
    body.cubicTo(1.8, 2.5, 1.8, 12.5, 4.0, 12.5);
    body.lineTo(11.5, 12.5);
    body.closeSubpath();
    // Body, then the shaded strip and the hanging sheet, then the roll's end ellipse with its
    // core, which covers the body's right edge.
    Shape(p, body, paper, line);
    p.fillRect(QRectF(4, 9.5, 7.5, 2.5), shade);
    Shape(p, Rounded({3.5, 11.5, 6, 4}, 0.5), paper, line);
    p.fillRect(QRectF(4.5, 13.5, 1, 1), QColor(96, 156, 226));
    p.fillRect(QRectF(6.5, 13.5, 1, 1), QColor(96, 156, 226));
    Shape(p, Ellipse({12.5, 7.5}, 3.0, 5.0), paper, line);
    Shape(p, Ellipse({12.5, 7.5}, 1.2, 2.0), QColor(176, 140, 96), QColor(120, 90, 56));
    p.fillRect(QRectF(5, 4, 1, 1), QColor(96, 156, 226));
    p.fillRect(QRectF(8, 6, 1, 1), QColor(96, 156, 226));
    p.fillRect(QRectF(5, 8, 1, 1), QColor(96, 156, 226));
}

void Transport(QPainter& p) {
    // The legs are drawn before the body so it hides their top ends; a body-coloured bar splits
    // the window in two.
    Line(p, {6.5, 12.5}, {4.0, 15.5}, QColor(90, 90, 96), 1.2);
    Line(p, {11.5, 12.5}, {14.0, 15.5}, QColor(90, 90, 96), 1.2);
    Shape(p, Rounded({3.5, 0.5, 11, 13}, 3), QColor(58, 150, 110), QColor(26, 88, 60));
    p.fillRect(QRectF(5, 2, 8, 4), QColor(206, 236, 252));
    p.fillRect(QRectF(8.5, 2, 1, 4), QColor(58, 150, 110));
    p.fillRect(QRectF(4, 7, 10, 1), QColor(250, 212, 80));
    p.fillRect(QRectF(5, 9, 2, 2), QColor(255, 246, 176));
    p.fillRect(QRectF(11, 9, 2, 2), QColor(255, 246, 176));
}

void Clothes(QPainter& p) {
    QPainterPath shirt;
    shirt.moveTo(6, 1.5);
    shirt.lineTo(1.5, 4);
    shirt.lineTo(3, 8);
    shirt.lineTo(4.5, 7.2);
    shirt.lineTo(4.5, 14.5);
    shirt.lineTo(13.5, 14.5);
    shirt.lineTo(13.5, 7.2);
    shirt.lineTo(15, 8);
    shirt.lineTo(16.5, 4);
    shirt.lineTo(12, 1.5);
    // The collar curve ends back at the starting point, so the outline closes without
    // closeSubpath.
    shirt.quadTo(9, 4.8, 6, 1.5);
    Shape(p, shirt, QColor(240, 112, 126), QColor(158, 46, 64));
    Line(p, {6.5, 9.5}, {11.5, 9.5}, QColor(255, 196, 204), 1);
}

void Social(QPainter& p) {
    // Bow loops first, then the box and its lid over their lower halves, then the ribbon band over
    // both.
    Shape(p, Ellipse({6.5, 3.5}, 2.6, 2.0), QColor(250, 206, 70), QColor(178, 128, 16));
    Shape(p, Ellipse({11.5, 3.5}, 2.6, 2.0), QColor(250, 206, 70), QColor(178, 128, 16));
    Shape(p, Rounded({2.5, 8.5, 13, 6.5}, 1), QColor(222, 70, 86), QColor(138, 28, 44));
    Shape(p, Rounded({1.5, 5.5, 15, 3.5}, 1), QColor(236, 90, 104), QColor(138, 28, 44));
    p.fillRect(QRectF(8, 6, 2, 9), QColor(250, 206, 70));
    p.fillRect(QRectF(8, 3, 2, 2), QColor(178, 128, 16));
}

void Hobby(QPainter& p) {
    const QColor c(132, 88, 204);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    // One fill colour and no pen: the beam, the two stems and two heads turned −24° merge into a
    // single shape.
    p.drawPath(Poly({{6.2, 3.2}, {15.8, 1.0}, {15.8, 4.0}, {6.2, 6.2}}));
    p.fillRect(QRectF(6.2, 3.5, 1.6, 9.5), c);
    p.fillRect(QRectF(14.2, 1.5, 1.6, 10), c);
    for (QPointF head : {QPointF(4.6, 12.9), QPointF(12.6, 11.4)}) {
        p.save();
        p.translate(head);
        p.rotate(-24);
        p.drawEllipse(QPointF(0, 0), 3.0, 2.2);
        p.restore();
    }
}

void Medical(QPainter& p) {
    p.save();
    // The pill is drawn centred on (0, 0), turned −45° about (9, 8).
    p.translate(9, 8);
    p.rotate(-45);
    const QRectF pill(-7.5, -3.3, 15, 6.6);
    QPainterPath whole = Rounded(pill, 3.3);
    QPainterPath left;
    left.addRect(QRectF(-8, -4, 8, 8));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(250, 250, 252));
    p.drawPath(whole);
    p.setBrush(QColor(232, 78, 82));
    // Intersecting with a rectangle covering x < 0 colours only the left half; the outline and
    // seam come after both fills so they lie on top.
    p.drawPath(whole.intersected(left));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(146, 40, 48), 1));
    p.drawPath(whole);
    p.drawLine(QPointF(0, -3.3), QPointF(0, 3.3));
    p.setPen(QPen(QColor(255, 170, 170), 1));
    p.drawLine(QPointF(-5, -1.2), QPointF(-2, -1.2));
    p.restore();
}

void Housing(QPainter& p) {
    QPainterPath wall;
    // The wall comes first so the roof triangle covers its top edge.
    wall.addRect(QRectF(3.5, 7.5, 11, 7));
    Shape(p, wall, QColor(252, 238, 206), QColor(148, 116, 78));
    Shape(p, Poly({{0.8, 8.3}, {9, 0.8}, {17.2, 8.3}}), QColor(214, 92, 62), QColor(136, 48, 30));
    p.fillRect(QRectF(7, 10, 3, 5), QColor(150, 94, 50));
    p.fillRect(QRectF(11, 9.5, 2.5, 2.5), QColor(120, 178, 232));
}

void Utilities(QPainter& p) {
    QPainterPath glass;
    glass.moveTo(6.5, 12);
    glass.cubicTo(6.5, 9.8, 3.5, 9.0, 3.5, 6.0);
    glass.cubicTo(3.5, 2.8, 6.0, 0.8, 9.0, 0.8);
    glass.cubicTo(12.0, 0.8, 14.5, 2.8, 14.5, 6.0);
    glass.cubicTo(14.5, 9.0, 11.5, 9.8, 11.5, 12);
    glass.closeSubpath();
    QRadialGradient g(QPointF(7.5, 4.5), 7);
    g.setColorAt(0, QColor(255, 246, 190));
    g.setColorAt(1, QColor(248, 196, 40));
    Shape(p, glass, g, QColor(168, 116, 14));
    Line(p, {6.0, 4.5}, {7.0, 3.0}, QColor(255, 255, 255), 1.2);
    // The base bands are drawn after the glass, covering its open bottom.
    p.fillRect(QRectF(6, 12, 6, 3), QColor(148, 156, 170));
    p.fillRect(QRectF(6, 13, 6, 1), QColor(96, 104, 120));
    p.fillRect(QRectF(8, 15, 2, 1), QColor(70, 76, 90));
}

void Telecom(QPainter& p) {
    Shape(p, Rounded({4.5, 0.5, 9, 15}, 2), QColor(66, 80, 108), QColor(34, 44, 64));
    QLinearGradient g(0, 2, 0, 12);
    g.setColorAt(0, QColor(160, 214, 250));
    g.setColorAt(1, QColor(92, 156, 228));
    p.fillRect(QRectF(6, 2.5, 6, 9), g);
    p.fillRect(QRectF(8, 13, 2, 1), QColor(190, 198, 214));
}

void Salary(QPainter& p) {
    const QColor gold(248, 200, 56), goldDark(156, 108, 8);
    // Bars are stacked upwards at y 12.5, 10 and 7.5, each drawn over the one below, and the coin
    // goes on top of them.
    for (int i = 0; i < 3; ++i) Shape(p, Rounded({1.5, 12.5 - 2.5 * i, 8, 2.5}, 1.2), gold, goldDark);
    QRadialGradient g(QPointF(11, 8), 6);
    g.setColorAt(0, QColor(255, 232, 120));
    g.setColorAt(1, QColor(238, 178, 30));
    Shape(p, Ellipse({11.5, 9}, 5.8, 5.8), g, goldDark);
    p.setPen(QPen(goldDark, 1.1, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(9.3, 5.8), QPointF(11.5, 8.6));
    p.drawLine(QPointF(13.7, 5.8), QPointF(11.5, 8.6));
    p.drawLine(QPointF(11.5, 8.6), QPointF(11.5, 12.8));
    p.drawLine(QPointF(9.5, 9.5), QPointF(13.5, 9.5));
    p.drawLine(QPointF(9.5, 11.3), QPointF(13.5, 11.3));
}

}  // namespace

QImage DrawCategoryStrip() {
    const Draw pictures[] = {Food,    DailyGoods, Transport, Clothes, Social, Hobby,
                             Medical, Housing,    Utilities, Telecom, Salary};
    // RGB32 has no alpha, so every pixel a picture does not claim stays the key colour.
    QImage strip(198, 16, QImage::Format_RGB32);
    strip.fill(pal::magenta);
    // The count of 11 matches the pictures table, and 18 × 11 = 198 is the strip's width.
    for (int k = 0; k < 11; ++k) {
        QImage cell = NewTransparent(18, 16);
        {
            QPainter p(&cell);
            p.setRenderHint(QPainter::Antialiasing);
            pictures[k](p);
        }
        // Hard edges: the strip's magenta is a colour key, so a half-covered pixel is either the
        // picture's own colour or the key, never a blend that would show as a pink fringe.
        cell = cell.convertToFormat(QImage::Format_ARGB32);
        // The ARGB32 conversion un-premultiplies, so pixel() gives a half-covered pixel its true
        // colour rather than a darkened one; a pixel with alpha 200 is copied at full strength,
        // one with 100 leaves the key showing.
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 18; ++x) {
                const QRgb c = cell.pixel(x, y);
                if (qAlpha(c) >= 128) strip.setPixel(18 * k + x, y, qRgb(qRed(c), qGreen(c), qBlue(c)));
            }
        }
    }
    return strip;
}

}  // namespace art
