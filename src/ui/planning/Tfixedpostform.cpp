/*
 * Runs a modal list of due fixed-cost entries, one table row each, where the user chooses per row
 * to post it, skip it this time, or leave it for later. The constructor fills the grid from copies
 * of the template list and due entries, with every post box checked and every skip box disabled.
 * Toggling a post box by click, Space or the bulk buttons reaches RowChanged or SetAllPosted,
 * which enable or clear that row's skip box and refresh the count-and-total line. After accept,
 * Checked, Skipped and Left read three disjoint groups from the boxes that together cover every
 * row, in due's order.
 */
#include "ui/planning/Tfixedpostform.h"

#include "core/Amount.h"
#include "ui/common/Dialogs.h"
#include "ui/common/TextCodec.h"
#include "ui/common/UiText.h"
#include "ui/planning/PlanningTable.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include <algorithm>

namespace {

// Pixel widths of the columns from kPost to kSkip; they sum to 565, so with the 19 extra pixels
// the constructor adds the grid is 584 wide and, placed at kMargin, ends 28 pixels short of
// kWidth's 640.
constexpr int kColumnWidths[Tfixedpostform::kColumns] = {40, 110, 96, 139, 90, 90};
constexpr int kMargin = 28;  // from the window's edge to the controls, inside the skin's panel
constexpr int kButtonHeight = 24;

// Read-only text cell: the flags leave out ItemIsEditable, and vertical centring is always added
// to the horizontal alignment the caller gives.
QTableWidgetItem* TextCell(const QString& text, Qt::Alignment align = Qt::AlignLeft) {
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(align | Qt::AlignVCenter);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

// Checkable cell with no text; ItemIsUserCheckable lets a click toggle it, and each toggle emits
// the table's cellChanged.
QTableWidgetItem* CheckCell(bool checked) {
    auto* item = new QTableWidgetItem;
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    return item;
}

// A skip box is offered only while its row is not to be posted.
constexpr Qt::ItemFlags kSkipOffered = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
// Without ItemIsEnabled the skip box is greyed and ignores clicks but stays selectable, so row
// selection still covers it; eventFilter tests this flag to decide whether Space may reach it.
constexpr Qt::ItemFlags kSkipWithheld = Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;

}  // namespace

// Copies list and due into members that ShowSummary, Checked, Skipped and Left read later; every
// due entry's templateIndex must be a valid index into list, as it is used directly when rows are
// built.
Tfixedpostform::Tfixedpostform(const std::vector<FixedCost>& list, const std::vector<DueEntry>& due,
                               Date today, QWidget* parent)
    : SkinnedDialog(parent, kWidth, kHeight, QStringLiteral("固定費の記帳")),
      list_(list),
      due_(due),
      today_(today) {
    setFont(PGothic(12));
    TitleLabel()->setGeometry(30, 0, kWidth - 46, 33);

    auto* note =
        new QLabel(QStringLiteral("次の固定費が記帳されていません。チェックしたものを記帳します。"), this);
    // The note spans 640 − 2 × 28 = 584 pixels, the same width as the grid below it.
    note->setGeometry(kMargin, 40, kWidth - 2 * kMargin, 20);
    note->setStyleSheet(QStringLiteral("color: rgb(40,48,64); background: transparent;"));

    // One row per due entry; with none the grid is empty, no current cell is set and the summary
    // reads that there is nothing to post.
    grid_ = new QTableWidget(static_cast<int>(due.size()), kColumns, this);
    grid_->setObjectName(QStringLiteral("dueGrid"));
    grid_->setAccessibleName(QStringLiteral("記帳する固定費"));
    StyleSkinTable(grid_);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // With Tab navigation off, Tab leaves the grid for the buttons in the tab order set below
    // rather than moving from cell to cell.
    grid_->setTabKeyNavigation(false);
    grid_->setHorizontalHeaderLabels({QStringLiteral("記帳"), QStringLiteral("日付"), QStringLiteral("費目"),
                                      QStringLiteral("摘要"), QStringLiteral("金額"),
                                      QStringLiteral("今回はスキップ")});
    int width = 2 + 17;
    for (int c = 0; c < kColumns; ++c) {
        grid_->setColumnWidth(c, kColumnWidths[c]);
        width += kColumnWidths[c];
    }
    // 380 − 20 − 8 − 24 = 328 is the buttons' top; the grid runs from y 64 to 328 − 9, so it is
    // 255 pixels tall.
    const int buttonTop = kHeight - 20 - 8 - kButtonHeight;
    grid_->setGeometry(kMargin, 64, width, buttonTop - 9 - 64);

    // Repainting is held off while every row's cells are created, and resumed once all are in.
    grid_->setUpdatesEnabled(false);
    for (int r = 0; r < static_cast<int>(due.size()); ++r) {
        const FixedCost& c = list[due[r].templateIndex];
        const Date d = due[r].date;
        // When the template's amount text does not parse, the cell shows that text as decoded from
        // CP932 rather than formatted money, and it is never coloured red.
        const std::optional<Money> amount = ParseAmount(c.amount);
        grid_->setItem(r, kPost, CheckCell(true));
        grid_->setItem(r, kDate, TextCell(FromUtf8(DateLabelText(d))));
        grid_->setItem(r, kCategory, TextCell(FromCp932(c.category)));
        grid_->setItem(r, kDescription, TextCell(FromCp932(c.description)));
        auto* money = TextCell(amount ? MoneyText(amount) : FromCp932(c.amount), Qt::AlignRight);
        if (amount && *amount < 0) money->setForeground(QColor(220, 0, 0));
        grid_->setItem(r, kAmount, money);
        auto* skip = CheckCell(false);
        // Every row starts checked for posting, so its skip box starts withheld.
        skip->setFlags(kSkipWithheld);
        grid_->setItem(r, kSkip, skip);
    }
    grid_->setUpdatesEnabled(true);
    // The cursor starts on the first row's post box, so Space toggles it at once.
    if (!due.empty()) grid_->setCurrentCell(0, kPost);
    // Connected only after the rows are filled, so building the grid never runs RowChanged.
    connect(grid_, &QTableWidget::cellChanged, this, &Tfixedpostform::RowChanged);
    // The filter takes unmodified Space presses before the table sees them.
    grid_->installEventFilter(this);

    checkAll_ = new QPushButton(QStringLiteral("すべてチェック"), this);
    uncheckAll_ = new QPushButton(QStringLiteral("すべて外す"), this);
    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("summaryLabel"));
    summary_->setStyleSheet(QStringLiteral("color: rgb(40,48,64); background: transparent;"));
    post_ = new QPushButton(QStringLiteral("記帳"), this);
    later_ = new QPushButton(QStringLiteral("後で"), this);
    checkAll_->setGeometry(kMargin, buttonTop, 96, kButtonHeight);
    uncheckAll_->setGeometry(kMargin + 96 + 6, buttonTop, 76, kButtonHeight);
    // 後で ends at the grid's right edge, 28 + 584 = 612; 記帳 sits 6 pixels to its left at x 470.
    later_->setGeometry(kMargin + width - 68, buttonTop, 68, kButtonHeight);
    post_->setGeometry(kMargin + width - 68 - 6 - 68, buttonTop, 68, kButtonHeight);
    // The summary runs from x 218 to 12 pixels short of 記帳, 470 − 12 − 218 = 240 pixels wide,
    // right-aligned against it.
    const int summaryLeft = kMargin + 96 + 6 + 76 + 12;
    summary_->setGeometry(summaryLeft, buttonTop, kMargin + width - 68 - 6 - 68 - 12 - summaryLeft,
                          kButtonHeight);
    summary_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Enter posts wherever the cursor is; a button reached with Tab takes Enter and Space itself.
    post_->setDefault(true);
    setTabOrder(grid_, checkAll_);
    setTabOrder(checkAll_, uncheckAll_);
    setTabOrder(uncheckAll_, post_);
    setTabOrder(post_, later_);
    connect(checkAll_, &QPushButton::clicked, this, &Tfixedpostform::CheckAll);
    connect(uncheckAll_, &QPushButton::clicked, this, &Tfixedpostform::UncheckAll);
    // Goes through the accept override, so the far-back confirmation applies to clicks and to
    // Enter alike.
    connect(post_, &QPushButton::clicked, this, &Tfixedpostform::accept);
    connect(later_, &QPushButton::clicked, this, &QDialog::reject);
    grid_->setFocus();
    // Shows the count and total with every row checked.
    ShowSummary();
}

