/*
 * Lays a PrintGrid out onto printer pages and draws those pages either on a print job's painter or
 * into a preview picture. LayoutPages converts the grid's screen-pixel row heights and column
 * widths to printer pixels and has CutIntoPages cut them into row pages and column bands, keeping
 * the first index of each page. DrawPage then walks DrawRow and DrawCell over one page's slice,
 * drawing the fixed rows and columns first. The same drawing path serves both surfaces:
 * RedrawPreview points canvas_ at the picture with the preview scale, PrintRange points it at the
 * job with scale 1, and both clear canvas_ afterwards. Pages are 1-based, and page k covers items
 * from start k - 1 up to just before start k.
 */
#include "tools/TKiriSGridPrinter.h"

#include <algorithm>
#include <cmath>

#include <QImage>
#include <QPainter>
#include <QPen>
#include <QPagedPaintDevice>

namespace {

constexpr long double kMmPerInch = 25.4L;

// Every rounding to whole pixels: nearest, halves to even.
int Round(long double v) {
    // std::nearbyint follows the current rounding mode, which is round-to-nearest by default.
    // Results beyond the int range are pinned to its ends instead of overflowing the cast.
    const long double r = std::nearbyint(v);
    if (r >= 2147483647.0L) return 2147483647;
    if (r <= -2147483648.0L) return -2147483647 - 1;
    return static_cast<int>(r);
}

// Cuts a run of rows (or columns) into pages. A page takes items while the fixed part and its items stay
// below the usable length; an exact fit closes the page after the item; an item that would overrun starts the
// next page, unless it is alone on its page: then it keeps the page to itself and runs past the margin.
// Returns the first item of each page; the first page starts at `first`.
std::vector<int> CutIntoPages(const std::vector<long long>& sizes, int first, long long fixedSize,
                              long long usable) {
    // Example: sizes {30, 40, 50, 60}, first 1, fixedSize 30, usable 100. Row 1 reaches 70 and
    // fits; row 2 would reach 120, so it opens page 2; alone it is 80, and row 3 would reach 140,
    // so row 3 opens page 3; row 3 fits at 90 and the run ends, giving {1, 2, 3}. With nothing
    // past first the result is just {first}, one page.
    std::vector<int> starts{first};
    const int count = static_cast<int>(sizes.size());
    int currentStart = first;
    long long accumulated = 0;
    int i = first;
    while (i < count) {
        accumulated += sizes[i];
        const long long used = fixedSize + accumulated;
        if (used < usable) {
            ++i;
            continue;
        }
        // An exact fit keeps the item on this page. An item that overruns while it is the page's
        // first is kept too, so the loop always advances. Otherwise i stays put and the item is
        // counted again from zero on the new page.
        if (used == usable || i == currentStart) ++i;
        starts.push_back(i);
        currentStart = i;
        accumulated = 0;
    }
    return starts;
}

}  // namespace

void PrintGrid::Resize(int cols, int rows) {
    cols = std::max(cols, 0);
    rows = std::max(rows, 0);
    // Builds a new row-major array and moves in the texts of the top-left area that both sizes
    // share. For example, going from 3 to 2 columns, cell (1, 1) moves from index 1 * 3 + 1 = 4 to
    // 1 * 2 + 1 = 3.
    std::vector<QString> next(static_cast<size_t>(cols) * rows);
    for (int r = 0; r < std::min(rows, rowCount); ++r)
        for (int c = 0; c < std::min(cols, colCount); ++c)
            next[static_cast<size_t>(r) * cols + c] = std::move(cells[static_cast<size_t>(r) * colCount + c]);
    cells = std::move(next);
    colWidths.resize(cols, 64);
    rowHeights.resize(rows, 24);
    // The counts are updated last because the copy above indexes the old array with the old
    // colCount.
    colCount = cols;
    rowCount = rows;
}

// With no grid set yet, Layout returns at once, and the default start tables already describe a
// single page.
TKiriSGridPrinter::TKiriSGridPrinter() { Layout(); }

void TKiriSGridPrinter::SetDrawFixedArea(bool on) {
    drawFixedArea_ = on;
    Layout();
}

void TKiriSGridPrinter::Layout() {
    if (!grid_) return;
    // Until the figures are known the grid is one (possibly empty) page, so drawing never indexes past it.
    rowStarts_.assign(1, 0);
    colStarts_.assign(1, 0);
    rowPageCount_ = colPageCount_ = 1;
    // If LayoutPages gives up (no printer, or a resolution that is not positive), that single page
    // stays.
    LayoutPages();
}

