/*
 * Measures and draws short strings as positioned glyph runs taken straight from the font, caching
 * each character's glyph index and advance on first use. Known fills the cache and decides per
 * string whether this path applies; Width and DrawRight fall back to QFontMetrics and drawText for
 * a string it rejects.
 */
#include "ui/reports/FigureRuns.h"

#include <cmath>

#include <QFontMetrics>
#include <QPainter>
#include <QRect>

// If the raw font is invalid, Known always fails and every call takes the fallback.
FigureRuns::FigureRuns(const QFont& font) : font_(font), raw_(QRawFont::fromFont(font)) {}

bool FigureRuns::Known(const QString& text) {
    if (!raw_.isValid()) return false;
    for (const QChar c : text) {
        if (glyphs_.contains(c)) continue;
        const QList<quint32> index = raw_.glyphIndexesForString(QString(c));
        // A character mapping to other than exactly one glyph, or to glyph 0, the font's missing
        // glyph, rejects the whole string; characters already cached stay cached.
        if (index.size() != 1 || index.front() == 0) return false;
        const QList<QPointF> advance = raw_.advancesForGlyphIndexes(index);
        glyphs_.insert(c, {index.front(), advance.front().x()});
    }
    return true;
}

int FigureRuns::Width(const QString& text) {
    if (!Known(text)) return QFontMetrics(font_).horizontalAdvance(text);
    qreal width = 0;
    for (const QChar c : text) width += glyphs_.value(c).advance;
    // The summed advances are rounded up: two advances of 6.4 give 12.8, reported as 13.
    return static_cast<int>(std::ceil(width));
}

void FigureRuns::DrawRight(QPainter& p, const QRect& r, const QString& text, int padding) {
    if (text.isEmpty()) return;
    const QRect inner = r.adjusted(padding, 0, -padding, 0);
    if (!Known(text)) {
        p.setFont(font_);
        p.drawText(inner, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, text);
        return;
    }
    QList<quint32> indexes;
    QList<QPointF> positions;
    indexes.reserve(text.size());
    positions.reserve(text.size());
    qreal x = 0;
    for (const QChar c : text) {
        const Glyph g = glyphs_.value(c);
        indexes.push_back(g.index);
        positions.push_back(QPointF(x, 0));
        x += g.advance;
    }
    QGlyphRun run;
    run.setRawFont(raw_);
    run.setGlyphIndexes(indexes);
    run.setPositions(positions);
    const qreal ascent = raw_.ascent(), height = ascent + raw_.descent();
    // The run ends at inner.right() + 1, just past the last pixel column; the baseline sits ascent
    // below a top chosen to centre ascent plus descent in the rectangle.
    const QPointF origin(inner.right() + 1 - std::ceil(x),
                         inner.top() + (inner.height() - height) / 2 + ascent);
    p.drawGlyphRun(QPointF(std::round(origin.x()), std::round(origin.y())), run);
}
