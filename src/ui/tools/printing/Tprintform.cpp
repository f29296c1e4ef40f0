#include "ui/tools/printing/Tprintform.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include <QDir>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QVBoxLayout>

#include "ui/common/Dialogs.h"
#include "ui/common/TextCodec.h"

namespace {

constexpr int kWidth = 818;
constexpr int kHeight = 496;
constexpr int kMaxHeight = 560;
constexpr int kColumnWidths[LedgerSheet::kColumns] = {85, 85, 85, 85, 85, 253};
constexpr int kRowHeight = 24;
// The sheet is laid out in pixels of a 96-dpi screen, the size its 9-point font was fitted to; the preview
// picture is drawn at that resolution as well, so page, table and text keep their proportions everywhere.
constexpr int kSheetDpi = 96;
constexpr int kCellInset = 3;

QFont SheetFont() {
    // Asked for by the face that stands in for it: a family that is not installed would have the font
    // system work out a list of fallbacks first, a few ms at the first preview.
    QFont font(QFont::substitute(QStringLiteral("ＭＳ Ｐゴシック")));
    font.setPointSize(9);
    return font;
}

QPushButton* BarButton(const QString& text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setAutoDefault(false);
    b->setMinimumSize(96, 28);
    return b;
}

// The page's soft shadow on the desk: black at this opacity, blurred over about this many pixels, and moved
// this far down and to the right.
constexpr int kShadowAlpha = 110;
constexpr int kShadowReach = 12;
constexpr QPoint kShadowOffset(2, 3);

// The shadow of an opaque page of the given size reaches kShadowReach pixels past it on every side. A blurred
// rectangle is the product of two blurred edges, so it is worked out from one row and one column of Gaussian
// falloff. Only the band along its outline is made: the rest lies under the page.
struct ShadowPiece {
    QPoint at;  // from the shadow's top-left corner
    QImage picture;
};
std::vector<ShadowPiece> PageShadow(QSize page) {
    constexpr double kSigma = kShadowReach / 4.0;
    auto falloff = [](int length) {
        std::vector<double> v(length + 2 * kShadowReach);
        for (size_t i = 0; i < v.size(); ++i) {
            const double x = static_cast<double>(i) - kShadowReach + 0.5;
            v[i] = 0.5 * (std::erf(x / (kSigma * M_SQRT2)) - std::erf((x - length) / (kSigma * M_SQRT2)));
        }
        return v;
    };
    const std::vector<double> across = falloff(page.width()), down = falloff(page.height());
    auto piece = [&](const QRect& r) {
        QImage picture(r.size(), QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < r.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
            for (int x = 0; x < r.width(); ++x)
                line[x] = qRgba(0, 0, 0,
                                static_cast<int>(kShadowAlpha * across[r.x() + x] * down[r.y() + y] + 0.5));
        }
        return ShadowPiece{r.topLeft(), std::move(picture)};
    };
    // Two reaches in from the shadow's outline is under the page, which is moved by less than one reach.
    const int w = static_cast<int>(across.size()), h = static_cast<int>(down.size());
    const int band = std::min({2 * kShadowReach, w / 2, h / 2});
    return {piece(QRect(0, 0, w, band)), piece(QRect(0, h - band, w, band)),
            piece(QRect(0, band, band, h - 2 * band)), piece(QRect(w - band, band, band, h - 2 * band))};
}

// The grey desk the page lies on. It draws the page's shadow itself, made once per page size, so that a
// repaint or a scroll never blurs the whole page again.
class PreviewDesk : public QWidget {
public:
    explicit PreviewDesk(QLabel* page) : page_(page) {
        setAutoFillBackground(true);
        QPalette colours = palette();
        colours.setColor(QPalette::Window, QColor(0x8a, 0x8d, 0x91));
        setPalette(colours);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const QSize size = page_->size();
        if (size.isEmpty()) return;
        if (shadowFor_ != size) {
            shadow_ = PageShadow(size);
            shadowFor_ = size;
        }
        QPainter p(this);
        const QPoint corner =
            page_->geometry().topLeft() + kShadowOffset - QPoint(kShadowReach, kShadowReach);
        for (const ShadowPiece& piece : shadow_) p.drawImage(corner + piece.at, piece.picture);
    }

private:
    QLabel* page_;
    std::vector<ShadowPiece> shadow_;
    QSize shadowFor_;
};

// The sheet's texts for the screen, row after row. The whole sheet goes through one conversion, cut apart at
// line breaks, which no stored field holds; should a cell hold one after all, each cell is converted alone.
std::vector<QString> ScreenTexts(const LedgerSheet& sheet) {
    std::string joined;
    for (const LedgerSheet::Row& row : sheet.rows)
        for (const std::string& cell : row) {
            joined += cell;
            joined += '\n';
        }
    std::vector<QString> texts;
    texts.reserve(sheet.rows.size() * LedgerSheet::kColumns);
    const QString all = FromCp932(joined);
    qsizetype from = 0;
    for (qsizetype at = all.indexOf(QLatin1Char('\n')); at >= 0; at = all.indexOf(QLatin1Char('\n'), from)) {
        texts.push_back(all.mid(from, at - from));
        from = at + 1;
    }
    if (texts.size() == sheet.rows.size() * LedgerSheet::kColumns) return texts;
    texts.clear();
    for (const LedgerSheet::Row& row : sheet.rows)
        for (const std::string& cell : row) texts.push_back(FromCp932(cell));
    return texts;
}

// What a print dialog can change that the preview depends on.
struct PageKey {
    int dpiX, dpiY, width, height;
    bool operator==(const PageKey&) const = default;
};
PageKey KeyOf(QPaintDevice& p) { return {p.logicalDpiX(), p.logicalDpiY(), p.width(), p.height()}; }

// What a PDF printer gets without a printer set up: 1200 dpi and A4 with margins of 10 points.
std::unique_ptr<QPdfWriter> PdfStandIn(QPageLayout::Orientation orientation) {
    auto writer = std::make_unique<QPdfWriter>(QString());
    writer->setResolution(1200);
    writer->setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), orientation, QMarginsF(10, 10, 10, 10), QPageLayout::Point));
    return writer;
}

}  // namespace