bool TKiriSGridPrinter::LayoutPages() {
    const PrintGrid& g = *grid_;
    // Returns false and leaves the earlier figures in place when there is no printer or a screen
    // resolution is not positive.
    if (!printer_ || g.screenDpiX <= 0 || g.screenDpiY <= 0) return false;
    printerDpiX_ = printer_->logicalDpiX();
    printerDpiY_ = printer_->logicalDpiY();
    if (printerDpiX_ <= 0 || printerDpiY_ <= 0) return false;
    // The ratio converts screen pixels to printer pixels: a 600 dpi printer over a 96 dpi screen
    // gives 6.25, so a 24-pixel row becomes 150 printer pixels.
    ratioX_ = static_cast<long double>(printerDpiX_) / g.screenDpiX;
    ratioY_ = static_cast<long double>(printerDpiY_) / g.screenDpiY;
    // Margins go from millimetres to printer pixels: 10 mm at 600 dpi is 10 / 25.4 * 600 = 236.2,
    // rounded to 236.
    marginPx_ = QMargins(
        Round(leftMargin_ / kMmPerInch * printerDpiX_), Round(topMargin_ / kMmPerInch * printerDpiY_),
        Round(rightMargin_ / kMmPerInch * printerDpiX_), Round(bottomMargin_ / kMmPerInch * printerDpiY_));
    pageWidth_ = printer_->width();
    pageHeight_ = printer_->height();
    usableWidth_ = pageWidth_ - marginPx_.left() - marginPx_.right();
    usableHeight_ = pageHeight_ - marginPx_.top() - marginPx_.bottom();

    const int rows = std::max(g.rowCount, 0);
    const int cols = std::max(g.colCount, 0);
    // Counts are clamped so that a negative count reads as an empty grid and the fixed counts can
    // never exceed the grid.
    const int fixedRows = std::clamp(g.fixedRows, 0, rows);
    const int fixedCols = std::clamp(g.fixedCols, 0, cols);

    std::vector<long long> heights(rows), widths(cols);
    // Sizes are rounded one by one before cutting, so each page sum is a whole number of printer
    // pixels.
    for (int r = 0; r < rows; ++r) heights[r] = Round(g.RowHeight(r) * ratioY_);
    for (int c = 0; c < cols; ++c) widths[c] = Round(g.ColWidth(c) * ratioX_);
    long long fixedHeight = 0, fixedWidth = 0;
    // When the fixed area is off, nothing is reserved and cutting starts at item 0, so the fixed
    // rows and columns are paginated like any others.
    if (drawFixedArea_) {
        for (int r = 0; r < fixedRows; ++r) fixedHeight += heights[r];
        for (int c = 0; c < fixedCols; ++c) fixedWidth += widths[c];
    }

    rowStarts_ = CutIntoPages(heights, drawFixedArea_ ? fixedRows : 0, fixedHeight, usableHeight_);
    rowPageCount_ = static_cast<int>(rowStarts_.size());
    colStarts_ = CutIntoPages(widths, drawFixedArea_ ? fixedCols : 0, fixedWidth, usableWidth_);
    colPageCount_ = static_cast<int>(colStarts_.size());
    return true;
}

// Multiplied by scaleX_, so in the preview the result is in preview pixels, and while printing
// (scale 1) it is in printer pixels.
int TKiriSGridPrinter::MmToPixelsX(double mm) const {
    return Round(mm / kMmPerInch * printerDpiX_ * scaleX_);
}

int TKiriSGridPrinter::MmToPixelsY(double mm) const {
    return Round(mm / kMmPerInch * printerDpiY_ * scaleY_);
}

int TKiriSGridPrinter::ScreenToDeviceX(double px) const { return Round(px * ratioX_ * scaleX_); }

int TKiriSGridPrinter::ScreenToDeviceY(double px) const { return Round(px * ratioY_ * scaleY_); }

void TKiriSGridPrinter::PrepareSurface() {
    QPainter& p = *canvas_;
    p.setPen(QPen(Qt::black));
    p.setBrush(Qt::NoBrush);
    QFont font = grid_->font;
    // scaleY_ differs from 1 only on the preview surface, where the font is zoomed by the vertical
    // preview ratio. For example, 10 pt at ratio 1500 becomes 15 pt; the point size is set as a
    // whole number and never below 1.
    if (scaleY_ != 1) {
        if (font.pointSizeF() > 0)
            font.setPointSize(std::max(1, Round(font.pointSizeF() * screenRatioY_ / 1000.0L)));
        else if (font.pixelSize() > 0)
            font.setPixelSize(
                std::max(1, Round(font.pixelSize() * static_cast<long double>(screenRatioY_) / 1000)));
    }
    p.setFont(font);
}

