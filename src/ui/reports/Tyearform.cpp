/*
 * Shows a year of accounting months as a table of categories by month, in a modal window. Load
 * stores the sources, the user folder and the month-opening callback. Calculate then builds the
 * sheet for a reference date, and Display pushes it into the model, sets the titles and the period
 * note, and refits the columns. The previous and next buttons call Calculate with the reference
 * stepped by one year, and keep the shown sheet if the build fails. A click, or Enter through
 * eventFilter, opens a month via the callback. Print and CSV work from the stored sheet.
 */
#include "ui/reports/Tyearform.h"

#include <algorithm>

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>

#include "core/Clock.h"
#include "reports/YearSheetText.h"
#include "ui/common/Dialogs.h"
#include "ui/common/TextCodec.h"
#include "ui/common/UiText.h"
#include "ui/reports/YearSheetDelegate.h"
#include "ui/reports/YearSheetHeader.h"
#include "ui/reports/YearSheetModel.h"
#include "ui/tools/PrintModule.h"
#include "ui/tools/PrintSheet.h"
#include "ui/tools/ToolCommands.h"

namespace {

// Also used by FitColumns to predict whether a vertical scroll bar will appear.
constexpr int kRowHeight = 21;
// FitColumns subtracts this from the table height to get the room left for rows.
constexpr int kHeadingHeight = 34;
constexpr int kMargin = 20;

// The window's size on a screen too small for it: the table scrolls instead.
QSize FittedSize() {
    QSize size(Tyearform::kWidth, Tyearform::kHeight);
    if (const QScreen* s = QGuiApplication::primaryScreen())
        size = size.boundedTo(s->availableGeometry().size() - QSize(16, 16));
    return size;
}

QString DateJa(Date d) { return QStringLiteral("%1年%2月%3日").arg(Year(d)).arg(Month(d)).arg(Day(d)); }

// Not a default button: Enter belongs to the table (it opens a month), and a button takes it only while it
// has the focus (see eventFilter).
QPushButton* Button(const QString& text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    // StrongFocus lets Tab stop on the buttons, which eventFilter needs to turn Enter into a
    // click.
    b->setFocusPolicy(Qt::StrongFocus);
    b->setAutoDefault(false);
    return b;
}

bool IsEnter(const QEvent* e) {
    if (e->type() != QEvent::KeyPress) return false;
    const int key = static_cast<const QKeyEvent*>(e)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

}  // namespace

Tyearform::Tyearform(QWidget* parent)
    : SkinnedDialog(parent, FittedSize().width(), FittedSize().height(), QStringLiteral("年間集計")) {
    setFont(PGothic(12));
    // These are the fitted sizes, so every position below follows the smaller window on a small
    // screen.
    const int w = width(), h = height();
    TitleLabel()->setGeometry(30, 0, w - 46, 33);

    period_ = new QLabel(this);
    period_->setObjectName(QStringLiteral("periodLabel"));
    period_->setGeometry(kMargin, 40, w - 2 * kMargin, 20);
    period_->setFont(PGothic(13, true));
    period_->setStyleSheet(QStringLiteral("color: rgb(40,48,64); background: transparent;"));

    table_ = new QTableView(this);
    table_->setObjectName(QStringLiteral("yearTable"));
    table_->setAccessibleName(QStringLiteral("月別・費目別の集計"));
    model_ = new YearSheetModel(this);
    table_->setModel(model_);
    // FitColumns measures figures through this same delegate, so the column widths match what it
    // paints.
    delegate_ = new YearSheetDelegate(font(), table_);
    table_->setItemDelegate(delegate_);
    top_ = new YearSheetHeader(Qt::Horizontal, table_);
    side_ = new YearSheetHeader(Qt::Vertical, table_);
    table_->setHorizontalHeader(top_);
    table_->setVerticalHeader(side_);
    top_->SetBreadth(kHeadingHeight);
    side_->setDefaultSectionSize(kRowHeight);
    side_->setMinimumSectionSize(kRowHeight);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setSelectionBehavior(QAbstractItemView::SelectItems);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the table for the buttons; the arrows move between cells.
    table_->setTabKeyNavigation(false);
    table_->setWordWrap(false);
    table_->setCornerButtonEnabled(false);
    table_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Per-item vertical scrolling keeps whole rows at the top, in step with the fixed row height.
    table_->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    table_->setStyleSheet(
        QStringLiteral("QTableView { gridline-color: rgb(216, 216, 216); "
                       "border: 1px solid rgb(200, 209, 224); background: white; }"));
    // The table spans from just under the period label down to 52 pixels above the bottom, which
    // leaves room for the button row.
    table_->setGeometry(kMargin, 64, w - 2 * kMargin, h - 64 - 52);
    // Lets eventFilter take Enter before the view handles it.
    table_->installEventFilter(this);
    connect(table_, &QTableView::clicked, this, &Tyearform::OpenMonthAt);
    // The headers are repainted whenever the current cell moves, so they redraw against the new
    // current cell.
    connect(table_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        top_->viewport()->update();
        side_->viewport()->update();
    });