Tprintform::Tprintform(QWidget* parent, QPageLayout::Orientation orientation)
    : QDialog(parent), standIn_(PdfStandIn(orientation)) {
    setWindowTitle(QStringLiteral("印刷プレビュー"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setModal(true);
    resize(kWidth, kHeight);
    setMaximumSize(kWidth, kMaxHeight);

    button1_ = BarButton(QStringLiteral("前のページ"), this);
    button2_ = BarButton(QStringLiteral("次のページ"), this);
    button5_ = BarButton(QStringLiteral("プリンタ設定"), this);
    button3_ = BarButton(QStringLiteral("印刷"), this);
    button4_ = BarButton(QStringLiteral("閉じる"), this);
    connect(button1_, &QPushButton::clicked, this, &Tprintform::Button1Click);
    connect(button2_, &QPushButton::clicked, this, &Tprintform::Button2Click);
    connect(button5_, &QPushButton::clicked, this, &Tprintform::Button5Click);
    connect(button3_, &QPushButton::clicked, this, &Tprintform::Button3Click);
    connect(button4_, &QPushButton::clicked, this, &Tprintform::Button4Click);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(8, 6, 8, 6);
    bar->setSpacing(6);
    bar->addWidget(button1_);
    bar->addWidget(button2_);
    bar->addSpacing(18);
    bar->addWidget(button5_);
    bar->addWidget(button3_);
    bar->addStretch(1);
    bar->addWidget(button4_);

    // The page lies on a grey desk, centred, with a soft shadow.
    image1_ = new QLabel;
    image1_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    image1_->setAccessibleName(QStringLiteral("印刷プレビュー"));
    auto* desk = new PreviewDesk(image1_);
    auto* deskLayout = new QVBoxLayout(desk);
    deskLayout->setContentsMargins(12, 12, 12, 12);
    deskLayout->addWidget(image1_, 0, Qt::AlignHCenter | Qt::AlignTop);
    scroll_ = new QScrollArea(this);
    scroll_->setWidget(desk);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(bar);
    layout->addWidget(scroll_, 1);

    grid_.font = SheetFont();
    grid_.screenDpiX = grid_.screenDpiY = kSheetDpi;
    SetLedger(LedgerSheet{});

    gridPrinter_.SetPrinter(standIn_.get());
    gridPrinter_.SetTargetGrid(&grid_);
    gridPrinter_.SetTopMargin(20);
    gridPrinter_.SetMojiTop(3);
    gridPrinter_.SetMojiLeft(3);
    gridPrinter_.OnEndPage = [this](TKiriSGridPrinter& sender) { KiriSGridPrinter1EndPage(sender); };
    gridPrinter_.OnDrawCell = [this](int col, int row, const QRect& rect) {
        KiriSGridPrinter1DrawCell(col, row, rect);
    };

    comingPrinter_ = std::async(std::launch::async, [this, orientation] {
        // The print system is loaded on first use without a lock of its own: one printer is made at a time.
        static std::mutex oneAtATime;
        std::unique_lock lock(oneAtATime);
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        lock.unlock();
        if (orientation != QPageLayout::Portrait) printer->setPageOrientation(orientation);
        QMetaObject::invokeMethod(
            this, [this] { AdoptPrinter(); }, Qt::QueuedConnection);
        return printer;
    });
}

// The worker is waited for before the window goes; its call back dies with the window's posted events.
Tprintform::~Tprintform() {
    if (comingPrinter_.valid()) comingPrinter_.wait();
}

QPrinter& Tprintform::Printer() {
    AdoptPrinter();
    return *printer_;
}

void Tprintform::AdoptPrinter() {
    if (printer_) return;
    printer_ = comingPrinter_.get();
    printer_->setDocName(title_);
    const PageKey standIn = KeyOf(*standIn_);
    gridPrinter_.SetPrinter(printer_.get());
    if (isVisible() && !(KeyOf(*printer_) == standIn)) ShowPreview();
}

void Tprintform::SetLedger(const LedgerSheet& sheet) {
    const int rows = std::max<int>(static_cast<int>(sheet.rows.size()), 1);
    QFont font = grid_.font;
    grid_ = PrintGrid{};
    grid_.font = font;
    grid_.screenDpiX = grid_.screenDpiY = kSheetDpi;
    grid_.Resize(LedgerSheet::kColumns, rows);
    grid_.fixedRows = 1;
    grid_.fixedCols = 0;
    for (int c = 0; c < LedgerSheet::kColumns; ++c) grid_.colWidths[c] = kColumnWidths[c];
    grid_.cells = ScreenTexts(sheet);
    grid_.cells.resize(static_cast<size_t>(LedgerSheet::kColumns) * rows);
    title_ = FromCp932(sheet.title);
    if (printer_) printer_->setDocName(title_);
    headings_.clear();
    for (const std::string& heading : LedgerHeadings()) headings_.push_back(FromCp932(heading));
    lineBreaks_ = false;
    figureColumns_.assign(LedgerSheet::kColumns, false);
    figureColumns_[LedgerSheet::kExpense] = figureColumns_[LedgerSheet::kIncome] = true;
}

void Tprintform::SetSheet(const PrintSheet& sheet) {
    int cols = 0;
    for (const auto& row : sheet.rows) cols = std::max<int>(cols, static_cast<int>(row.size()));
    const int rows = std::max<int>(static_cast<int>(sheet.rows.size()), 1);
    QFont font = grid_.font;
    grid_ = PrintGrid{};
    grid_.font = font;
    grid_.screenDpiX = grid_.screenDpiY = kSheetDpi;
    grid_.Resize(cols, rows);
    grid_.fixedRows = 1;
    grid_.fixedCols = std::clamp(sheet.fixedCols, 0, cols);
    // Measured on a surface of the sheet's resolution, as the preview draws it; the slack keeps a printer's
    // slightly wider text inside its cell.
    QImage surface(1, 1, QImage::Format_RGB32);
    surface.setDotsPerMeterX(static_cast<int>(std::lround(kSheetDpi / 0.0254)));
    surface.setDotsPerMeterY(static_cast<int>(std::lround(kSheetDpi / 0.0254)));
    const QFontMetrics fm(font, &surface);
    constexpr int kSlack = 4;
    for (int c = 0; c < cols; ++c) grid_.colWidths[c] = 2 * kCellInset + kSlack;
    for (int r = 0; r < static_cast<int>(sheet.rows.size()); ++r) {
        int lines = 1;
        for (int c = 0; c < static_cast<int>(sheet.rows[r].size()); ++c) {
            const QString& text = sheet.rows[r][c];
            grid_.SetCell(c, r, text);
            const QStringList parts = text.split(QLatin1Char('\n'));
            lines = std::max<int>(lines, static_cast<int>(parts.size()));
            for (const QString& part : parts)
                grid_.colWidths[c] =
                    std::max(grid_.colWidths[c], fm.horizontalAdvance(part) + 2 * kCellInset + kSlack);
        }
        grid_.rowHeights[r] = sheet.lineHeight * lines;
    }
    lineBreaks_ = true;
    title_ = sheet.title;
    if (printer_) printer_->setDocName(title_);
    headings_ = sheet.rows.empty() ? std::vector<QString>() : sheet.rows.front();
    figureColumns_ = sheet.figureColumns;
    figureColumns_.resize(static_cast<size_t>(cols), false);
}

void Tprintform::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!centred_) {
        centred_ = true;
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    FormShow();
}

void Tprintform::FormShow() {
    for (int c = 0; c < std::min<int>(grid_.colCount, static_cast<int>(headings_.size())); ++c)
        grid_.SetCell(c, 0, headings_[c]);
    ShowPreview();
}

void Tprintform::ShowPreview() {
    ReleasePicture();
    gridPrinter_.PreviewTo(page_);
    ShowPicture();
    UpdateButtons();
}

void Tprintform::ShowPicture() {
    image1_->setPixmap(QPixmap::fromImage(page_));
    image1_->setFixedSize(page_.size());
    scroll_->verticalScrollBar()->setValue(0);
}

void Tprintform::UpdateButtons() {
    const int page = gridPrinter_.PageNumber();
    button1_->setEnabled(page != 1);
    button2_->setEnabled(page != gridPrinter_.PageCount());
}

void Tprintform::ReleasePicture() { image1_->setPixmap(QPixmap()); }

void Tprintform::Button1Click() {
    ReleasePicture();
    gridPrinter_.PrevPage();
    ShowPicture();
    UpdateButtons();
}

void Tprintform::Button2Click() {
    ReleasePicture();
    gridPrinter_.NextPage();
    ShowPicture();
    UpdateButtons();
}

void Tprintform::Button5Click() {
    if (!AppDialogs().PageSetupDialog(this, &Printer())) return;
    ShowPreview();
}

void Tprintform::Button3Click() {
    AdoptPrinter();
    // Without a configured printer the job goes to a PDF file; offer one named after the month.
    if (printer_->outputFormat() == QPrinter::PdfFormat &&
        (printer_->outputFileName().isEmpty() || printer_->outputFileName() == offeredPdf_)) {
        QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (folder.isEmpty() || !QDir(folder).exists()) folder = QDir::homePath();
        offeredPdf_ = QDir(folder).filePath(title_ + QStringLiteral(".pdf"));
        printer_->setOutputFileName(offeredPdf_);
    }
    const PageKey before = KeyOf(*printer_);
    if (!AppDialogs().PrintDialog(this, printer_.get())) return;
    // The dialog's page range and copies are ours to honour; a printer that makes copies itself gets one.
    int from = 0, to = 0;
    if (printer_->printRange() == QPrinter::PageRange) {
        from = printer_->fromPage();
        to = printer_->toPage();
    }
    const int copies = printer_->supportsMultipleCopies() ? 1 : printer_->copyCount();
    bool printed = false;
    {
        QPainter job;
        if (job.begin(printer_.get())) {
            printed = gridPrinter_.PrintRange(job, from, to, copies, printer_->collateCopies());
            printed = job.end() && printed;
        }
    }
    if (!printed) {
        const QString where = printer_->outputFormat() == QPrinter::PdfFormat ? printer_->outputFileName()
                                                                              : printer_->printerName();
        AppDialogs().Error(this, QStringLiteral("印刷できませんでした。\n") + where);
    }
    // Another printer or paper was chosen: the preview follows it from page 1.
    if (!(KeyOf(*printer_) == before)) ShowPreview();
}

void Tprintform::Button4Click() { reject(); }

void Tprintform::KiriSGridPrinter1EndPage(TKiriSGridPrinter& sender) {
    QPainter& p = *sender.Canvas();
    const QFontMetrics fm = p.fontMetrics();
    p.drawText(QPoint(sender.MmToPixelsX(sender.LeftMargin()), sender.MmToPixelsY(10) + fm.ascent()), title_);

    const QString number = QStringLiteral("%1/%2").arg(sender.PageNumber()).arg(sender.PageCount());
    const int right = sender.SurfaceSize().width() - sender.MmToPixelsX(sender.RightMargin());
    const int top = sender.SurfaceSize().height() - sender.MmToPixelsY(sender.BottomMargin());
    p.drawText(QPoint(right - fm.horizontalAdvance(number), top + fm.ascent()), number);
}

void Tprintform::KiriSGridPrinter1DrawCell(int aCol, int aRow, const QRect& rect) {
    QPainter& p = *gridPrinter_.Canvas();
    // The inset is 3 pixels of the sheet, so the paper keeps the preview's proportions.
    const int dx = gridPrinter_.ScreenToDeviceX(kCellInset), dy = gridPrinter_.ScreenToDeviceY(kCellInset);
    const QRect inner(rect.left() + dx, rect.top() + dy, rect.width() - 2 * dx, rect.height() - 2 * dy);
    if (inner.width() <= 0 || inner.height() <= 0) return;
    const bool amount = aRow > 0 && aCol < static_cast<int>(figureColumns_.size()) && figureColumns_[aCol];
    p.save();
    p.setClipRect(inner, Qt::IntersectClip);
    p.drawText(
        inner,
        (amount ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop | (lineBreaks_ ? 0 : Qt::TextSingleLine),
        grid_.Cell(aCol, aRow));
    p.restore();
}