void TKiriSGridPrinter::DrawPage(int colPage, int rowPage) {
    const PrintGrid& g = *grid_;
    colPage_ = colPage;
    rowPage_ = rowPage;
    // The text offset uses the surface's scale, so the text sits at the same place within the cell
    // on paper and in the preview.
    textLeft_ = Round(mojiLeft_ * ratioX_ * scaleX_);
    textTop_ = Round(mojiTop_ * ratioY_ * scaleY_);

    PrepareSurface();
    if (OnBeginPage) {
        OnBeginPage(*this);
        // PrepareSurface runs again after OnBeginPage, so any pen, brush or font the handler
        // changed does not reach the table.
        PrepareSurface();
    }

    // Clamped to the grid as it is now, in case it shrank since the layout.
    const int rows = std::max(g.rowCount, 0);
    const int cols = std::max(g.colCount, 0);
    // A page's last row is one before the next page's start, and the last page runs to the end of
    // the grid. With starts {1, 2, 3} over 4 rows, page 2 covers row 2 and page 3 covers row 3.
    const int lastRow = std::min(rowPage < rowPageCount_ ? rowStarts_[rowPage] - 1 : rows - 1, rows - 1);
    const int lastCol = std::min(colPage < colPageCount_ ? colStarts_[colPage] - 1 : cols - 1, cols - 1);
    // Page numbers are 1-based, so start index page - 1 holds the page's first column.
    const int firstCol = colStarts_[colPage - 1];

    // y is kept as a double across rows and only rounded per cell, so rounding errors do not add
    // up down the page.
    double y = Round(marginPx_.top() * scaleY_);
    if (drawFixedArea_) {
        for (int r = 0; r < std::min(g.fixedRows, rows); ++r) DrawRow(r, y, firstCol, lastCol, true);
    }
    for (int r = rowStarts_[rowPage - 1]; r <= lastRow; ++r) DrawRow(r, y, firstCol, lastCol, false);

    // Stored before OnEndPage runs, so the handler can read through TableBottom where the table
    // ended.
    tableBottom_ = Round(y);
    if (OnEndPage) OnEndPage(*this);
}

void TKiriSGridPrinter::DrawRow(int row, double& y, int firstCol, int lastCol, bool allFixed) {
    const PrintGrid& g = *grid_;
    // x restarts at the left margin for each row, and DrawCell advances it by each unrounded
    // width.
    double x = marginPx_.left() * scaleX_;
    const double h = g.RowHeight(row) * ratioY_ * scaleY_;
    if (drawFixedArea_) {
        // The fixed columns lead every row, followed by the band's columns. A cell gets the fixed
        // border when it is in a repeated fixed row or lies in a fixed row or column; the latter
        // also covers fixed rows drawn as ordinary rows when the fixed area is off.
        for (int c = 0; c < std::min(g.fixedCols, g.colCount); ++c) DrawCell(c, row, x, y, h, true);
    }
    for (int c = firstCol; c <= lastCol; ++c)
        DrawCell(c, row, x, y, h, allFixed || c < g.fixedCols || row < g.fixedRows);
    y += h;
}

void DrawCellOutline(QPainter& p, const QRect& rect, int penWidth) {
    // A pen centred on the rectangle's edges covers penWidth / 2 pixels before each edge line and the rest
    // from it on.
    const int before = penWidth / 2, after = penWidth - before;
    // Example with penWidth 4 on a rect at x 10, width 20: before is 2 and after is 2, so the
    // frame spans 8 to 31 and the side bars cover 8–11 and 28–31. With penWidth 1 the frame spans
    // 10 to 30, and the right bar sits on x 30, which is left + width.
    const int left = rect.left() - before, top = rect.top() - before;
    const int right = rect.left() + rect.width() + after, bottom = rect.top() + rect.height() + after;
    const int outerWidth = right - left, outerHeight = bottom - top;
    p.fillRect(QRect(left, top, outerWidth, penWidth), Qt::black);
    p.fillRect(QRect(left, bottom - penWidth, outerWidth, penWidth), Qt::black);
    p.fillRect(QRect(left, top, penWidth, outerHeight), Qt::black);
    p.fillRect(QRect(right - penWidth, top, penWidth, outerHeight), Qt::black);
}

