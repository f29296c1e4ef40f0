#include "art.h"

#include <QLinearGradient>
#include <QPainterPath>

#include <algorithm>

namespace art {
namespace {

QColor Mix(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t);
}

// The skin is a pure function of the distance to each edge: rows of the top band are uniform across,
// the side edges uniform downwards. That is what lets 1-pixel columns be stretched without seams.
QRgb SkinBase(int x, int y, int w, int h) {
    if (x == 0 || y == 0 || x == w - 1 || y == h - 1) return pal::border.rgb();
    if (y == 1) return pal::titleHighlight.rgb();
    if (y < kTitleHeight - 1) return Mix(pal::titleTop, pal::titleBottom, (y - 2) / 29.0).rgb();
    if (y == kTitleHeight - 1) return pal::titleShadow.rgb();
    if (y == kTitleHeight) return pal::mimosa.rgb();
    if (y == kTitleHeight + 1) return pal::mimosaDeep.rgb();

    const int fromSide = std::min(x, w - 1 - x);
    const int fromBottom = h - 1 - y;
    const int d = std::min(fromSide, fromBottom);
    if (d < kEdge - 1) {
        // A faint bevel: lighter next to the outline, a touch deeper towards the page.
        if (d == 1) return QColor(244, 247, 251).rgb();
        return Mix(pal::frame, QColor(222, 229, 239), (d - 2) / 16.0).rgb();
    }
    if (d == kEdge - 1) return pal::frameLine.rgb();

    // The page: a pale header fading to white by the bottom of the band.
    const int headerTop = kTitleHeight + 2;
    if (y < kBandHeight) {
        const double t = double(y - headerTop) / (kBandHeight - 1 - headerTop);
        return Mix(pal::headerTop, Qt::white, std::clamp(t * t * 0.35 + t * 0.65, 0.0, 1.0)).rgb();
    }
    return qRgb(255, 255, 255);
}

// Pictures placed in the corners. They stay inside the corner pieces (left: 214 wide, right: 156).
void PaintOverlays(QImage& image, Skin skin) {
    QPainter p(&image);
    ApplyHighQuality(p);
    if (skin == Skin::Main) {
        // The main window's own name; its icon is drawn by the window at (9, 9).
        p.setFont(JapaneseFont(13, true));
        p.setPen(QColor(255, 255, 255));
        p.drawText(QRect(32, 0, 160, kTitleHeight - 1), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("ミモザ出納帳"));
        // Separates the day buttons (x 32..169) from the tool buttons (x 192..369).
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QColor(206, 215, 230));
        p.drawLine(180, 50, 180, 96);
        p.setPen(QColor(255, 255, 255));
        p.drawLine(181, 50, 181, 96);
    } else {
        // The other windows have no icon control, so the skin carries one.
        p.drawImage(QPoint(9, 9), DrawWindowIcon());
    }
}

}  // namespace

QImage DrawSkinDirect(Skin skin, int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) line[x] = SkinBase(x, y, width, height);
    }
    PaintOverlays(image, skin);
    return image;
}

QImage ComposeMainSkin(const QImage& window, const QImage& window2, const QImage& date, QSize size,
                       bool smooth) {
    const int w = size.width(), h = size.height();
    QImage pic(size, QImage::Format_RGB32);
    pic.fill(Qt::white);
    QPainter p(&pic);
    p.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    p.drawImage(QRect(0, 0, w, 143), window2, QRect(222, 0, 1, 143));
    p.drawImage(QRect(w - 20, 0, 20, h), window, QRect(window.width() - 20, 130, 20, 10));
    p.drawImage(QRect(0, 0, 20, h), window, QRect(0, 130, 20, 10));
    p.drawImage(QRect(0, h - 20, w, 20), window, QRect(120, window.height() - 20, 1, 20));
    p.drawImage(QPoint(0, 0), window, QRect(0, 0, 222, 143));
    p.drawImage(QPoint(w - 156, 0), window, QRect(214, 0, 156, 143));
    p.drawImage(QPoint(0, h - 30), window, QRect(0, 200, 130, 30));
    p.drawImage(QPoint(w - 119, h - 30), window, QRect(251, 200, 119, 30));
    if (!date.isNull()) p.drawImage(QPoint(20, 106), date);
    return pic;
}

