#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QSize>
#include <QString>

#include <vector>

// The program's artwork, drawn from code so that anyone can redraw it with scripts/draw-art.
namespace art {

// One palette for every picture: slate blue chrome, white pages, mimosa yellow accents.
namespace pal {
inline const QColor border{44, 62, 97};
inline const QColor titleHighlight{118, 145, 190};
inline const QColor titleTop{92, 121, 171};
inline const QColor titleBottom{68, 95, 144};
inline const QColor titleShadow{56, 79, 122};
inline const QColor mimosa{247, 202, 68};
inline const QColor mimosaDeep{222, 170, 38};
inline const QColor mimosaDark{176, 126, 16};
inline const QColor mimosaLight{255, 231, 146};
inline const QColor cream{255, 249, 229};
inline const QColor creamDeep{253, 240, 199};
inline const QColor frame{231, 236, 244};
inline const QColor frameLine{200, 209, 224};
inline const QColor headerTop{234, 240, 248};
inline const QColor slate{75, 105, 159};  // the month total's text colour
inline const QColor slateLight{120, 150, 200};
inline const QColor ink{55, 70, 98};  // captions
inline const QColor leaf{104, 156, 64};
inline const QColor leafDark{70, 116, 40};
inline const QColor coral{236, 116, 104};
inline const QColor rowStripe{241, 244, 249};
inline const QColor income{116, 168, 240};
inline const QColor cellBorder{216, 216, 216};
inline const QColor magenta{255, 0, 255};
}  // namespace pal

inline constexpr int kTitleHeight = 33;  // the drag area of the main window
inline constexpr int kBandHeight = 143;  // the cut height of the top band
inline constexpr int kEdge = 20;         // side edges and bottom band

enum class Skin { Main, Shared };

// Skin design at any window size; the 370 × 230 sources are this at their own size.
QImage DrawSkinDirect(Skin skin, int width, int height);
// What the window code builds from the cut pieces.
QImage ComposeMainSkin(const QImage& window, const QImage& window2, const QImage& date, QSize size,
                       bool smooth);
QImage ComposeWindowSkin(const QImage& window2, QSize size, bool smooth);

QImage DrawDateBar();            // 760 × 48, over the main skin at (20, 106)
QImage DrawHeadingBackground();  // 52 × 30
QImage DrawCategoryStrip();      // 198 × 16 on magenta

struct Glyph {
    QString file;
    QImage image;
};
std::vector<Glyph> DrawButtonGlyphs();  // every button picture and its pressed variant
QImage DrawWindowIcon();                // 16 × 16
QImage DrawAppIcon(int size);

// Shared helpers.
QFont JapaneseFont(int pixelSize, bool bold = false);
QImage NewTransparent(int width, int height);
void ApplyHighQuality(QPainter& p);

}  // namespace art
