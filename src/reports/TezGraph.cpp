/*
 * Renders TezGraph's bar chart with QPainter into a picture: background and frame, a bold centred
 * title, a value axis with ticks and captions, light guide lines, then one shadowed bar per item
 * with its label beneath and its value above. The vertical layout comes from PlotTop and
 * PlotBottom, which both depend on the font height. BarTop maps a value onto that range using
 * MaxValue. Draw reads only the members, so they must be set before it is called; CP932 texts are
 * converted to QString as they are drawn.
 */
#include "reports/TezGraph.h"

#include <algorithm>
#include <cmath>

#include <QFontMetrics>
#include <QPainter>

#include "core/CommaText.h"
#include "core/Cp932.h"
#include "reports/ColorConv.h"
#include "reports/ReportMath.h"

namespace {

QString FromCp932Text(const std::string& s) { return QString::fromStdString(Cp932ToUtf8(s)); }
QString FromAscii(const std::string& s) { return QString::fromStdString(s); }

// Lines end one pixel short of their end point, as the chart's geometry was laid out for.
void HLine(QPainter& p, int x1, int x2, int y) {
    // Equal end points draw nothing.
    if (x2 > x1)
        p.drawLine(x1, y, x2 - 1, y);
    else if (x2 < x1)
        p.drawLine(x1, y, x2 + 1, y);
}
void VLine(QPainter& p, int x, int y1, int y2) {
    if (y2 > y1)
        p.drawLine(x, y1, x, y2 - 1);
    else if (y2 < y1)
        p.drawLine(x, y1, x, y2 + 1);
}

// Text with its top-left corner at (x, y) on an opaque background.
void TextOut(QPainter& p, int x, int y, const QString& text, const QColor& back) {
    const QFontMetrics fm(p.font());
    // The background rectangle spans the text's advance and the font's full height.
    p.fillRect(QRect(x, y, fm.horizontalAdvance(text), fm.height()), back);
    p.drawText(QPoint(x, y + fm.ascent()), text);
}

int TextWidth(const QFont& f, const QString& s) { return QFontMetrics(f).horizontalAdvance(s); }
int TextHeight(const QFont& f) { return QFontMetrics(f).height(); }

}  // namespace

// Leaves room above the plot for the title and the unit caption.
int TezGraph::PlotTop() const { return TextHeight(Font) + 4 * Margin; }

// Leaves room below the plot for the bar labels.
int TezGraph::PlotBottom(int pictureHeight) const { return pictureHeight - (TextHeight(Font) + 2 * Margin); }

int TezGraph::BarTop(Money value, int pictureHeight) const {
    const int bottom = PlotBottom(pictureHeight);
    const int height = bottom - PlotTop();
    // Without a positive maximum, every bar top is the base line.
    if (MaxValue <= 0) return bottom;
    // The Money value is scaled to whole yen before it is compared with MaxValue.
    const long double v = static_cast<long double>(value) / kMoneyScale;
    // Example: a plot 200 rows high with MaxValue 100 puts a value of 50 yen at bottom - 100;
    // values above MaxValue rise past the top, and negative ones fall below the base line.
    const long double top = bottom - v / static_cast<long double>(MaxValue) * height;
    return static_cast<int>(std::nearbyintl(top));  // half to even
}

QColor TezGraph::ShadowColor() const {
    HsvColor hsv = RGBToHSV(BarColor.red(), BarColor.green(), BarColor.blue());
    hsv.v -= 50;
    // A failed conversion falls back to a default RgbColor.
    const RgbColor rgb = HSVToRGB(hsv.v, hsv.s, hsv.h).value_or(RgbColor{});
    // A bar colour darker than 50 would give negative components: those stay black.
    auto clamp = [](int c) { return std::clamp(c, 0, 255); };
    return QColor(clamp(rgb.r), clamp(rgb.g), clamp(rgb.b));
}

