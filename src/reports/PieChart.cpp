/*
 * Draws the month summary's pie into a QImage without antialiasing. PieAngles turns the table rows
 * into cumulative whole-degree angles, PieRadialPoint maps an angle to a pixel on the ellipse, and
 * DrawSector fills the segment from that pixel's radial round to 12 o'clock. DrawPie paints a
 * white full ellipse first and then each sector from the largest angle down. Each later, smaller
 * sector covers part of the earlier ones, so each colour keeps only its own wedge.
 */
#include "reports/PieChart.h"

#include <cmath>
#include <numbers>

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include "reports/ChartPalette.h"
#include "reports/ReportMath.h"

namespace {

// Rounds with the current floating-point rounding mode, which by default is round to nearest with
// ties to even.
int RoundEven(long double v) { return static_cast<int>(std::nearbyintl(v)); }

// Width 201 gives radius 200 / 2 = 100, and the ellipse height 201 / 2 = 100.5 also rounds to the
// even 100.
int Radius(int width) { return static_cast<int>(RoundHalfEven(width - 1, 2)); }
int EllipseHeight(int width) { return static_cast<int>(RoundHalfEven(width, 2)); }

// The parametric angle (Qt convention: degrees counter-clockwise from 3 o'clock) of the ellipse point on the
// radial from the centre through p.
qreal AngleOf(QPointF p, QPointF centre, qreal rx, qreal ry) {
    // Dividing by the two radii undoes the squashing, so the angle is that of the unsquashed
    // circle.
    const qreal dx = (p.x() - centre.x()) / rx;
    const qreal dy = (centre.y() - p.y()) / ry;
    return std::atan2(dy, dx) * 180.0 / std::numbers::pi;
}

// A pie segment swept counter-clockwise from the radial through start to the radial through end;
// start == end is the whole ellipse.
void DrawSector(QPainter& painter, const QRect& ellipse, QPoint start, QPoint end) {
    // The centre and radii are taken from pixel centres, so the arc runs through the middle of the
    // edge pixels.
    const QPointF centre((ellipse.left() + ellipse.right() + 1) / 2.0 - 0.5,
                         (ellipse.top() + ellipse.bottom() + 1) / 2.0 - 0.5);
    const qreal rx = (ellipse.width() - 1) / 2.0;
    const qreal ry = (ellipse.height() - 1) / 2.0;
    const QRectF arcRect(centre.x() - rx, centre.y() - ry, 2 * rx, 2 * ry);
    // Equal points stand for a full turn, which arcTo cannot express, because the sweep would be
    // zero.
    if (start == end) {
        painter.drawEllipse(arcRect);
        return;
    }
    const qreal from = AngleOf(start, centre, rx, ry);
    const qreal to = AngleOf(end, centre, rx, ry);
    // fmod may give a negative or zero result; moving it into (0, 360] keeps the sweep
    // counter-clockwise and non-empty.
    qreal sweep = std::fmod(to - from, 360.0);
    if (sweep <= 0) sweep += 360.0;
    QPainterPath path(centre);
    path.arcTo(arcRect, from, sweep);
    path.closeSubpath();
    painter.drawPath(path);
}

}  // namespace

std::vector<int> PieAngles(const std::vector<Money>& rows, Money total) {
    std::vector<int> angles;
    if (total == 0) return angles;
    long long sum = 0;
    for (Money amount : rows) {
        // Extended precision and truncation toward zero, as the sectors have always been cut.
        const long double share = static_cast<long double>(amount) / static_cast<long double>(total) * 360.0L;
        // The +1 gives every row a visible sliver and makes the angles strictly increasing until
        // the cap.
        sum += static_cast<long long>(std::truncl(share)) + 1;
        // Once the running sum passes 360, every later angle is 360.
        angles.push_back(sum >= 361 ? 360 : static_cast<int>(sum));
    }
    return angles;
}

QPoint PieRadialPoint(int angle, int width) {
    const int r = Radius(width);
    // Angle 0 gives theta = -pi, so x = r and y = 0, the top point; angle 90 gives x = 2r and y =
    // r, halved to r/2, the 3 o'clock point.
    const long double theta = (angle - 180) * std::numbers::pi_v<long double> / 180.0L;
    const long double x = r - r * std::sin(theta);
    const long double y = r + r * std::cos(theta);
    // Halving y squashes the circle into the ellipse of half height.
    return QPoint(RoundEven(x), RoundEven(y / 2));
}

void DrawPie(QImage& picture, const std::vector<Money>& rows, Money total, const ChartPalette& palette,
             const QFont& font) {
    const int width = picture.width();
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setFont(font);

    if (total == 0) {
        const QString text = QString::fromUtf8("支出がありません");
        const QFontMetrics fm(font);
        const int x = (width - fm.horizontalAdvance(text)) / 2;
        painter.setPen(Qt::black);
        painter.drawText(QPoint(x, 50 + fm.ascent()), text);
        return;
    }
    // A negative total leaves the picture white.
    if (total < 0) return;

    // The ellipse covers columns 0..width-1 and rows 0..Round(width/2)-1, outline included.
    const QRect ellipse(0, 0, width, EllipseHeight(width));
    const QPoint top(Radius(width), 0);
    painter.setPen(QPen(Qt::black, 0));

    auto sector = [&](int angle, const QColor& fill) {
        const QPoint start = PieRadialPoint(angle, width);
        painter.setBrush(fill);
        painter.setPen(QPen(Qt::black, 0));
        // Each sector is anchored at the top point, so it covers 12 o'clock clockwise to its own
        // angle.
        DrawSector(painter, ellipse, start, top);
        painter.setPen(QPen(QColor(255, 0, 0), 0));
        // After the fill, a single red pixel marks where the sector's radial meets the rim.
        painter.drawPoint(start);
    };

    // Angle 0 maps onto the top point itself, so this paints the whole ellipse white as a base.
    sector(0, Qt::white);
    const std::vector<int> angles = PieAngles(rows, total);
    // Angle 360 also maps onto the top point, so a capped last row fills the whole ellipse in its
    // colour before the smaller sectors cover it.
    for (int k = static_cast<int>(angles.size()) - 1; k >= 0; --k) sector(angles[k], palette.Color(k));
}