void TKiriSGridPrinter::DrawCell(int col, int row, double& x, double y, double h, bool fixed) {
    QPainter& p = *canvas_;
    const double w = grid_->ColWidth(col) * ratioX_ * scaleX_;
    // Left and top are rounded from the running positions, and the height is the rounded bottom
    // minus the rounded top, so a row's bottom edge lands exactly on the next row's top.
    const int left = Round(x), top = Round(y);
    const QRect rect(left, top, Round(w), Round(y + h) - top);

    if (!OnDrawCell) {
        p.save();
        // Text goes into a rectangle four times the cell's size (at least 1 pixel each way) so it
        // is neither wrapped nor shortened, and the clip cuts it at the cell's edge. save and
        // restore drop that clip before the border is drawn.
        p.setClipRect(rect, Qt::IntersectClip);
        p.drawText(QRect(left + textLeft_, top + textTop_, std::max(rect.width(), 1) * 4,
                         std::max(rect.height(), 1) * 4),
                   Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, grid_->Cell(col, row));
        p.restore();
    }

    // Widths are screen pixels, scaled like the table, so the paper shows the lines the preview shows.
    const int width = fixed ? fixedGridWidth_ : normalGridWidth_;
    // The smaller of the two scales sets the border width. At 6.25 both ways, a fixed border of 4
    // screen pixels becomes 25 printer pixels, and a border is never thinner than 1.
    const long double factor = std::min(ratioX_ * scaleX_, ratioY_ * scaleY_);
    // The outline spans one pixel past the cell, so neighbouring borders overlap.
    const int right = Round(x + w + 1), bottom = Round(y + h + 1);
    // The rect passed ends one pixel before right, so with a 1-pixel pen the right and bottom
    // lines fall on the next cell's left and top.
    DrawCellOutline(p, QRect(left, top, right - left - 1, bottom - top - 1),
                    std::max(1, Round(width * factor)));

    // Called last, so anything it paints lies over the border.
    if (OnDrawCell) OnDrawCell(col, row, rect);
    x += w;
}

void TKiriSGridPrinter::PreviewTo(QImage& bitmap) {
    if (!grid_) return;
    // Layout runs first, so the preview follows the grid and printer as they are now.
    Layout();
    if (!printer_ || printerDpiX_ <= 0 || printerDpiY_ <= 0) return;
    const long double dpiX = grid_->screenDpiX, dpiY = grid_->screenDpiY;
    // The preview scale maps printer pixels to zoomed screen pixels: 96 dpi at ratio 1000 over a
    // 600 dpi printer gives 96 / 600 = 0.16, so a page 4960 pixels wide becomes 794 preview
    // pixels.
    previewScaleX_ = Round(dpiX * screenRatioX_ / 1000) / static_cast<long double>(printerDpiX_);
    previewScaleY_ = Round(dpiY * screenRatioY_ / 1000) / static_cast<long double>(printerDpiY_);
    const int w = Round(pageWidth_ * previewScaleX_), h = Round(pageHeight_ * previewScaleY_);
    if (w <= 0 || h <= 0) return;
    // A picture of the right size is drawn over again (RedrawPreview fills it first).
    if (bitmap.size() != QSize(w, h) || bitmap.format() != QImage::Format_RGB32) {
        QImage picture(w, h, QImage::Format_RGB32);
        // A failed allocation returns before anything is changed, leaving the caller's picture and
        // the preview state as they were.
        if (picture.isNull()) return;
        bitmap = std::move(picture);
    }
    // The picture is a screen surface: fonts given in points come out at the screen's size.
    bitmap.setDotsPerMeterX(Round(dpiX / 0.0254L));
    bitmap.setDotsPerMeterY(Round(dpiY / 0.0254L));
    // Only a pointer is kept, and RedrawPreview draws into it again on every page change.
    bitmap_ = &bitmap;
    colPage_ = rowPage_ = 1;
    RedrawPreview();
}