void TezGraph::Draw(QImage& picture) const {
    const int w = picture.width();
    const int h = picture.height();
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, true);

    // Background with a frame.
    p.setFont(Font);
    p.fillRect(QRect(0, 0, w, h), BackColor);
    p.setPen(QPen(Qt::black, 0));
    // With a zero-width pen, a w-1 by h-1 rectangle outlines pixels 0..w-1 and 0..h-1.
    p.drawRect(QRect(0, 0, w - 1, h - 1));

    // Title.
    QFont bold = Font;
    bold.setBold(true);
    p.setFont(bold);
    p.setPen(QColor(80, 80, 80));
    const QString title = FromCp932Text(Title);
    // TextOut fills the text box with BackColor first, as every text here does.
    TextOut(p, (w - TextWidth(bold, title)) / 2, Margin, title, BackColor);
    p.setFont(Font);
    p.setPen(QPen(Qt::black, 0));

    const int top = PlotTop();
    const int bottom = PlotBottom(h);
    const int height = bottom - top;

    // Axis with ticks at the top, the foot and the middle.
    VLine(p, AxisX, top, bottom);
    // Each tick spans two pixels, AxisX and AxisX + 1, because HLine stops one short.
    HLine(p, AxisX, AxisX + 2, top);
    HLine(p, AxisX, AxisX + 2, bottom);
    HLine(p, AxisX, AxisX + 2, bottom - (bottom - top) / 2);

    // Guide lines every tenth, then the base line.
    p.setPen(QPen(QColor(240, 240, 240), 0));
    for (int i = 0; i <= 10; ++i) {
        // Exact rounding keeps the guide spacing even: with a height of 195, the first guide is
        // 19.5 rounded to 20 and the third is 58.5 rounded to 58 above the base.
        const int y = bottom - static_cast<int>(RoundHalfEven(i * height, 10));
        HLine(p, AxisX + 3, w - Margin, y);
    }
    p.setPen(QPen(Qt::black, 0));
    // The base line is drawn after the guides so that it covers the lowest guide in black.
    HLine(p, AxisX, w - Margin, bottom);

    // Axis captions, right-aligned to AxisX - Margin.
    const int th = TextHeight(Font);
    const int right = AxisX - Margin;
    // A caption wider than the room left of the axis starts just inside the frame instead of being cut off.
    auto caption = [&](const QString& text, int y) {
        TextOut(p, std::max(2, right - TextWidth(Font, text)), y, text, BackColor);
    };
    // Each caption's y sits half a text height above its tick, which centres the text on the tick.
    caption(QString::number(MinValue), bottom - th / 2);
    caption(FromAscii(FormatGrouped0(static_cast<Money>(MaxValue) * kMoneyScale)), top - th / 2);
    const QString unit = FromCp932Text(UnitCaption);
    // The unit caption goes one text height plus a margin above the maximum caption.
    caption(unit, top - th / 2 - th - Margin);
    // The middle caption shows half of MaxValue minus MinValue, grouped like the maximum.
    caption(FromAscii(FormatGrouped0((static_cast<Money>(MaxValue) - MinValue) * kMoneyScale / 2)),
            top + (bottom - top) / 2 - th / 2);

    // Bars with their shadow, label and value.
    const QColor shadow = ShadowColor();
    for (size_t i = 0; i < Items.size(); ++i) {
        const std::vector<std::string> fields = SplitCommaText(Items[i]);
        // A missing value field counts as 0.
        const Money value = fields.empty() ? 0 : AmountValue(fields[0]);
        const QString label = fields.size() > 1 ? FromCp932Text(fields[1]) : QString();
        const int left = BarLeft(static_cast<int>(i));
        // This point lies four pixels right of the bar's own middle.
        const int centre = left + 4 + BarWidth / 2;

        if (MaxValue > 0) {
            const int barTop = BarTop(value, h);
            // Four copies, each shifted one more pixel right and down and cut off at the base
            // line, make the drop shadow; the bar drawn after them covers all but its lower-right
            // edge.
            for (int k = 1; k <= 4; ++k) {
                if (barTop + k < bottom) {
                    p.fillRect(QRect(left + k, barTop + k, BarWidth, bottom - barTop - k), shadow);
                }
            }
            // A bar whose top equals the base line draws nothing; a negative one starts one row
            // below the base line and reaches down to its top.
            if (barTop < bottom)
                p.fillRect(QRect(left, barTop, BarWidth, bottom - barTop), BarColor);
            else if (barTop > bottom)
                p.fillRect(QRect(left, bottom + 1, BarWidth, barTop - bottom), BarColor);
        }
        // Labels are drawn even without a scale, so the items still show.
        TextOut(p, centre - TextWidth(Font, label) / 2, bottom + Margin, label, BackColor);
        if (MaxValue <= 0) continue;
        const int barTop = BarTop(value, h);
        const QString valueText = FromAscii(FormatGrouped0(value));
        // The value text sits a margin above the bar's top row.
        TextOut(p, centre - TextWidth(Font, valueText) / 2, barTop - Margin - th, valueText, BackColor);
    }
}
