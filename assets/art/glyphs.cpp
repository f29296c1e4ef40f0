/*
 * Draws the button pictures, the window icon and the app icon onto transparent canvases, and holds
 * the font, canvas and render-hint helpers that the other drawing files use too. DrawButtonGlyphs
 * builds each picture twice, raised and pressed, by handing a picture callback to Button or
 * TitleButton; these lay the plate and then run the callback on the same painter, and Button adds
 * a caption underneath. SoftShadow and DrawSprig save and restore the painter around their
 * transforms, while ArrowDisc and SunDisc leave their last pen and brush set, so callbacks just
 * call them in stacking order: shadow first, disc over it. DrawAppIcon works at any size, dropping
 * detail below 48 pixels and drawing only a sprig on the tile at 16 or less.
 */
#include "art.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <functional>

namespace art {

// The family is asked for by name; if it is not installed Qt substitutes another, and Caption's
// width check then measures whichever font was found. Full hinting keeps the 9–12 pixel captions
// crisp.
QFont JapaneseFont(int pixelSize, bool bold) {
    QFont font(QStringLiteral("IPAPGothic"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

// A new QImage holds uninitialised memory, so the fill is what makes every pixel the picture does
// not touch transparent.
QImage NewTransparent(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Every painter in this file calls this before drawing, so edges, text and scaled images are all
// antialiased the same way.
void ApplyHighQuality(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
}

namespace {

QPainterPath RoundedPath(const QRectF& r, qreal radius) {
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    return path;
}

// The gradient runs along y only, colour a at top and b at bottom, so it fills a shape of any
// width the same way.
QLinearGradient Vertical(qreal top, qreal bottom, const QColor& a, const QColor& b) {
    QLinearGradient g(0, top, 0, bottom);
    g.setColorAt(0, a);
    g.setColorAt(1, b);
    return g;
}

// A mimosa sprig laid out on a 16 × 16 grid and scaled into box. Large sprigs get feathered leaves.
void DrawSprig(QPainter& p, const QRectF& box, bool outlined) {
    // Only boxes at least 40 wide get leaflet rows; the 16-wide window icon gets plain oval
    // leaves, and the app icon's sprig (0.48 × size) turns feathered from size 84 up.
    const bool feathered = box.width() >= 40;
    p.save();
    p.translate(box.topLeft());
    // Pen widths scale with the grid too: 1.4 on a 16 box is 1.4 pixels, but on a 61.44 box (app
    // icon at 128, scale 3.84) the feathered 0.8 becomes about 3.1 pixels, which is why the
    // feathered widths are smaller.
    p.scale(box.width() / 16.0, box.height() / 16.0);
    QPainterPath stem;
    stem.moveTo(2.0, 15.2);
    stem.quadTo(4.5, 9.5, 9.5, 6.5);
    p.setPen(QPen(pal::leafDark, feathered ? 0.8 : 1.4, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(stem);
    // Two leaves, each moved to its centre and turned; the save and restore keep one leaf's
    // rotation from reaching the next leaf or the flower balls.
    for (auto [c, angle] : {std::pair{QPointF(3.6, 9.6), -62.0}, std::pair{QPointF(7.8, 12.6), -18.0}}) {
        p.save();
        p.translate(c);
        p.rotate(angle);
        if (feathered) {
            // A rib with pairs of small leaflets, as on the real plant.
            p.setPen(QPen(pal::leafDark, 0.35, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(-3.4, 0), QPointF(3.4, 0));
            p.setPen(QPen(pal::leafDark, 0.12));
            p.setBrush(QColor(128, 184, 80));
            // Nine leaflet pairs spaced 0.75 apart from −2.9 to 3.1 along the rib.
            for (int i = 0; i < 9; ++i) {
                const qreal x = -2.9 + i * 0.75;
                // Length peaks mid-rib and falls towards the ends: i = 3 or 4 gives 1.25 − 0.045 =
                // 1.205, i = 0 gives 1.25 − 0.315 = 0.935.
                const qreal len = 1.25 - std::abs(i - 3.5) * 0.09;
                for (int side : {-1, 1}) {
                    p.save();
                    // The two leaflets of a pair sit 0.55 either side of the rib and turn ±62° so
                    // they splay apart.
                    p.translate(x, side * 0.55);
                    p.rotate(side * 62);
                    p.drawEllipse(QPointF(0, 0), 0.34, len * 0.5);
                    p.restore();
                }
            }
        } else {
            p.setPen(outlined ? QPen(pal::leafDark, 0.7) : QPen(Qt::NoPen));
            p.setBrush(QColor(128, 184, 80));
            p.drawEllipse(QPointF(0, 0), 3.1, 1.35);
        }
        p.restore();
    }
    struct Ball {
        qreal x, y, r;
    };
    // The six flower balls come after stem and leaves so they lie on top of them.
    for (Ball b : {Ball{5.9, 3.0, 1.9}, Ball{9.7, 3.4, 2.5}, Ball{13.4, 4.6, 2.2}, Ball{6.9, 6.9, 2.2},
                   Ball{10.8, 7.6, 2.5}, Ball{13.9, 9.7, 1.9}}) {
        // The light centre sits up and left of each ball, and a radius of 1.3 × r carries the
        // darkest stop just past the rim.
        QRadialGradient g(QPointF(b.x - b.r * 0.35, b.y - b.r * 0.4), b.r * 1.3);
        g.setColorAt(0, QColor(255, 244, 160));
        g.setColorAt(0.55, QColor(252, 212, 64));
        g.setColorAt(1, QColor(236, 178, 24));
        // The outline is 0.75 grid units on a plain sprig but 0.3 on a feathered one, whose grid
        // is drawn several times larger.
        p.setPen(outlined ? QPen(QColor(178, 124, 12), feathered ? 0.3 : 0.75) : QPen(Qt::NoPen));
        p.setBrush(g);
        p.drawEllipse(QPointF(b.x, b.y), b.r, b.r);
    }
    p.restore();
}

// Steps the font down one pixel at a time from 12 until the text fits in width − 4 (38 pixels in a
// 42-wide button), stopping at 9 even if it still does not fit; the text goes in a 16-pixel band
// ending 2 pixels above the bottom, y 40–56 in a 58-high button.
void Caption(QPainter& p, int width, int height, const QString& text) {
    int size = 12;
    QFont font = JapaneseFont(size);
    while (QFontMetricsF(font).horizontalAdvance(text) > width - 4 && size > 9) font = JapaneseFont(--size);
    p.setFont(font);
    p.setPen(pal::ink);
    p.drawText(QRect(0, height - 18, width, 16), Qt::AlignHCenter | Qt::AlignVCenter, text);
}

// Turns a circular gradient into a flat ellipse: translating to c, scaling y by ry/rx and
// translating back keeps c fixed while the circle of radius rx becomes rx × ry, e.g. 18 × 3 with a
// y scale of 1/6. Alpha fades from 60 at the centre to 0.
void SoftShadow(QPainter& p, const QPointF& c, qreal rx, qreal ry) {
    QRadialGradient g(c, rx);
    g.setColorAt(0, QColor(40, 60, 100, 60));
    g.setColorAt(1, QColor(40, 60, 100, 0));
    p.save();
    p.translate(c);
    p.scale(1, ry / rx);
    p.translate(-c);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(c, rx, rx);
    p.restore();
}

// The day arrows: a slate disc with a white chevron; also the calendar's month arrows.
void ArrowDisc(QPainter& p, QPointF c, qreal r, int direction) {
    p.setPen(QPen(QColor(52, 76, 120), 1));
    p.setBrush(Vertical(c.y() - r, c.y() + r, QColor(108, 140, 194), QColor(66, 96, 148)));
    // A radius of r − 0.5 keeps the 1-pixel outline inside the 2r box.
    p.drawEllipse(c, r - 0.5, r - 0.5);
    p.setPen(QPen(QColor(150, 176, 218, 150), 1));
    p.setBrush(Qt::NoBrush);
    // Arc angles are in sixteenths of a degree: the highlight starts at 30° and sweeps 120°
    // counter-clockwise over the top.
    p.drawArc(QRectF(c.x() - r + 1.5, c.y() - r + 1.5, 2 * r - 3, 2 * r - 3), 30 * 16, 120 * 16);
    // The direction of −1 or +1 mirrors the chevron in x; with r = 15 and +1 the tip is 4.5 right
    // of centre and the arms end 1.8 left of it.
    const qreal d = direction;
    QPainterPath chevron;
    chevron.moveTo(c.x() + d * -0.12 * r, c.y() - 0.42 * r);
    chevron.lineTo(c.x() + d * 0.30 * r, c.y());
    chevron.lineTo(c.x() + d * -0.12 * r, c.y() + 0.42 * r);
    // The stroke is 0.2 × r but at least 2 pixels: 3 on the day buttons (r 15), 2.4 on the
    // calendar arrows (r 12).
    p.setPen(QPen(Qt::white, std::max(2.0, 0.2 * r), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(chevron);
}

// The same disc and top highlight as ArrowDisc in yellows, then a white dot and eight white rays,
// one every 45°, from 0.45 r to 0.62 r (6.75 to 9.3 at r = 15).
void SunDisc(QPainter& p, QPointF c, qreal r) {
    p.setPen(QPen(QColor(196, 144, 22), 1));
    p.setBrush(Vertical(c.y() - r, c.y() + r, QColor(255, 218, 96), QColor(238, 178, 34)));
    p.drawEllipse(c, r - 0.5, r - 0.5);
    p.setPen(QPen(QColor(255, 240, 190, 170), 1));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(c.x() - r + 1.5, c.y() - r + 1.5, 2 * r - 3, 2 * r - 3), 30 * 16, 120 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(c, 0.27 * r, 0.27 * r);
    p.setPen(QPen(Qt::white, std::max(1.6, 0.12 * r), Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 8; ++i) {
        const qreal a = i * M_PI / 4;
        p.drawLine(QPointF(c.x() + std::cos(a) * 0.45 * r, c.y() + std::sin(a) * 0.45 * r),
                   QPointF(c.x() + std::cos(a) * 0.62 * r, c.y() + std::sin(a) * 0.62 * r));
    }
}

// Drawn in the 58 × 58 button's own coordinates; the .5 offsets put the 1-pixel outlines on pixel
// centres.
void CalendarPicture(QPainter& p) {
    SoftShadow(p, QPointF(29, 39), 18, 3);
    const QRectF page(12.5, 9.5, 33, 29);
    QPainterPath pagePath = RoundedPath(page, 3);
    p.fillPath(pagePath, Qt::white);
    p.save();
    // Clipping to the rounded page lets the header band follow the page's top corners.
    p.setClipPath(pagePath);
    p.fillRect(QRectF(page.left(), page.top(), page.width(), 8),
               Vertical(9, 18, QColor(104, 136, 190), pal::slate));
    p.restore();
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 4; ++col) {
            // A 3 × 4 grid of day cells; only the one at row 1, column 2 is mimosa.
            const QColor c = (row == 1 && col == 2) ? pal::mimosa : QColor(206, 215, 232);
            p.fillRect(QRectF(16 + 7 * col, 21 + 5.5 * row, 5, 3.5), c);
        }
    }
    p.setPen(QPen(QColor(120, 138, 172), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(pagePath);
    // The two rings come after the page outline so they cross its top edge.
    for (qreal x : {20.0, 36.0}) {
        p.setPen(QPen(QColor(60, 72, 96), 1));
        p.setBrush(QColor(236, 240, 246));
        p.drawPath(RoundedPath(QRectF(x + 0.5, 5.5, 3, 7), 1.5));
    }
}

// Subtracting the hole leaves a real gap in the filled shape, so whatever lies behind shows
// through it.
QPainterPath TagPath() {
    // A price tag pointing left, 26 × 14, with its hole near the point.
    QPainterPath tag;
    tag.moveTo(0, 7);
    tag.lineTo(7, 0);
    tag.lineTo(24, 0);
    tag.quadTo(26, 0, 26, 2);
    tag.lineTo(26, 12);
    tag.quadTo(26, 14, 24, 14);
    tag.lineTo(7, 14);
    tag.closeSubpath();
    QPainterPath hole;
    hole.addEllipse(QPointF(6.5, 7), 1.8, 1.8);
    return tag.subtracted(hole);
}

void CategoryPicture(QPainter& p) {
    SoftShadow(p, QPointF(29, 39), 18, 3);
    // Translating to at, rotating, then shifting by (−13, −7) turns the 26 × 14 tag about its own
    // centre and places that centre at at.
    auto tag = [&](QPointF at, qreal angle, const QColor& fill, const QColor& line, const QColor& stripe) {
        p.save();
        p.translate(at);
        p.rotate(angle);
        p.translate(-13, -7);
        p.setPen(QPen(line, 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(fill);
        p.drawPath(TagPath());
        p.setPen(QPen(stripe, 1.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(12, 5), QPointF(22, 5));
        p.drawLine(QPointF(12, 9), QPointF(19, 9));
        p.restore();
    };
    // The blue tag is drawn first, so the yellow one overlaps it.
    tag(QPointF(26, 16), -28, QColor(132, 162, 212), QColor(64, 92, 142), QColor(226, 234, 248));
    tag(QPointF(32, 27), -28, pal::mimosa, QColor(170, 122, 14), QColor(255, 244, 200));
    p.setPen(QPen(QColor(120, 100, 70), 1));
    p.setBrush(Qt::NoBrush);
    QPainterPath string;
    string.moveTo(21.8, 31.2);
    string.cubicTo(16, 34, 13, 30, 15, 26);
    p.drawPath(string);
}

// Slices start at 90° (twelve o'clock) and run counter-clockwise; the spans add up to 150 + 85 +
// 70 + 55 = 360, so the pie closes.
void SummaryPicture(QPainter& p) {
    SoftShadow(p, QPointF(29, 39), 17, 3);
    const QPointF c(29, 21.5);
    const qreal r = 16;
    struct Slice {
        int span;
        QColor color;
        qreal lift;
    };
    const Slice slices[] = {
        {150, pal::slate, 0}, {85, pal::mimosa, 0}, {70, pal::coral, 2.5}, {55, QColor(118, 184, 126), 0}};
    int start = 90;
    for (const Slice& s : slices) {
        const qreal mid = (start + s.span / 2.0) * M_PI / 180;
        // lift pushes a slice out along its middle angle, and y is subtracted because screen y
        // grows downwards; the coral slice's middle is 90 + 150 + 85 + 35 = 360°, so it moves 2.5
        // straight right.
        const QPointF at(c.x() + std::cos(mid) * s.lift, c.y() - std::sin(mid) * s.lift);
        p.setPen(QPen(Qt::white, 1.4, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
        p.setBrush(s.color);
        p.drawPie(QRectF(at.x() - r, at.y() - r, 2 * r, 2 * r), start * 16, s.span * 16);
        start += s.span;
    }
    // The shine is laid over all slices after they are drawn.
    QRadialGradient shine(QPointF(c.x() - 6, c.y() - 7), r);
    shine.setColorAt(0, QColor(255, 255, 255, 70));
    shine.setColorAt(1, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(shine);
    p.drawEllipse(c, r - 1, r - 1);
}

// Pressed look: a soft plate behind the picture, which sinks by one pixel.
QImage Button(int width, int height, bool down, const std::function<void(QPainter&)>& picture,
              const QString& caption) {
    QImage image = NewTransparent(width, height);
    QPainter p(&image);
    ApplyHighQuality(p);
    // Only the pressed version gets a plate, and translate(0, 1) then sinks both the picture and
    // the caption drawn after it.
    if (down) {
        p.setPen(QPen(QColor(160, 178, 210), 1));
        p.setBrush(Vertical(0, height, QColor(206, 218, 238), QColor(222, 231, 245)));
        p.drawPath(RoundedPath(QRectF(0.5, 0.5, width - 1, height - 1), 6));
        p.translate(0, 1);
    }
    picture(p);
    if (!caption.isEmpty()) Caption(p, width, height, caption);
    return image;
}

// Unlike Button there is always a plate and nothing sinks; pressing only strengthens the border
// alpha from 90 to 150 and swaps the faint fill for downFill.
QImage TitleButton(int width, int height, bool down, const QColor& downFill,
                   const std::function<void(QPainter&)>& glyph) {
    QImage image = NewTransparent(width, height);
    QPainter p(&image);
    ApplyHighQuality(p);
    p.setPen(QPen(QColor(255, 255, 255, down ? 150 : 90), 1));
    p.setBrush(down ? downFill : QColor(255, 255, 255, 34));
    p.drawPath(RoundedPath(QRectF(0.5, 0.5, width - 1, height - 1), 3));
    glyph(p);
    return image;
}

}  // namespace

// The first pass writes raised pictures named ".png" and the second pressed ones named
// "_down.png", so out holds the eleven raised pictures followed by the same eleven pressed, 22 in
// all.
std::vector<Glyph> DrawButtonGlyphs() {
    std::vector<Glyph> out;
    for (bool down : {false, true}) {
        const QString suffix = down ? QStringLiteral("_down.png") : QStringLiteral(".png");
        // The lambdas capture dayCentre by reference, which holds because Button calls them before
        // returning, while the loop body is still running.
        const QPointF dayCentre(21, 20);
        out.push_back({"btn_prev" + suffix, Button(
                                                42, 58, down,
                                                [&](QPainter& p) {
                                                    SoftShadow(p, QPointF(21, 37), 13, 2.5);
                                                    ArrowDisc(p, dayCentre, 15, -1);
                                                },
                                                QStringLiteral("前日"))});
        out.push_back({"btn_next" + suffix, Button(
                                                42, 58, down,
                                                [&](QPainter& p) {
                                                    SoftShadow(p, QPointF(21, 37), 13, 2.5);
                                                    ArrowDisc(p, dayCentre, 15, +1);
                                                },
                                                QStringLiteral("翌日"))});
        out.push_back({"btn_today" + suffix, Button(
                                                 42, 58, down,
                                                 [&](QPainter& p) {
                                                     SoftShadow(p, QPointF(21, 37), 13, 2.5);
                                                     SunDisc(p, dayCentre, 15);
                                                 },
                                                 QStringLiteral("今日"))});
        // The three larger buttons are 58 × 58 and pass their picture functions directly.
        out.push_back(
            {"btn_calendar" + suffix, Button(58, 58, down, CalendarPicture, QStringLiteral("カレンダー"))});
        out.push_back(
            {"btn_category" + suffix, Button(58, 58, down, CategoryPicture, QStringLiteral("費目"))});
        out.push_back({"btn_summary" + suffix, Button(58, 58, down, SummaryPicture, QStringLiteral("集計"))});

        // The text takes x 7–55 and the drop-down triangle sits at 56–64, inside the 71-wide
        // plate.
        out.push_back(
            {"btn_menu" + suffix, TitleButton(71, 17, down, QColor(255, 255, 255, 80), [](QPainter& p) {
                 p.setFont(JapaneseFont(12));
                 p.setPen(Qt::white);
                 p.drawText(QRect(7, 0, 48, 17), Qt::AlignLeft | Qt::AlignVCenter,
                            QStringLiteral("メニュー"));
                 QPainterPath arrow;
                 arrow.moveTo(56, 6.5);
                 arrow.lineTo(64, 6.5);
                 arrow.lineTo(60, 11);
                 arrow.closeSubpath();
                 p.setPen(Qt::NoPen);
                 p.setBrush(Qt::white);
                 p.drawPath(arrow);
             })});
        out.push_back({"btn_min" + suffix,
                       TitleButton(16, 16, down, QColor(255, 255, 255, 80),
                                   [](QPainter& p) { p.fillRect(QRectF(4, 10, 8, 2), Qt::white); })});
        // Pressing close fills its plate red; the other title buttons use a light white.
        out.push_back({"btn_close" + suffix, TitleButton(16, 16, down, QColor(214, 72, 72), [](QPainter& p) {
                           p.setPen(QPen(Qt::white, 1.7, Qt::SolidLine, Qt::RoundCap));
                           p.drawLine(QPointF(4.8, 4.8), QPointF(11.2, 11.2));
                           p.drawLine(QPointF(11.2, 4.8), QPointF(4.8, 11.2));
                       })});
        // Calendar arrows get an empty caption, which Button skips, so the 28 × 28 picture is only
        // the disc.
        out.push_back(
            {"cal_prev" + suffix,
             Button(
                 28, 28, down, [](QPainter& p) { ArrowDisc(p, QPointF(14, 13.5), 12, -1); }, QString())});
        out.push_back(
            {"cal_next" + suffix,
             Button(
                 28, 28, down, [](QPainter& p) { ArrowDisc(p, QPointF(14, 13.5), 12, +1); }, QString())});
    }
    return out;
}

QImage DrawWindowIcon() {
    QImage image = NewTransparent(16, 16);
    QPainter p(&image);
    ApplyHighQuality(p);
    // The sprig fills the whole 16 × 16 canvas, with outlines so it reads on any title bar.
    DrawSprig(p, QRectF(0, 0, 16, 16), true);
    return image;
}

QImage DrawAppIcon(int size) {
    const qreal s = size;
    QImage image = NewTransparent(size, size);
    QPainter p(&image);
    ApplyHighQuality(p);
    // At 16 or less a 0.5 inset puts the 1-pixel border on pixel centres; larger icons inset by
    // s/64, e.g. 4 at 256.
    const qreal inset = size <= 16 ? 0.5 : s / 64.0;
    const QRectF tile(inset, inset, s - 2 * inset, s - 2 * inset);
    p.setPen(QPen(QColor(40, 58, 94), std::max(1.0, s / 128.0)));
    p.setBrush(Vertical(tile.top(), tile.bottom(), QColor(104, 136, 190), QColor(58, 86, 136)));
    p.drawPath(RoundedPath(tile, s * 0.2));
    // At 16 pixels or less the page, coin and lines would be unreadable, so the tile carries only
    // a sprig.
    if (size <= 16) {
        DrawSprig(p, QRectF(0.5, 0.5, 15, 15), true);
        return image;
    }

    // A ledger page with a mimosa spine, a yen coin and a sprig.
    const QRectF page(s * 0.19, s * 0.22, s * 0.52, s * 0.62);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 30, 60, 60));
    // A darker copy shifted down and right gives the page its shadow before the white page covers
    // most of it.
    p.drawPath(RoundedPath(page.translated(s * 0.02, s * 0.025), s * 0.04));
    p.setBrush(QColor(255, 255, 255));
    p.drawPath(RoundedPath(page, s * 0.04));
    p.save();
    p.setClipPath(RoundedPath(page, s * 0.04));
    p.fillRect(QRectF(page.left(), page.top(), s * 0.075, page.height()), pal::mimosaDeep);
    p.restore();
    // Five rulings at 48 and up; smaller icons get three 1-pixel lines snapped to pixel centres,
    // e.g. at 32 the first is floor(7.04 + 7.94) + 0.5 = 14.5, so they stay sharp.
    if (size >= 48) {
        p.setPen(QPen(QColor(190, 202, 224), std::max(1.0, s / 64.0)));
        for (int i = 0; i < 5; ++i) {
            const qreal y = page.top() + page.height() * (0.3 + 0.14 * i);
            p.drawLine(QPointF(page.left() + s * 0.13, y), QPointF(page.right() - s * 0.07, y));
        }
    } else {
        p.setPen(QPen(QColor(180, 194, 220), 1));
        for (int i = 0; i < 3; ++i) {
            const qreal y = std::floor(page.top() + page.height() * (0.4 + 0.2 * i)) + 0.5;
            p.drawLine(QPointF(page.left() + s * 0.14, y), QPointF(page.right() - s * 0.06, y));
        }
    }

    const QPointF coin(s * 0.71, s * 0.73);
    const qreal r = s * 0.16;
    QRadialGradient gold(QPointF(coin.x() - r * 0.4, coin.y() - r * 0.4), r * 1.4);
    gold.setColorAt(0, QColor(255, 238, 150));
    gold.setColorAt(0.6, QColor(250, 204, 60));
    gold.setColorAt(1, QColor(226, 164, 22));
    p.setPen(QPen(QColor(150, 100, 8), std::max(1.0, s / 80.0)));
    p.setBrush(gold);
    p.drawEllipse(coin, r, r);
    // The sign's two arms meet just above the coin's centre and the stem runs down from there;
    // large icons get two crossbars, small ones one.
    p.setPen(QPen(QColor(150, 100, 8), std::max(1.2, s / 36.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const qreal u = r * 0.5;
    p.drawLine(QPointF(coin.x() - u * 0.75, coin.y() - u * 0.95), QPointF(coin.x(), coin.y() - u * 0.05));
    p.drawLine(QPointF(coin.x() + u * 0.75, coin.y() - u * 0.95), QPointF(coin.x(), coin.y() - u * 0.05));
    p.drawLine(QPointF(coin.x(), coin.y() - u * 0.05), QPointF(coin.x(), coin.y() + u * 1.05));
    if (size >= 48) {
        p.drawLine(QPointF(coin.x() - u * 0.6, coin.y() + u * 0.2),
                   QPointF(coin.x() + u * 0.6, coin.y() + u * 0.2));
        p.drawLine(QPointF(coin.x() - u * 0.6, coin.y() + u * 0.6),
                   QPointF(coin.x() + u * 0.6, coin.y() + u * 0.6));
    } else {
        p.drawLine(QPointF(coin.x() - u * 0.6, coin.y() + u * 0.35),
                   QPointF(coin.x() + u * 0.6, coin.y() + u * 0.35));
    }

    // The sprig sits at the top right, partly over the page, and is drawn last so nothing covers
    // it.
    DrawSprig(p, QRectF(s * 0.46, s * 0.05, s * 0.48, s * 0.48), true);
    return image;
}

}  // namespace art
