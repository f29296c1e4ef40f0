#pragma once

#include <QImage>

class QPainter;

// The artwork built into the program (ui/common/ArtworkPixels.h).
struct Artwork {
    QImage window;    // img_window 370 × 230, indexed colours
    QImage band;      // img_band 1 × 143, column 222 of img_window2: the main window's top band
    QImage date;      // img_date 760 × 48, indexed colours
    QImage toprowbg;  // img_toprowbg 52 × 30
    QImage icons;     // icons 198 × 16
    // What the main window paints, as stored: the skin and the date bar in indexed colours, a quarter of the
    // memory of true colours for about half a millisecond more per whole repaint of the window.
    static const Artwork& Get();
    // img_window2 370 × 230, the background of the other skinned windows: read when the first of them opens,
    // so that the main window alone does not keep it.
    static const QImage& Window2();
    // A named picture of the artwork (button glyphs etc.), sharing the program's pixels; null when absent.
    static QImage Load(const char* name);
};

// The main window's background from the artwork pieces, for a picture of any size.
void PaintMainSkin(QImage& picture, const Artwork& art = Artwork::Get());
// The same painted straight onto a window of the given size (within the painter's clip).
void PaintMainSkin(QPainter& p, QSize size, const Artwork& art = Artwork::Get());
// The background of the other skinned windows, all from img_window2.
void PaintWindowSkin(QImage& picture, const QImage& window2 = Artwork::Window2());
// The same painted straight onto a window of the given size (within the painter's clip).
void PaintWindowSkin(QPainter& p, QSize size, const QImage& window2 = Artwork::Window2());
