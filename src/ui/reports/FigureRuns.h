#pragma once

#include <QChar>
#include <QFont>
#include <QGlyphRun>
#include <QHash>
#include <QRawFont>
#include <QString>

class QPainter;
class QRect;

// Measures and draws figures ("¥1,234", "▲ ¥5", "---") glyph by glyph from the font's own tables, each
// character looked up once. Figures need no shaping, and shaping four hundred of them is most of a frame;
// text with a character the font lacks is measured and drawn the usual way.
class FigureRuns {
public:
    explicit FigureRuns(const QFont& font);

    const QFont& font() const { return font_; }
    int Width(const QString& text);
    // Draws text right-aligned in r (less the padding), centred vertically.
    void DrawRight(QPainter& p, const QRect& r, const QString& text, int padding);

private:
    struct Glyph {
        quint32 index = 0;
        qreal advance = 0;
    };
    // Fills glyphs_ with text's characters; false when the font lacks one.
    bool Known(const QString& text);

    QFont font_;
    QRawFont raw_;
    QHash<QChar, Glyph> glyphs_;
};