QImage ComposeWindowSkin(const QImage& window2, QSize size, bool smooth) {
    const int w = size.width(), h = size.height();
    QImage pic(size, QImage::Format_RGB32);
    pic.fill(Qt::white);
    QPainter p(&pic);
    p.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    p.drawImage(QRect(0, 0, w, 143), window2, QRect(210, 0, 1, 143));
    p.drawImage(QRect(w - 20, 0, 20, h), window2, QRect(window2.width() - 20, 130, 20, 10));
    p.drawImage(QRect(0, 0, 20, h), window2, QRect(0, 130, 20, 10));
    p.drawImage(QRect(0, h - 20, w, 20), window2, QRect(120, window2.height() - 20, 1, 20));
    p.drawImage(QPoint(0, 0), window2, QRect(0, 0, 214, 143));
    p.drawImage(QPoint(w - 156, 0), window2, QRect(214, 0, 156, 143));
    p.drawImage(QPoint(0, h - 30), window2, QRect(0, 200, 130, 30));
    p.drawImage(QPoint(w - 119, h - 30), window2, QRect(251, 200, 119, 30));
    return pic;
}

QImage DrawDateBar() {
    // Cut from the finished main skin so the bar's margins are exactly what lies behind it.
    QImage bar = DrawSkinDirect(Skin::Main, 800, 600).copy(20, 106, 760, 48);
    QPainter p(&bar);
    ApplyHighQuality(p);

    // The plate lines up with the day page below it (x 31..761) and centres on the two labels.
    const QRectF plate(11.5, 5.5, 730, 39);
    QLinearGradient fill(0, plate.top(), 0, plate.bottom());
    fill.setColorAt(0, pal::cream);
    fill.setColorAt(1, pal::creamDeep);
    QPainterPath outline;
    outline.addRoundedRect(plate, 7, 7);
    p.fillPath(outline, fill);

    // A mimosa tab on the left holds a small day-sheet mark.
    QPainterPath tab;
    tab.addRoundedRect(QRectF(plate.left(), plate.top(), 46, plate.height()), 7, 7);
    QPainterPath tabClip;
    tabClip.addRect(QRectF(plate.left(), plate.top(), 44, plate.height()));
    QLinearGradient tabFill(0, plate.top(), 0, plate.bottom());
    tabFill.setColorAt(0, QColor(250, 212, 92));
    tabFill.setColorAt(1, pal::mimosaDeep);
    p.fillPath(tab.intersected(tabClip), tabFill);
    p.setPen(QPen(QColor(226, 184, 72), 1));
    p.drawLine(QPointF(plate.left() + 44.5, plate.top() + 1),
               QPointF(plate.left() + 44.5, plate.bottom() - 1));

    const QRectF sheet(23.5, 15.5, 22, 20);
    QPainterPath sheetPath;
    sheetPath.addRoundedRect(sheet, 3, 3);
    p.fillPath(sheetPath, Qt::white);
    p.save();
    p.setClipPath(sheetPath);
    p.fillRect(QRectF(sheet.left(), sheet.top(), sheet.width(), 6), pal::slate);
    p.restore();
    p.setPen(QPen(QColor(150, 112, 20), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(sheetPath);
    p.setPen(QPen(pal::slate, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(29.5, 13), QPointF(29.5, 17));
    p.drawLine(QPointF(39.5, 13), QPointF(39.5, 17));
    p.fillRect(QRectF(28, 25, 4, 3), pal::mimosaDeep);
    p.fillRect(QRectF(33, 25, 4, 3), QColor(196, 206, 224));
    p.fillRect(QRectF(38, 25, 4, 3), QColor(196, 206, 224));
    p.fillRect(QRectF(28, 30, 4, 3), QColor(196, 206, 224));
    p.fillRect(QRectF(33, 30, 4, 3), QColor(196, 206, 224));

    p.setPen(QPen(QColor(232, 200, 112), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(outline);
    return bar;
}

QImage DrawHeadingBackground() {
    // Uniform across: the grid stretches it over cells of any width.
    QImage image(52, 30, QImage::Format_RGB32);
    for (int y = 0; y < 30; ++y) {
        QColor c;
        if (y == 0)
            c = QColor(250, 251, 253);
        else if (y < 24)
            c = Mix(QColor(240, 243, 249), QColor(223, 230, 241), (y - 1) / 22.0);
        else if (y == 24)
            c = QColor(206, 215, 230);
        else if (y == 25)
            c = QColor(170, 186, 212);
        else
            c = QColor(255, 255, 255);
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        std::fill(line, line + 52, c.rgb());
    }
    return image;
}

}  // namespace art