// cellChanged fires for every cell, including the skip box and this method's own edits; only
// post-column changes outside a bulk update act. Checking post clears and withholds skip, so a row
// is never both posted and skipped; unchecking only offers skip, leaving the row in Left until the
// user ticks it.
void Tfixedpostform::RowChanged(int row, int column) {
    if (updating_ || column != kPost) return;
    // Held while the skip cell is changed, as those changes emit cellChanged again.
    updating_ = true;
    QTableWidgetItem* skip = grid_->item(row, kSkip);
    if (grid_->item(row, kPost)->checkState() == Qt::Checked) {
        skip->setCheckState(Qt::Unchecked);
        skip->setFlags(kSkipWithheld);
    } else {
        skip->setFlags(kSkipOffered);
    }
    updating_ = false;
    ShowSummary();
}

// Applies RowChanged's rule to every row directly; callers set updating_ so each post box change
// does not run RowChanged and recount.
void Tfixedpostform::SetAllPosted(bool posted) {
    // One summary at the end, not one per row: a template reaching far back lists hundreds.
    for (int r = 0; r < grid_->rowCount(); ++r) {
        grid_->item(r, kPost)->setCheckState(posted ? Qt::Checked : Qt::Unchecked);
        // Unchecking all leaves any skip box the user had already ticked as it was.
        if (posted) grid_->item(r, kSkip)->setCheckState(Qt::Unchecked);
        grid_->item(r, kSkip)->setFlags(posted ? kSkipWithheld : kSkipOffered);
    }
    ShowSummary();
}