bool TKiriSGridPrinter::RedrawPreview() {
    if (!grid_ || !bitmap_ || bitmap_->isNull()) return false;
    // The page is drawn without a background, so the whole picture is cleared to white first.
    bitmap_->fill(Qt::white);
    QPainter p(bitmap_);
    if (!p.isActive()) return false;
    // canvas_ points to this local painter only while DrawPage runs, and it is cleared before the
    // painter goes out of scope.
    canvas_ = &p;
    scaleX_ = previewScaleX_;
    scaleY_ = previewScaleY_;
    surfaceSize_ = bitmap_->size();
    DrawPage(colPage_, rowPage_);
    canvas_ = nullptr;
    return true;
}

bool TKiriSGridPrinter::NextPage() {
    bool wrapped = false;
    // Example with 2 bands of 3 row pages: (band 1, row 3) moves to (band 2, row 1), and (band 2,
    // row 3) wraps to (1, 1) and returns false.
    if (++rowPage_ > rowPageCount_) {
        rowPage_ = 1;
        if (++colPage_ > colPageCount_) {
            colPage_ = 1;
            wrapped = true;
        }
    }
    RedrawPreview();
    return !wrapped && !IsLastPage();
}

bool TKiriSGridPrinter::PrevPage() {
    if (--rowPage_ < 1) {
        rowPage_ = rowPageCount_;
        // From page (1, 1) the row page wraps to the last one of band 1, while the band stays 1.
        if (--colPage_ < 1) colPage_ = 1;
    }
    RedrawPreview();
    return !(colPage_ == 1 && rowPage_ == 1);
}

// from and to of 0 select every page, with one copy.
bool TKiriSGridPrinter::PrintAll(QPainter& job) { return PrintRange(job, 0, 0, 1, true); }

std::vector<int> PrintPageSequence(int pageCount, int from, int to, int copies, bool collate) {
    int first = 1, last = pageCount;
    // Example: with 5 pages, from 2 and to 0 give pages 2 to 5. Two copies collated give 2 3 4 5 2
    // 3 4 5, and uncollated give 2 2 3 3 4 4 5 5. A from past the last page yields an empty list,
    // and copies below 1 count as 1.
    if (from > 0 || to > 0) {
        first = std::max(1, from > 0 ? from : 1);
        last = std::min(pageCount, to > 0 ? to : pageCount);
    }
    copies = std::max(1, copies);
    std::vector<int> pages;
    if (collate) {
        for (int c = 0; c < copies; ++c)
            for (int p = first; p <= last; ++p) pages.push_back(p);
    } else {
        for (int p = first; p <= last; ++p)
            for (int c = 0; c < copies; ++c) pages.push_back(p);
    }
    return pages;
}

bool TKiriSGridPrinter::PrintRange(QPainter& job, int from, int to, int copies, bool collate) {
    // The painter must be open on this very printer, because new pages are requested from printer_
    // while the drawing goes through job.
    if (!grid_ || !printer_ || !job.isActive() || job.device() != printer_) return false;
    // The preview's page is saved here because DrawPage overwrites colPage_ and rowPage_ for each
    // printed page.
    const int keepCol = colPage_, keepRow = rowPage_;
    bool complete = true;
    Layout();
    if (printerDpiX_ <= 0 || printerDpiY_ <= 0) return false;
    canvas_ = &job;
    // Scale 1 makes device pixels equal printer pixels.
    scaleX_ = scaleY_ = 1;
    surfaceSize_ = QSize(pageWidth_, pageHeight_);
    const std::vector<int> pages = PrintPageSequence(PageCount(), from, to, copies, collate);
    if (pages.empty()) complete = false;
    bool first = true;
    // Page k is row page (k - 1) % rows + 1 of column band (k - 1) / rows + 1, as PageNumber counts.
    for (int k : pages) {
        // A new page is requested only between pages, since an open job already has its first one;
        // a refusal stops the loop.
        if (!first && !printer_->newPage()) {
            complete = false;
            break;
        }
        first = false;
        // With 3 row pages, k = 4 maps to band 2, row page 1.
        DrawPage((k - 1) / rowPageCount_ + 1, (k - 1) % rowPageCount_ + 1);
    }
    canvas_ = nullptr;
    // Back to the preview's surface and page, within the page counts of the layout just printed.
    scaleX_ = previewScaleX_;
    scaleY_ = previewScaleY_;
    if (bitmap_) surfaceSize_ = bitmap_->size();
    // Clamped because the new layout may have fewer pages than when the preview page was chosen;
    // the preview picture is not redrawn here.
    colPage_ = std::clamp(keepCol, 1, colPageCount_);
    rowPage_ = std::clamp(keepRow, 1, rowPageCount_);
    return complete;
}
