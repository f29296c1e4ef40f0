/*
 * Shows and edits the per-category budgets of one accounting month. Execute calls Load, which
 * reads the budget file into both book_ and saved_, then Calculate builds table_ with
 * MakeBudgetTable and Display refills every row of the grid. A typed budget reaches SetBudgetText
 * through the delegate's accept; a toggled carry box reaches SetCarry through itemChanged and a
 * queued call. Each of these changes book_, reapplies it to table_ and redisplays. filling_ is
 * held while Display replaces items, so the itemChanged signals this causes are ignored. reject
 * writes book_ only when it differs from saved_.
 */
#include "ui/planning/Tbudgetform.h"

#include "core/Clock.h"
#include "ui/common/Dialogs.h"
#include "ui/common/TextCodec.h"
#include "ui/common/UiText.h"
#include "ui/planning/PlanningGrid.h"
#include "ui/planning/PlanningTable.h"

#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace {

// Widths follow the Column order; they add up to 565, and the constructor adds 19 to this, giving
// a 584-pixel grid.
constexpr int kColumnWidths[Tbudgetform::kColumns] = {120, 80, 56, 76, 80, 80, 73};
constexpr int kMargin = 28;  // from the window's edge to the controls, inside the skin's panel
constexpr int kButtonHeight = 24;

// Read-only cell: only Qt::ItemIsEnabled is set, so it can be neither selected nor edited unless
// the caller widens its flags.
QTableWidgetItem* Cell(const QString& text, Qt::Alignment align = Qt::AlignLeft) {
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(align | Qt::AlignVCenter);
    item->setFlags(Qt::ItemIsEnabled);
    return item;
}

// Right-aligned money; a negative value is drawn red, and nullopt shows MoneyText's "---" with no
// colour.
QTableWidgetItem* MoneyCell(std::optional<Money> value) {
    auto* item = Cell(MoneyText(value), Qt::AlignRight);
    if (value && *value < 0) item->setForeground(QColor(220, 0, 0));
    return item;
}

// The percent is stored under kBarRole for the delegate's bar, and the text is capped, so 1234
// shows ">999%". When UsedPercent gives no value, the cell stays blank with no bar.
QTableWidgetItem* BarCell(Money used, std::optional<Money> budget) {
    auto* bar = Cell(QString());
    if (const auto percent = UsedPercent(used, budget)) {
        bar->setData(PlanningCellDelegate::kBarRole, *percent);
        bar->setText(*percent > 999 ? QStringLiteral(">999%") : QStringLiteral("%1%").arg(*percent));
    }
    return bar;
}

}  // namespace