    prev_ = Button(QStringLiteral("前年"), this);
    next_ = Button(QStringLiteral("翌年"), this);
    print_ = Button(QStringLiteral("印刷"), this);
    csv_ = Button(QStringLiteral("CSV書き出し"), this);
    close_ = Button(QStringLiteral("閉じる"), this);
    prev_->setToolTip(QStringLiteral("ひとつ前の12か月を表示します"));
    next_->setToolTip(QStringLiteral("ひとつ後の12か月を表示します"));
    print_->setToolTip(QStringLiteral("この表を印刷プレビューで開きます"));
    csv_->setToolTip(QStringLiteral("この表をcsvファイルに書き出します"));
    const int buttonY = h - 40;
    prev_->setGeometry(kMargin, buttonY, 64, 26);
    next_->setGeometry(kMargin + 70, buttonY, 64, 26);
    // The right-hand buttons are laid out leftward from the close button, with 8-pixel gaps.
    close_->setGeometry(w - kMargin - 76, buttonY, 76, 26);
    csv_->setGeometry(w - kMargin - 76 - 8 - 104, buttonY, 104, 26);
    print_->setGeometry(w - kMargin - 76 - 8 - 104 - 8 - 76, buttonY, 76, 26);
    connect(prev_, &QPushButton::clicked, this, &Tyearform::PrevClick);
    connect(next_, &QPushButton::clicked, this, &Tyearform::NextClick);
    connect(print_, &QPushButton::clicked, this, &Tyearform::PrintClick);
    connect(csv_, &QPushButton::clicked, this, &Tyearform::CsvClick);
    connect(close_, &QPushButton::clicked, this, &Tyearform::reject);
    // With no default button, this filter is what makes Enter click the focused button.
    for (QPushButton* b : {prev_, next_, print_, csv_, close_}) b->installEventFilter(this);
    setTabOrder(table_, prev_);
    setTabOrder(prev_, next_);
    setTabOrder(next_, print_);
    setTabOrder(print_, csv_);
    setTabOrder(csv_, close_);
}

int Tyearform::Execute(const ReportSources& sources, const std::filesystem::path& userDir, Date reference,
                       std::function<void(Date)> openMonth) {
    if (!Load(sources, userDir, reference, std::move(openMonth))) return QDialog::Rejected;
    return exec();
}

bool Tyearform::Load(const ReportSources& sources, const std::filesystem::path& userDir, Date reference,
                     std::function<void(Date)> openMonth) {
    sources_ = sources;
    userDir_ = userDir;
    openMonth_ = std::move(openMonth);
    // When the build fails the user has been told and the window does not open.
    if (!Calculate(reference)) return false;
    // The cursor starts on the first row in the month of the reference date, the sheet's last.
    table_->setCurrentIndex(model_->index(0, kYearMonths - 1));
    table_->scrollTo(table_->currentIndex());
    table_->setFocus();
    return true;
}

