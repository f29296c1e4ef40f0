#pragma once

#include <functional>
#include <vector>

#include <QFont>
#include <QMargins>
#include <QRect>
#include <QSize>
#include <QString>

class QImage;
class QPainter;
class QPagedPaintDevice;

// The table the grid printer prints: cell texts, column widths and row heights in pixels of a screen of
// screenDpiX × screenDpiY, the leading fixed (heading) rows and columns, and the font the cells are drawn in.
struct PrintGrid {
    int colCount = 0;
    int rowCount = 0;
    int fixedCols = 0;
    int fixedRows = 0;
    std::vector<int> colWidths;   // one per column
    std::vector<int> rowHeights;  // one per row
    std::vector<QString> cells;   // row after row
    QFont font;
    int screenDpiX = 96;
    int screenDpiY = 96;

    // New columns get width 64 and new rows height 24; texts inside the kept area stay.
    void Resize(int cols, int rows);
    const QString& Cell(int col, int row) const { return cells[static_cast<size_t>(row) * colCount + col]; }
    void SetCell(int col, int row, const QString& text) {
        cells[static_cast<size_t>(row) * colCount + col] = text;
    }
    // Negative sizes read as 0.
    int ColWidth(int col) const { return colWidths[col] > 0 ? colWidths[col] : 0; }
    int RowHeight(int row) const { return rowHeights[row] > 0 ? rowHeights[row] : 0; }
};

// Prints a PrintGrid on the pages of a printer at the size it has on screen, cut between rows into row pages
// and between columns into column bands, with the fixed rows and columns repeated on every page; draws any
// page into a picture for a preview. Owners draw cell contents and page decorations through the events.
// The page numbers a print job draws, in order (see TKiriSGridPrinter::PrintRange); a range beyond the
// pages is cut to them.
std::vector<int> PrintPageSequence(int pageCount, int from, int to, int copies, bool collate);

// The outline a pen of the given width (square caps, mitred corners, no smoothing) draws around rect, painted
// as four fills: the same pixels, without Qt stroking a path for every cell of a page.
void DrawCellOutline(QPainter& p, const QRect& rect, int penWidth);

class TKiriSGridPrinter {
public:
    using TNotifyEvent = std::function<void(TKiriSGridPrinter& sender)>;
    // Column, row and the cell rectangle in device pixels of the current surface.
    using TDrawCellProc = std::function<void(int aCol, int aRow, const QRect& rect)>;

    TKiriSGridPrinter();

    // Without a target grid (or without a printer) every operation does nothing.
    const PrintGrid* TargetGrid() const { return grid_; }
    void SetTargetGrid(const PrintGrid* grid) { grid_ = grid; }
    // The printer (or any paged device, such as a PDF writer standing in for one) whose resolution and
    // printable area the pages are laid out for.
    QPagedPaintDevice* Printer() const { return printer_; }
    void SetPrinter(QPagedPaintDevice* printer) { printer_ = printer; }

    // Margins in millimetres.
    int LeftMargin() const { return leftMargin_; }
    void SetLeftMargin(int mm) { leftMargin_ = mm; }
    int TopMargin() const { return topMargin_; }
    void SetTopMargin(int mm) { topMargin_ = mm; }
    int RightMargin() const { return rightMargin_; }
    void SetRightMargin(int mm) { rightMargin_ = mm; }
    int BottomMargin() const { return bottomMargin_; }
    void SetBottomMargin(int mm) { bottomMargin_ = mm; }
    // Offset of the text the printer draws itself from a cell's top-left corner, in screen pixels.
    int MojiLeft() const { return mojiLeft_; }
    void SetMojiLeft(int px) { mojiLeft_ = px; }
    int MojiTop() const { return mojiTop_; }
    void SetMojiTop(int px) { mojiTop_ = px; }
    // Preview zoom in thousandths (1000 = actual size); the vertical one also scales the preview font.
    int ScreenRatioX() const { return screenRatioX_; }
    void SetScreenRatioX(int r) { screenRatioX_ = r; }
    int ScreenRatioY() const { return screenRatioY_; }
    void SetScreenRatioY(int r) { screenRatioY_ = r; }
    // Border widths in screen pixels, scaled like everything else; 0 or less keeps the previous width.
    int NormalGridWidth() const { return normalGridWidth_; }
    void SetNormalGridWidth(int w) {
        if (w > 0) normalGridWidth_ = w;
    }
    int FixedGridWidth() const { return fixedGridWidth_; }
    void SetFixedGridWidth(int w) {
        if (w > 0) fixedGridWidth_ = w;
    }
    // Repeat the fixed rows and columns on every page; a change lays the pages out again.
    bool DrawFixedArea() const { return drawFixedArea_; }
    void SetDrawFixedArea(bool on);