// today_ is fixed when the window is built and is used for the carry month key; reference_ is only
// set by a successful Calculate.
Tbudgetform::Tbudgetform(const ReportSources& sources, const std::filesystem::path& userDir,
                         SpendingCache* kept, QWidget* parent)
    : SkinnedDialog(parent, kWidth, kHeight, QStringLiteral("予算")),
      sources_(sources),
      kept_(kept),
      file_(BudgetFilePath(userDir)),
      today_(Clock::Today()) {
    setFont(PGothic(12));
    TitleLabel()->setGeometry(30, 0, kWidth - 46, 33);

    days_ = new QLabel(this);
    days_->setObjectName(QStringLiteral("daysLabel"));
    days_->setGeometry(kMargin, 40, kWidth - 2 * kMargin, 20);
    days_->setFont(PGothic(13, true));
    days_->setStyleSheet(QStringLiteral("color: rgb(40,48,64); background: transparent;"));

    // One placeholder row; Display sets the real count.
    grid_ = new PlanningGrid(1, kColumns, this);
    grid_->setObjectName(QStringLiteral("budgetGrid"));
    grid_->setAccessibleName(QStringLiteral("費目別の予算"));
    StyleSkinTable(grid_);
    grid_->setHorizontalHeaderLabels(
        {QStringLiteral("費目"), QStringLiteral("予算"), QStringLiteral("繰り越す"), QStringLiteral("繰越額"),
         QStringLiteral("使った額"), QStringLiteral("残り"), QStringLiteral("使った割合")});
    int width = 2 + 17;
    for (int c = 0; c < kColumns; ++c) {
        grid_->setColumnWidth(c, kColumnWidths[c]);
        width += kColumnWidths[c];
    }
    // 400 - 20 - 8 - 24 puts the buttons at y 348; the grid then runs from y 64 with a height of
    // 348 - 9 - 64 = 275.
    const int buttonTop = kHeight - 20 - 8 - kButtonHeight;
    grid_->setGeometry(kMargin, 64, width, buttonTop - 9 - 64);
    // Tab leaves the table for the buttons; the arrows move within it.
    grid_->setTabKeyNavigation(false);
    // AnyKeyPressed lets typing start an edit without double-clicking first.
    grid_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
    delegate_ = new PlanningCellDelegate(grid_);
    // Only 予算 cells are taken. The refusal message is captured by value because ReopenAfterClose
    // runs the callback after this lambda has returned.
    delegate_->accept = [this](const QModelIndex& index, const QString& text) {
        if (index.column() != kBudget) return;
        QString why;
        if (!SetBudgetText(index.row(), text, &why))
            grid_->ReopenAfterClose(index, [this, why] { AppDialogs().Error(this, why); });
    };
    grid_->setItemDelegate(delegate_);
    // Enter steps down the budget column, the editor open on the next budget.
    grid_->stepNext = [this] {
        const int next = grid_->currentRow() + 1;
        if (next >= static_cast<int>(table_.rows.size())) return;
        grid_->setCurrentCell(next, kBudget);
        grid_->editItem(grid_->item(next, kBudget));
    };
    // itemChanged also fires for every setItem that Display makes; CarryChanged filters these out.
    connect(grid_, &QTableWidget::itemChanged, this, &Tbudgetform::CarryChanged);

    prev_ = new QPushButton(QStringLiteral("前月"), this);
    next_ = new QPushButton(QStringLiteral("翌月"), this);
    close_ = new QPushButton(QStringLiteral("閉じる"), this);
    prev_->setGeometry(kMargin, buttonTop, 60, kButtonHeight);
    next_->setGeometry(kMargin + 60 + 6, buttonTop, 60, kButtonHeight);
    // The close button's right edge lines up with the grid's: 28 + 584 - 72 = 540.
    close_->setGeometry(kMargin + width - 72, buttonTop, 72, kButtonHeight);
    // As in the month summary, 閉じる is the button Enter presses when the table does not take it.
    close_->setDefault(true);
    setTabOrder(grid_, prev_);
    setTabOrder(prev_, next_);
    setTabOrder(next_, close_);
    connect(prev_, &QPushButton::clicked, this, &Tbudgetform::PrevClick);
    connect(next_, &QPushButton::clicked, this, &Tbudgetform::NextClick);
    connect(close_, &QPushButton::clicked, this, &Tbudgetform::reject);
}

QTableWidget* Tbudgetform::grid() const { return grid_; }

// When Load fails, the dialog is never shown and Rejected is returned.
int Tbudgetform::Execute(Date reference) {
    if (!Load(reference)) return QDialog::Rejected;
    grid_->setCurrentCell(0, kBudget);
    grid_->setFocus();
    return exec();
}

// book_ and saved_ start out equal, so any later difference between them means an edit. The
// warnings come only after Calculate succeeds; when a month file fails, only that failure is
// reported.
bool Tbudgetform::Load(Date reference) {
    BudgetRead read = ReadBudgets(file_);
    book_ = read.book;
    saved_ = read.book;
    damaged_ = read.Damaged();
    if (!Calculate(reference)) return false;
    if (read.error) {
        AppDialogs().Tell(this, QStringLiteral("予算"),
                          FileErrorText(*read.error) + QStringLiteral("\n予算なしで開きます。"),
                          Dialogs::Icon::Warning);
    } else if (read.damagedLines) {
        AppDialogs().Tell(this, QStringLiteral("予算"),
                          QStringLiteral("予算ファイル %1 に読めない行がありました。読めた分で開きます。")
                              .arg(QString::fromStdString(file_.string())),
                          Dialogs::Icon::Warning);
    }
    return true;
}

// A missing category list counts as empty. On error, reference_ and table_ are left untouched, so
// a failed month step keeps the current month on screen.
bool Tbudgetform::Calculate(Date reference) {
    static const CategoryList kNoCategories;
    const CategoryList& categories = sources_.categories ? *sources_.categories : kNoCategories;
    BudgetTable t = MakeBudgetTable(sources_.dataDir, reference, sources_.closingDay, sources_.sime15before,
                                    categories, book_, today_, kept_);
    if (t.error) {
        AppDialogs().FileFailure(this, *t.error);
        return false;
    }
    reference_ = reference;
    table_ = std::move(t);
    Display();
    return true;
}