bool Tyearform::Calculate(Date reference) {
    static const CategoryList kNoCategories;
    // An empty list stands in when no categories are supplied.
    const CategoryList& categories = sources_.categories ? *sources_.categories : kNoCategories;
    YearSheet sheet = BuildYearSheet(sources_.dataDir, reference, sources_.closingDay, sources_.sime15before,
                                     categories, Clock::Today());
    // reference_ and sheet_ are left untouched on failure, so a failed step keeps the year already
    // shown.
    if (sheet.error) {
        AppDialogs().FileFailure(this, *sheet.error);
        return false;
    }
    reference_ = reference;
    sheet_ = std::move(sheet);
    Display();
    return true;
}

void Tyearform::Display() {
    // The cursor is remembered before the model takes the new sheet. Its row is clamped because
    // the new sheet can be shorter: row 30 on a 25-row sheet becomes row 24.
    const QModelIndex current = table_->currentIndex();
    model_->SetSheet(sheet_, sources_.pictures);
    if (current.isValid())
        table_->setCurrentIndex(
            model_->index(std::min(current.row(), model_->rowCount() - 1), current.column()));

    const QString title = FromCp932(YearSheetTitle(sheet_));
    TitleLabel()->setText(title);
    setWindowTitle(title);
    // Spans the first day of the first month to the last day of the last month.
    QString note = QStringLiteral("%1～%2").arg(DateJa(sheet_.months.front().firstDay),
                                                DateJa(sheet_.months.back().lastDay));
    const int averaged = model_->AveragedMonths();
    // With no averaged months there is no average to describe, so the other note is shown.
    note += averaged ? QStringLiteral("   月平均は、終わった月のうち記入のある%1か月の平均です").arg(averaged)
                     : QStringLiteral("   終わった月に記入がないため、月平均はまだ出せません");
    period_->setText(note);
    // Refitted on every display, since labels and figures change from year to year.
    FitColumns();
}

void Tyearform::FitColumns() {
    const QFont plain = table_->font();
    QFont bold = plain;
    bold.setBold(true);
    QFont small = plain;
    // The smaller font, 2 pixels less but never below 9, measures the second line of a heading.
    small.setPixelSize(std::max(9, plain.pixelSize() - 2));
    const QFontMetrics fm(plain), fmBold(bold), fmSmall(small);

    // The row label column is as wide as the widest label; ThisYear rows are measured in bold
    // because that is how they show.
    int labels = 0;
    for (int r = 0; r < model_->rowCount(); ++r) {
        const QString label = model_->headerData(r, Qt::Vertical, Qt::DisplayRole).toString();
        const bool total = model_->KindOf(r) == YearLineKind::ThisYear;
        labels = std::max(labels, (total ? fmBold : fm).horizontalAdvance(label));
    }
    // The side header's breadth is the label indent plus the widest label plus 8 pixels.
    side_->SetBreadth(YearSheetHeader::kLabelLeft + labels + 8);

    int widths[YearSheetModel::kColumns];
    int sum = 0;
    for (int c = 0; c < YearSheetModel::kColumns; ++c) {
        const QString heading = model_->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        // A heading split at a newline needs room for its plain first line or its smaller second
        // line, whichever is wider, plus 8.
        const qsizetype cut = heading.indexOf(QLatin1Char('\n'));
        int widest = fm.horizontalAdvance(cut < 0 ? heading : heading.left(cut)) + 8;
        if (cut >= 0) widest = std::max(widest, fmSmall.horizontalAdvance(heading.mid(cut + 1)) + 8);
        for (int r = 0; r < model_->rowCount(); ++r) {
            const QString text = model_->index(r, c).data().toString();
            const bool total = model_->KindOf(r) == YearLineKind::ThisYear;
            // Figures are measured with the delegate's own metrics, plus padding on both sides.
            widest = std::max(widest, delegate_->FigureWidth(text, total) + 2 * YearSheetDelegate::kPadding);
        }
        widths[c] = widest;
        sum += widths[c];
    }
    // Room left over goes to the months alike, so the table fills its frame.
    const int rowsHeight = model_->rowCount() * kRowHeight;
    // Subtracting 2 allows for the table's 1-pixel border on each side.
    const int viewHeight = table_->height() - 2 - kHeadingHeight;
    // The scroll bar's width is reserved only when the rows are taller than the room for them.
    const int scrollBar = rowsHeight > viewHeight ? style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0;
    const int room = table_->width() - 2 - side_->width() - scrollBar - sum;
    for (int c = 0; c < YearSheetModel::kColumns; ++c) {
        const int extra =
            room > 0 && c < kYearMonths ? room / kYearMonths + (c < room % kYearMonths ? 1 : 0) : 0;
        table_->setColumnWidth(c, widths[c] + extra);
    }
}