    TNotifyEvent OnBeginPage;
    TNotifyEvent OnEndPage;
    // When set, the printer leaves the cell text to it and calls it after drawing the border.
    TDrawCellProc OnDrawCell;

    // Cuts the grid into pages for the printer. Page-start tables grow with the grid: any number of row
    // pages and column bands is laid out.
    void Layout();
    // Sizes the picture to one page at preview scale, makes page 1 current and draws it. The picture must
    // outlive the preview (NextPage and PrevPage draw into it again).
    void PreviewTo(QImage& bitmap);
    // Move the current preview page and draw it again. NextPage goes down the rows of a band, then to the
    // next band, and from the last page back to page 1; true when a later page follows the new one (false on
    // the last page and after the wrap). PrevPage goes up, then to the last row page of the band before (band
    // 1 at least); true unless the new page is page 1.
    bool NextPage();
    bool PrevPage();
    // Draws every page, the rows of a column band before the next band, on the painter of an open print job
    // on Printer(). False when the job could not take every page (the pages drawn stay). The preview keeps
    // its current page.
    bool PrintAll(QPainter& job);
    // The same for pages from to to (1-based, 0 for either end: all pages), copies times, whole sets one
    // after another when collate, else each page copies times in a row.
    bool PrintRange(QPainter& job, int from, int to, int copies, bool collate);

    // Millimetres as device pixels of the current surface.
    int MmToPixelsX(double mm) const;
    int MmToPixelsY(double mm) const;
    // A length in the grid's screen pixels as device pixels of the current surface.
    int ScreenToDeviceX(double px) const;
    int ScreenToDeviceY(double px) const;

    int ColPage() const { return colPage_; }
    int RowPage() const { return rowPage_; }
    int ColPageCount() const { return colPageCount_; }
    int RowPageCount() const { return rowPageCount_; }
    int PageCount() const { return colPageCount_ * rowPageCount_; }
    // The page number owners show: rows of a band first.
    int PageNumber() const { return rowPageCount_ * (colPage_ - 1) + rowPage_; }
    // The painter of the page being drawn (valid inside the events) and the size of its surface.
    QPainter* Canvas() const { return canvas_; }
    QSize SurfaceSize() const { return surfaceSize_; }
    // Bottom edge of the table on the page drawn last, in device pixels.
    int TableBottom() const { return tableBottom_; }

    // The layout figures, in printer pixels; index k of the start tables is page k + 1.
    int PrinterDpiX() const { return printerDpiX_; }
    int PrinterDpiY() const { return printerDpiY_; }
    int PageWidth() const { return pageWidth_; }
    int PageHeight() const { return pageHeight_; }
    QMargins MarginPixels() const { return marginPx_; }
    int UsableWidth() const { return usableWidth_; }
    int UsableHeight() const { return usableHeight_; }
    const std::vector<int>& RowPageStarts() const { return rowStarts_; }
    const std::vector<int>& ColPageStarts() const { return colStarts_; }

private:
    bool LayoutPages();
    void PrepareSurface();
    void DrawPage(int colPage, int rowPage);
    void DrawRow(int row, double& y, int firstCol, int lastCol, bool allFixed);
    void DrawCell(int col, int row, double& x, double y, double h, bool fixed);
    bool RedrawPreview();
    bool IsLastPage() const { return colPage_ >= colPageCount_ && rowPage_ >= rowPageCount_; }

    const PrintGrid* grid_ = nullptr;
    QPagedPaintDevice* printer_ = nullptr;

    int leftMargin_ = 10, topMargin_ = 10, rightMargin_ = 5, bottomMargin_ = 10;
    int mojiLeft_ = 2, mojiTop_ = 2;
    int screenRatioX_ = 1000, screenRatioY_ = 1000;
    int normalGridWidth_ = 1, fixedGridWidth_ = 4;
    bool drawFixedArea_ = true;

    // Layout state.
    int printerDpiX_ = 0, printerDpiY_ = 0;
    long double ratioX_ = 1, ratioY_ = 1;
    QMargins marginPx_;
    int pageWidth_ = 0, pageHeight_ = 0;
    int usableWidth_ = 0, usableHeight_ = 0;
    std::vector<int> rowStarts_{0}, colStarts_{0};
    int rowPageCount_ = 1, colPageCount_ = 1;

    // Drawing state.
    QPainter* canvas_ = nullptr;
    QImage* bitmap_ = nullptr;
    QSize surfaceSize_;
    long double scaleX_ = 1, scaleY_ = 1;
    long double previewScaleX_ = 1, previewScaleY_ = 1;
    int colPage_ = 1, rowPage_ = 1;
    int tableBottom_ = 0;
    int textLeft_ = 0, textTop_ = 0;
};