// Rows are the n categories, then one total row, or two when only some categories have a budget;
// for example, 5 categories with a partial total give 7 rows.
void Tbudgetform::Display() {
    const AccountingPeriod& p = table_.period;
    auto ja = [](Date d) { return QStringLiteral("%1年%2月%3日").arg(Year(d)).arg(Month(d)).arg(Day(d)); };
    SetTitle(
        QStringLiteral("予算   %1月度   %2～%3").arg(Month(p.namingDate)).arg(ja(p.firstDay), ja(p.lastDay)));

    filling_ = true;
    const int n = static_cast<int>(table_.rows.size());
    const BudgetTotal total = TotalOf(table_);
    grid_->setRowCount(n + (total.partial ? 2 : 1));
    for (int r = 0; r < n; ++r) FillCategoryRow(r, table_.rows[r]);
    const bool budgeted = std::any_of(table_.rows.begin(), table_.rows.end(),
                                      [](const BudgetRow& row) { return row.budget.has_value(); });
    // Too large to add up: every figure of the row says so.
    auto figure = [&](std::optional<Money> v) { return total.overflow ? std::nullopt : v; };
    const QString label = total.partial ? QStringLiteral("予算のある費目の計") : QStringLiteral("合計");
    // budgeted is false when no category has a budget; the total row then leaves 予算 and 残り blank
    // and shows no bar.
    FillTotalRow(n, label, budgeted, figure(total.budget), figure(total.used), figure(total.remaining));
    // With budgets on some categories only, the whole month's spending too, named so that the two figures of
    // spending are never taken for one another.
    if (total.partial)
        FillTotalRow(n + 1, QStringLiteral("支出の合計"), false, std::nullopt, total.spending, {});
    filling_ = false;

    QString days;
    // With no days left the label is cleared; the per-day figure is appended only when
    // PerDayAmount yields one.
    if (table_.daysLeft > 0) {
        days = QStringLiteral("残り %1日").arg(table_.daysLeft);
        if (const auto perDay = PerDayAmount(table_)) {
            days += QStringLiteral("   1日あたり ¥") + FromUtf8(FormatGrouped0(*perDay));
        }
    }
    days_->setText(days);
}

void Tbudgetform::FillCategoryRow(int r, const BudgetRow& row) {
    auto* name = Cell(FromCp932(row.category));
    // The picture is used only when position lies in [0, kBuiltinPictures) and that built-in image
    // exists.
    if (sources_.pictures && row.position >= 0 && row.position < kBuiltinPictures &&
        !sources_.pictures->Builtin(row.position).isNull()) {
        // The one kept pixmap per picture: a new image at each opening would fill Qt's pixmap cache.
        name->setData(Qt::DecorationRole, sources_.pictures->DrawnPixmap(row.position));
    }
    // Shown as money, while Qt::UserRole keeps the plain form for the editor; with no budget, both
    // are empty. This is the only editable column.
    auto* budget = Cell(row.budget ? MoneyText(row.budget) : QString(), Qt::AlignRight);
    budget->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
    budget->setData(Qt::UserRole,
                    row.budget ? QString::fromStdString(PlainAmountText(*row.budget)) : QString());

    auto* carry = Cell(QString());
    // Checkable but not editable; a click emits itemChanged, which CarryChanged turns into
    // SetCarry. The box is checked whenever the book has a carry month for the category.
    carry->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    carry->setCheckState(book_.CarryFrom(row.category) ? Qt::Checked : Qt::Unchecked);
    carry->setTextAlignment(Qt::AlignCenter);

    // What carried in: blank when nothing carries into this month.
    QTableWidgetItem* carried = row.carryOverflow ? MoneyCell(std::nullopt)
                                : row.carried     ? MoneyCell(row.carried)
                                                  : Cell(QString());
    // 残り is shown only for a budgeted category.
    const std::optional<Money> left = Remaining(row);
    QTableWidgetItem* leftItem = row.budget ? MoneyCell(left) : Cell(QString());
    const std::optional<Money> monthBudget = MonthBudget(row);
    // The bar measures use against MonthBudget(row), not against the standing budget alone. An
    // overflowed use shows "---" and no bar.
    QTableWidgetItem* bar = row.usedOverflow ? Cell(QString()) : BarCell(row.used, monthBudget);
    QTableWidgetItem* const items[kColumns] = {
        name,
        budget,
        carry,
        carried,
        MoneyCell(row.usedOverflow ? std::nullopt : std::optional(row.used)),
        leftItem,
        bar};
    SetRowItems(r, items, false);
}

