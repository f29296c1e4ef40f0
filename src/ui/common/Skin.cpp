#include "ui/common/Skin.h"

#include <QPainter>

#include <algorithm>
#include <cstring>

#include "ui/common/ArtworkPixels.h"

namespace {

QImage LoadOr(const char* name, int w, int h, QColor fill) {
    QImage img = Artwork::Load(name);
    if (img.isNull()) {
        // Keep the layout whole even when a picture is missing from the build.
        img = QImage(w, h, QImage::Format_RGB32);
        img.fill(fill);
    }
    return img;
}

// Stretches a piece of the artwork by repeating its pixels: each source pixel fills the block of the target
// it covers. Rows of the piece that are alike, and pixels alike side by side, are filled as one block: an
// edge is a few colours repeated, and every fill costs a call through the paint engine (87 fills instead of
// 563 for a window's edges). Qt's own scaled drawing hands a large target to a pool of threads, which then
// stay for the whole run and hold about 1 MiB; the pieces stretched here are a few hundred pixels, so a fill
// each is cheap.
void Stretch(QPainter& p, const QImage& src, QRect from, QRect to) {
    auto edge = [](int i, int fromLength, int toLength) { return i * toLength / fromLength; };
    auto at = [&](int sx, int sy) { return src.pixel(from.x() + sx, from.y() + sy); };
    auto sameRow = [&](int a, int b) {
        for (int sx = 0; sx < from.width(); ++sx)
            if (at(sx, a) != at(sx, b)) return false;
        return true;
    };
    for (int sy = 0; sy < from.height();) {
        int endY = sy + 1;
        while (endY < from.height() && sameRow(sy, endY)) ++endY;
        const int y0 = edge(sy, from.height(), to.height()), y1 = edge(endY, from.height(), to.height());
        for (int sx = 0; sx < from.width();) {
            const QRgb colour = at(sx, sy);
            int endX = sx + 1;
            while (endX < from.width() && at(endX, sy) == colour) ++endX;
            const int x0 = edge(sx, from.width(), to.width()), x1 = edge(endX, from.width(), to.width());
            if (y1 > y0 && x1 > x0)
                p.fillRect(to.x() + x0, to.y() + y0, x1 - x0, y1 - y0, QColor::fromRgb(colour));
            sx = endX;
        }
        sy = endY;
    }
}
// Draws a piece of the artwork unscaled, in strips of 64 rows: Qt hands a drawing of more rows than that to
// the same pool of threads.
void Copy(QPainter& p, const QImage& src, QRect from, QPoint to) {
    constexpr int kStrip = 64;
    for (int y = 0; y < from.height(); y += kStrip) {
        const int rows = std::min(kStrip, from.height() - y);
        p.drawImage(to + QPoint(0, y), src, QRect(from.x(), from.y() + y, from.width(), rows));
    }
}

void PaintSkin(QPainter& p, QSize size, const QImage& edges, const QImage& band, int bandX, int topLeftW,
               const QImage* date) {
    const int W = size.width(), H = size.height();
    p.fillRect(QRect(QPoint(0, 0), size), Qt::white);
    Stretch(p, band, QRect(bandX, 0, 1, 143), QRect(0, 0, W, 143));
    Stretch(p, edges, QRect(edges.width() - 20, 130, 20, 10), QRect(W - 20, 0, 20, H));
    Stretch(p, edges, QRect(0, 130, 20, 10), QRect(0, 0, 20, H));
    Stretch(p, edges, QRect(120, edges.height() - 20, 1, 20), QRect(0, H - 20, W, 20));
    Copy(p, edges, QRect(0, 0, topLeftW, 143), QPoint(0, 0));
    Copy(p, edges, QRect(214, 0, 156, 143), QPoint(W - 156, 0));
    Copy(p, edges, QRect(0, 200, 130, 30), QPoint(0, H - 30));
    Copy(p, edges, QRect(251, 200, 119, 30), QPoint(W - 119, H - 30));
    if (date) Copy(p, *date, date->rect(), QPoint(20, 106));
}

void PaintSkin(QImage& pic, const QImage& edges, const QImage& band, int bandX, int topLeftW,
               const QImage* date) {
    QPainter p(&pic);
    PaintSkin(p, pic.size(), edges, band, bandX, topLeftW, date);
}

}  // namespace

QImage Artwork::Load(const char* name) {
    for (int i = 0; i < kArtworkPixelsCount; ++i) {
        const ArtworkPixels& a = kArtworkPixels[i];
        // Shares the program's pixels: an image that is changed copies them first.
        if (std::strcmp(a.name, name) != 0) continue;
        QImage img(a.pixels, a.width, a.height, a.bytesPerLine, QImage::Format(a.format));
        if (a.colours) img.setColorTable(QList<QRgb>(a.colours, a.colours + a.colourCount));
        return img;
    }
    return {};
}

namespace {
// The other windows' skin is drawn from true colours, about twenty times quicker than from indexed ones; it
// is only kept once one of them has opened.
QImage LoadWindow2() {
    return LoadOr("img_window2.png", 370, 230, QColor(230, 234, 240)).convertToFormat(QImage::Format_RGB32);
}
}  // namespace

const Artwork& Artwork::Get() {
    static const Artwork art = [] {
        Artwork a;
        a.window = LoadOr("img_window.png", 370, 230, QColor(230, 234, 240));
        a.band = LoadOr("img_band.png", 1, 143, QColor(230, 234, 240));
        a.date = LoadOr("img_date.png", 760, 48, QColor(245, 247, 250));
        a.toprowbg = LoadOr("img_toprowbg.png", 52, 30, QColor(226, 231, 238));
        a.icons = LoadOr("icons.png", 198, 16, QColor(255, 0, 255));
        return a;
    }();
    return art;
}

const QImage& Artwork::Window2() {
    static const QImage window2 = LoadWindow2();
    return window2;
}

void PaintMainSkin(QImage& picture, const Artwork& art) {
    PaintSkin(picture, art.window, art.band, 0, 222, &art.date);
}

void PaintMainSkin(QPainter& p, QSize size, const Artwork& art) {
    PaintSkin(p, size, art.window, art.band, 0, 222, &art.date);
}

void PaintWindowSkin(QImage& picture, const QImage& window2) {
    PaintSkin(picture, window2, window2, 210, 214, nullptr);
}

void PaintWindowSkin(QPainter& p, QSize size, const QImage& window2) {
    PaintSkin(p, size, window2, window2, 210, 214, nullptr);
}