void Tfixedpostform::CheckAll() {
    // Each setCheckState in SetAllPosted emits cellChanged; the flag makes RowChanged ignore them
    // all.
    updating_ = true;
    SetAllPosted(true);
    updating_ = false;
}

void Tfixedpostform::UncheckAll() {
    updating_ = true;
    SetAllPosted(false);
    updating_ = false;
}

// Totals only the checked entries against the copied template list; a count of zero shows the
// nothing-to-post text instead of a total.
void Tfixedpostform::ShowSummary() {
    const DueTotal t = TotalOfDue(list_, Checked());
    summary_->setText(t.count ? QStringLiteral("%1件  合計 %2").arg(t.count).arg(MoneyText(t.total))
                              : QStringLiteral("記帳するものはありません"));
}

// Only an unmodified Space press on the grid is handled and consumed; every other event goes to
// SkinnedDialog.
bool Tfixedpostform::eventFilter(QObject* o, QEvent* e) {
    if (o == grid_ && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Space &&
        static_cast<QKeyEvent*>(e)->modifiers() == Qt::NoModifier) {
        // Space toggles the row's box: the skip box when the cursor is on it and it is offered, else 記帳.
        const int row = grid_->currentRow();
        // With no current row Space is still swallowed, and nothing toggles.
        if (row < 0) return true;
        QTableWidgetItem* skip = grid_->item(row, kSkip);
        // The skip box is used only when the cursor is in its column and it is enabled; on a
        // withheld skip box Space toggles the post box instead.
        QTableWidgetItem* box = grid_->currentColumn() == kSkip && (skip->flags() & Qt::ItemIsEnabled)
                                    ? skip
                                    : grid_->item(row, kPost);
        // Toggling the post box emits cellChanged, so RowChanged and the summary update just as
        // for a click.
        box->setCheckState(box->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        return true;
    }
    return SkinnedDialog::eventFilter(o, e);
}

// When ReachesFarBack reports the checked entries reaching too far before today_, asks first,
// naming the earliest date, the count and the total.
void Tfixedpostform::accept() {
    const std::vector<DueEntry> checked = Checked();
    if (ReachesFarBack(checked, today_)) {
        const DueTotal t = TotalOfDue(list_, checked);
        // The earliest checked date, compared by date; on ties the first such entry is taken.
        const Date earliest =
            std::min_element(checked.begin(), checked.end(), [](const DueEntry& a, const DueEntry& b) {
                return a.date < b.date;
            })->date;
        const QString text = QStringLiteral(
                                 "1年より前の日付の固定費があります（いちばん古いもの: %1）。\n"
                                 "%2件、合計 %3 を記帳します。よろしいですか？")
                                 .arg(FromUtf8(DateLabelText(earliest)))
                                 .arg(t.count)
                                 .arg(MoneyText(t.total));
        // Declining returns with the dialog still open and every box as it was.
        if (!AppDialogs().AskYesNo(this, Dialogs::kConfirm, text)) return;
    }
    QDialog::accept();
}

// Rows are read in due_'s order, and row r stands for due_[r] because the rows were made in that
// order.
std::vector<DueEntry> Tfixedpostform::Checked() const {
    std::vector<DueEntry> out;
    for (int r = 0; r < static_cast<int>(due_.size()); ++r)
        if (grid_->item(r, kPost)->checkState() == Qt::Checked) out.push_back(due_[r]);
    return out;
}

// A row is skipped only when its post box is clear, so a checked post box always wins over a
// ticked skip box.
std::vector<DueEntry> Tfixedpostform::Skipped() const {
    std::vector<DueEntry> out;
    for (int r = 0; r < static_cast<int>(due_.size()); ++r)
        if (grid_->item(r, kPost)->checkState() != Qt::Checked &&
            grid_->item(r, kSkip)->checkState() == Qt::Checked)
            out.push_back(due_[r]);
    return out;
}

// Rows with neither box checked.
std::vector<DueEntry> Tfixedpostform::Left() const {
    std::vector<DueEntry> out;
    for (int r = 0; r < static_cast<int>(due_.size()); ++r)
        if (grid_->item(r, kPost)->checkState() != Qt::Checked &&
            grid_->item(r, kSkip)->checkState() != Qt::Checked)
            out.push_back(due_[r]);
    return out;
}