void Tbudgetform::FillTotalRow(int r, const QString& label, bool budgeted, std::optional<Money> budget,
                               std::optional<Money> used, std::optional<Money> left) {
    // A bar needs budgeted and both figures present, so an overflowed total gets none.
    QTableWidgetItem* bar = budgeted && used && budget ? BarCell(*used, budget) : Cell(QString());
    QTableWidgetItem* const items[kColumns] = {Cell(label),
                                               budgeted ? MoneyCell(budget) : Cell(QString()),
                                               Cell(QString()),
                                               Cell(QString()),
                                               MoneyCell(used),
                                               budgeted ? MoneyCell(left) : Cell(QString()),
                                               bar};
    SetRowItems(r, items, true);
}

// setItem hands each item to the grid and deletes any item it replaces. Total rows are drawn bold
// on a light background.
void Tbudgetform::SetRowItems(int r, QTableWidgetItem* const (&items)[kColumns], bool total) {
    for (int c = 0; c < kColumns; ++c) {
        if (total) {
            QFont f = font();
            f.setBold(true);
            items[c]->setFont(f);
            items[c]->setBackground(QColor(244, 246, 250));
        }
        grid_->setItem(r, c, items[c]);
    }
}

// The row check keeps the total rows out. Blank text clears the budget; text that cannot be
// encoded or parsed, or that is negative, is refused. For example, " 30000 " sets 30000, "0" is
// accepted and "-5" is refused.
bool Tbudgetform::SetBudgetText(int row, const QString& typed, QString* why) {
    if (row < 0 || row >= static_cast<int>(table_.rows.size())) return false;
    const QString text = typed.trimmed();
    std::optional<Money> amount;
    if (!text.isEmpty()) {
        const auto bytes = ToCp932(text);
        if (bytes) amount = ParseAmount(*bytes);
        if (!amount || *amount < 0) {
            if (why)
                *why = QStringLiteral(
                    "予算は 0 以上の金額を半角の数字で入れてください（例: 30000、1500.5）。\n"
                    "桁区切りのカンマや ¥ の記号は付けません。空欄にすると予算なしになります。");
            return false;
        }
    }
    // ApplyBudgets recomputes table_ from the book in place, without reading the month files
    // again.
    book_.Set(table_.rows[row].category, amount);
    ApplyBudgets(table_, book_);
    Display();
    return true;
}

// Turning carry on takes the month the saved file already had for this category, or else today's
// accounting month; turning it off clears the month.
void Tbudgetform::SetCarry(int row, bool on) {
    if (row < 0 || row >= static_cast<int>(table_.rows.size())) return;
    const std::string& category = table_.rows[row].category;
    std::optional<int> from;
    // Switched off and on again in one sitting, it keeps the month it carried from.
    if (on)
        from = saved_.CarryFrom(category).value_or(
            AccountingMonthKey(today_, sources_.closingDay, sources_.sime15before));
    book_.SetCarry(category, from);
    ApplyBudgets(table_, book_);
    Display();
}

// Calling SetCarry directly would have Display replace, and so delete, this item while its own
// signal is still running; row and on are copied because the item does not survive.
void Tbudgetform::CarryChanged(QTableWidgetItem* item) {
    if (filling_ || item->column() != kCarry) return;
    const int row = item->row();
    const bool on = item->checkState() == Qt::Checked;
    // Filled again after the item's own signal has returned.
    QMetaObject::invokeMethod(
        this, [this, row, on] { SetCarry(row, on); }, Qt::QueuedConnection);
}

// CommitEdit comes first so an open budget edit is applied to book_ before the month changes; a
// failed Calculate leaves the current month in place.
void Tbudgetform::PrevClick() {
    grid_->CommitEdit();
    Calculate(AddMonthsClamped(reference_, -1));
}

void Tbudgetform::NextClick() {
    grid_->CommitEdit();
    Calculate(AddMonthsClamped(reference_, 1));
}

// If declined over a damaged file, the window closes without writing. If the write fails, the
// window stays open with the error. On success, saved_ becomes book_ and the file no longer counts
// as damaged.
void Tbudgetform::reject() {
    grid_->CommitEdit();
    if (book_ != saved_) {
        // A damaged file is replaced only when the user says so; declining leaves it and drops the edits.
        if (damaged_ &&
            !AppDialogs().AskYesNo(
                this, QStringLiteral("予算"),
                QStringLiteral("予算ファイル %1 には読めなかった部分があります。\n今の予算で置き換えますか？")
                    .arg(QString::fromStdString(file_.string())))) {
            QDialog::reject();
            return;
        }
        if (auto err = WriteBudgets(file_, book_)) {
            AppDialogs().FileFailure(this, *err);
            return;
        }
        saved_ = book_;
        damaged_ = false;
    }
    QDialog::reject();
}