void Tyearform::PrevClick() {
    // The result is not checked: on failure the user has been told and the shown year stays.
    Calculate(YearSheetStep(reference_, -1, sources_.closingDay, sources_.sime15before));
}

void Tyearform::NextClick() {
    Calculate(YearSheetStep(reference_, 1, sources_.closingDay, sources_.sime15before));
}

Tprintform* Tyearform::printWindow() {
    // Thirteen columns of figures fit across a page laid on its side. It comes with the printing module.
    if (!printWindow_)
        if (const PrintModule* printing = LoadPrintModule())
            printWindow_ = printing->newPrintWindow(this, QPageLayout::Landscape);
    return printWindow_;
}

void Tyearform::PrintClick() {
    const PrintModule* printing = LoadPrintModuleOrTell(this);
    if (!printing) return;
    PrintSheet print;
    print.title = FromCp932(YearSheetTitle(sheet_));
    // Rows come in the shown figure style, converted from CP932 to QString cell by cell.
    for (const auto& row : YearSheetRows(sheet_, YearFigureStyle::Shown)) {
        std::vector<QString> cells;
        cells.reserve(row.size());
        for (const std::string& cell : row) cells.push_back(FromCp932(cell));
        print.rows.push_back(std::move(cells));
    }
    // A month's heading on two lines, the year above the month, so that the columns are as narrow as their
    // figures: with rows a little lower than the ledger's, the year of a long category list fits on one
    // sheet laid on its side.
    for (int m = 0; m < kYearMonths; ++m) {
        const Date named = sheet_.months[m].namingDate;
        // Row 0 holds the headings and column 0 the labels, so month m is heading cell 1 + m; a
        // month marked notOver gets the extra suffix.
        print.rows[0][1 + m] = QStringLiteral("%1年\n%2月%3")
                                   .arg(Year(named))
                                   .arg(Month(named))
                                   .arg(sheet_.notOver[m] ? QStringLiteral("(途中)") : QString());
    }
    // One flag per printed column: the label column plus kColumns figure columns. Only the label
    // column is marked as text.
    print.figureColumns.assign(YearSheetModel::kColumns + 1, true);
    print.figureColumns[0] = false;
    print.fixedCols = 1;
    print.lineHeight = 20;
    printing->showSheet(*printWindow(), print);
    // The window takes the focus back after the preview opens.
    Refocus();
}

void Tyearform::CsvClick() {
    // The file is offered under the user folder, with its name derived from the sheet.
    SaveCsvRows(userDir_, YearSheetFileName(sheet_), YearSheetCsvRows(sheet_), this);
    Refocus();
}

void Tyearform::OpenMonthAt(const QModelIndex& index) {
    const std::optional<AccountingPeriod> period = model_->PeriodAt(index);
    // Cells that are not a month, and a missing callback, do nothing.
    if (!period || !openMonth_) return;
    // The callback gets the month's first day and opens the accounting month holding it.
    openMonth_(period->firstDay);
    Refocus();
}

void Tyearform::Refocus() {
    // Without a window manager nobody hands the focus back after a window opened from here; and the month
    // summary belongs to the main window, which a window manager would hand it to.
    if (!isVisible()) return;
    activateWindow();
    raise();
}

bool Tyearform::eventFilter(QObject* o, QEvent* e) {
    // Only a key press of Return or Enter is taken here; every other event goes to the base class.
    if (IsEnter(e)) {
        if (o == table_) {
            OpenMonthAt(table_->currentIndex());
            // Returning true keeps the view from also handling Enter as cell navigation.
            return true;
        }
        if (auto* button = qobject_cast<QPushButton*>(o)) {
            // Enter clicks the focused button, since none is a default button.
            button->click();
            return true;
        }
    }
    return SkinnedDialog::eventFilter(o, e);
}
