/*
 * Edits the list of fixed-cost templates in a table. Execute reads the file into both list_ and
 * saved_, Display builds one row per template with FillRow, and exec runs the window; the result
 * says whether the file was written. Every cell edit goes through the delegate's accept into
 * SetCellText, which checks the text on a copy of the template, stores it and refills only that
 * row. AddClick and DeleteClick change list_ and redisplay, each committing any open edit first.
 * reject compares list_ with saved_, asks whether to save, drops incomplete rows once the user
 * agrees, and writes.
 */
#include "ui/planning/Tfixedcostform.h"

#include "core/Amount.h"
#include "ui/common/Dialogs.h"
#include "ui/common/TextCodec.h"
#include "ui/common/UiText.h"
#include "ui/planning/PlanningGrid.h"
#include "ui/planning/PlanningTable.h"

#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>

namespace {

// These add up to 662; with 19 added, the grid is 681 pixels wide.
constexpr int kColumnWidths[Tfixedcostform::kColumns] = {90, 124, 80, 104, 46, 78, 70, 70};
constexpr int kMargin = 28;  // from the window's edge to the controls, inside the skin's panel
constexpr int kButtonHeight = 24;

// Handed back in why when a 金額 text does not parse; negative amounts are accepted.
const QString kAmountAccepted = QStringLiteral(
    "金額は半角の数字で入れてください（例: 80000、1500.5、-3000）。\n桁区切りのカンマや ¥ "
    "の記号は付けません。");
// Handed back in why for a 開始 or 終了 that does not parse, or for an end before the start.
const QString kMonthAccepted = QStringLiteral(
    "開始と終了は 2024/4 や 2024年4月 のように年と月で入れてください（1900年から）。\n"
    "終了は開始より前にはできません。終了を空欄にすると終わりなしになります。");

// A year of 0 means the month is unset and gives an empty text; the month is zero-padded, so
// (2024, 4) becomes "2024/04".
QString MonthText(int year, int month) {
    if (!year) return QString();
    return QStringLiteral("%1/%2").arg(year).arg(month, 2, 10, QLatin1Char('0'));
}

// "2024/4", "2024/04", "2024-4", "202404" into year and month.
bool ParseMonthText(const QString& text, int& year, int& month) {
    // A four-digit year, an optional "/", "-" or 年, a one- or two-digit month and an optional 月,
    // with spaces allowed around each. "2024年4月" gives 2024 and 4. year and month are written
    // before the range check, so they are changed even when false is returned.
    static const QRegularExpression re(
        QStringLiteral("^\\s*(\\d{4})\\s*[/\\-年]?\\s*(\\d{1,2})\\s*月?\\s*$"));
    const auto m = re.match(text);
    if (!m.hasMatch()) return false;
    year = m.captured(1).toInt();
    month = m.captured(2).toInt();
    return year >= 1900 && month >= 1 && month <= 12;
}

// The order matters to SetCellText: index i stands for day i + 1, and index 31 ("末日") stands for
// the last day.
QStringList DayChoices() {
    QStringList out;
    for (int d = 1; d <= 31; ++d) out << QString::number(d);
    out << QStringLiteral("末日");
    return out;
}

// Index 0 is 毎月 and index m is CycleText(m), so a choice's index is its yearlyMonth.
QStringList CycleChoices() {
    QStringList out{QStringLiteral("毎月")};
    for (int m = 1; m <= 12; ++m) out << Tfixedcostform::CycleText(m);
    return out;
}

}  // namespace

// These texts match the pick-list entries, so a shown value maps back through indexOf.
QString Tfixedcostform::DayText(int day) {
    return day == FixedCost::kLastDay ? QStringLiteral("末日") : QString::number(day);
}

QString Tfixedcostform::CycleText(int yearlyMonth) {
    return yearlyMonth ? QStringLiteral("毎年%1月").arg(yearlyMonth) : QStringLiteral("毎月");
}

// categories_ is a reference, so the caller's list must outlive the window; today_ supplies the
// defaults for added rows.
Tfixedcostform::Tfixedcostform(const CategoryList& categories, const std::filesystem::path& userDir,
                               Date today, QWidget* parent)
    : SkinnedDialog(parent, kWidth, kHeight, QStringLiteral("固定費")),
      categories_(categories),
      file_(FixedCostFilePath(userDir)),
      today_(today) {
    setFont(PGothic(12));
    TitleLabel()->setGeometry(30, 0, kWidth - 46, 33);

    grid_ = new PlanningGrid(0, kColumns, this);
    grid_->setObjectName(QStringLiteral("fixedCostGrid"));
    grid_->setAccessibleName(QStringLiteral("固定費の一覧"));
    StyleSkinTable(grid_);
    grid_->setHorizontalHeaderLabels({QStringLiteral("費目"), QStringLiteral("摘要"), QStringLiteral("金額"),
                                      QStringLiteral("メモ"), QStringLiteral("日"), QStringLiteral("周期"),
                                      QStringLiteral("開始"), QStringLiteral("終了")});
    int width = 2 + 17;
    for (int c = 0; c < kColumns; ++c) {
        grid_->setColumnWidth(c, kColumnWidths[c]);
        width += kColumnWidths[c];
    }
    // 360 - 20 - 8 - 24 puts the buttons at y 308, and the grid height is 308 - 9 - 44 = 255.
    const int buttonTop = kHeight - 20 - 8 - kButtonHeight;
    grid_->setGeometry(kMargin, 44, width, buttonTop - 9 - 44);
    // Tab leaves the table for the buttons; the arrows and Enter move within it.
    grid_->setTabKeyNavigation(false);
    grid_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    delegate_ = new PlanningCellDelegate(grid_);
    // Every column goes to SetCellText. A refusal without a message, such as a 日 text outside the
    // choices, reopens the editor silently.
    delegate_->accept = [this](const QModelIndex& index, const QString& text) {
        QString why;
        if (!SetCellText(index.row(), index.column(), text, &why))
            grid_->ReopenAfterClose(index, [this, why] {
                if (!why.isEmpty()) AppDialogs().Error(this, why);
            });
    };
    grid_->setItemDelegate(delegate_);
    grid_->stepNext = [this] { StepNext(); };
    grid_->insertRow = [this] { AddClick(); };

    add_ = new QPushButton(QStringLiteral("追加"), this);
    delete_ = new QPushButton(QStringLiteral("削除"), this);
    close_ = new QPushButton(QStringLiteral("閉じる"), this);
    add_->setGeometry(kMargin, buttonTop, 60, kButtonHeight);
    delete_->setGeometry(kMargin + 60 + 6, buttonTop, 60, kButtonHeight);
    close_->setGeometry(kMargin + width - 72, buttonTop, 72, kButtonHeight);
    // As in the month summary, 閉じる is the button Enter presses when the table does not take it.
    close_->setDefault(true);
    setTabOrder(grid_, add_);
    setTabOrder(add_, delete_);
    setTabOrder(delete_, close_);
    connect(add_, &QPushButton::clicked, this, &Tfixedcostform::AddClick);
    connect(delete_, &QPushButton::clicked, this, &Tfixedcostform::DeleteClick);
    connect(close_, &QPushButton::clicked, this, &Tfixedcostform::reject);
}

// wrote_ is reset on each call. After a read error the window opens with whatever read.list holds,
// and the cursor is placed only when there is a row.
bool Tfixedcostform::Execute() {
    FixedCostRead read = ReadFixedCosts(file_);
    list_ = read.list;
    saved_ = read.list;
    damaged_ = read.Damaged();
    wrote_ = false;
    Display();
    if (read.error) {
        AppDialogs().Tell(this, QStringLiteral("固定費"), FileErrorText(*read.error), Dialogs::Icon::Warning);
    } else if (read.damagedLines) {
        AppDialogs().Tell(this, QStringLiteral("固定費"),
                          QStringLiteral("固定費ファイル %1 に読めない行がありました。読めた分で開きます。")
                              .arg(QString::fromStdString(file_.string())),
                          Dialogs::Icon::Warning);
    }
    if (!list_.empty()) grid_->setCurrentCell(0, kCategory);
    grid_->setFocus();
    exec();
    return wrote_;
}

QTableWidget* Tfixedcostform::grid() const { return grid_; }

void Tfixedcostform::Display() {
    grid_->setRowCount(static_cast<int>(list_.size()));
    for (int r = 0; r < static_cast<int>(list_.size()); ++r) FillRow(r);
}

// The amount is stored as text: text that parses is shown as money, and anything else is shown as
// stored. Qt::UserRole always holds the stored text for the editor.
void Tfixedcostform::FillRow(int r) {
    const FixedCost& c = list_[r];
    // The amount as the main window writes money; its editor opens on the text as stored.
    const std::optional<Money> amount = ParseAmount(c.amount);
    const QString texts[kColumns] = {FromCp932(c.category),
                                     FromCp932(c.description),
                                     amount ? MoneyText(amount) : FromCp932(c.amount),
                                     FromCp932(c.memo),
                                     DayText(c.day),
                                     CycleText(c.yearlyMonth),
                                     MonthText(c.startYear, c.startMonth),
                                     MonthText(c.endYear, c.endMonth)};
    for (int col = 0; col < kColumns; ++col) {
        auto* item = new QTableWidgetItem(texts[col]);
        if (col == kAmount || col == kDay) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (col == kAmount) {
            item->setData(Qt::UserRole, FromCp932(c.amount));
            if (amount && *amount < 0) item->setForeground(QColor(220, 0, 0));
        }
        if (col == kCategory) {
            QStringList names;
            for (const std::string& n : categories_.Names()) names << FromCp932(n);
            item->setData(PlanningCellDelegate::kChoicesRole, names);
        }
        if (col == kDay) item->setData(PlanningCellDelegate::kChoicesRole, DayChoices());
        if (col == kCycle) item->setData(PlanningCellDelegate::kChoicesRole, CycleChoices());
        grid_->setItem(r, col, item);
    }
}

// The change is made on a copy c, so any refusal leaves list_ untouched. Line breaks become
// spaces, and text that cannot be encoded is refused for every column.
bool Tfixedcostform::SetCellText(int row, int column, const QString& typed, QString* why) {
    if (row < 0 || row >= static_cast<int>(list_.size())) return false;
    FixedCost c = list_[row];
    QString text = typed;
    text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    const auto bytes = ToCp932(text);
    if (!bytes) {
        if (why) *why = UnencodableTextMessage();
        return false;
    }
    auto refuse = [&](const QString& accepted) {
        if (why) *why = accepted;
        return false;
    };
    switch (column) {
        case kCategory:
            c.category = *bytes;
            break;
        case kDescription:
            c.description = *bytes;
            break;
        case kMemo:
            c.memo = *bytes;
            break;
        case kAmount:
            // Only the parse is checked here; the stored form is the text as typed.
            if (!ParseAmount(*bytes)) return refuse(kAmountAccepted);
            c.amount = *bytes;
            break;
        case kDay: {
            // Only an exact pick-list text is accepted; anything else is refused with no message.
            const int i = DayChoices().indexOf(text);
            if (i < 0) return false;
            c.day = i == 31 ? FixedCost::kLastDay : i + 1;
            break;
        }
        case kCycle: {
            const int i = CycleChoices().indexOf(text);
            if (i < 0) return false;
            c.yearlyMonth = i;
            break;
        }
        case kStart:
            if (!ParseMonthText(text, c.startYear, c.startMonth)) return refuse(kMonthAccepted);
            break;
        case kEnd:
            // Blank sets both fields to 0, meaning no end, which MonthText then shows as blank.
            if (text.trimmed().isEmpty()) {
                c.endYear = c.endMonth = 0;
            } else if (!ParseMonthText(text, c.endYear, c.endMonth)) {
                return refuse(kMonthAccepted);
            }
            break;
        default:
            return false;
    }
    // An end before the start is refused; the amount may still be missing while the row is being filled.
    if (c.endYear && c.endYear * 12 + c.endMonth < c.startYear * 12 + c.startMonth)
        return refuse(kMonthAccepted);
    // Only this row is rebuilt; FillRow replaces its items.
    list_[row] = std::move(c);
    FillRow(row);
    return true;
}

// The category is the first one that is not income, or it stays empty when there is none; the day
// and start month are taken from today_. The cursor lands on 摘要 of the new last row.
void Tfixedcostform::AddClick() {
    grid_->CommitEdit();
    FixedCost c;
    for (int p = 0; p < categories_.Count(); ++p) {
        if (!categories_.IsIncome(p)) {
            c.category = categories_.Name(p);
            break;
        }
    }
    c.day = static_cast<int>(Day(today_));
    c.startYear = Year(today_);
    c.startMonth = static_cast<int>(Month(today_));
    list_.push_back(c);
    Display();
    const int r = static_cast<int>(list_.size()) - 1;
    grid_->setCurrentCell(r, kDescription);
    grid_->scrollToItem(grid_->item(r, kDescription));
    grid_->setFocus();
}

// Deletes without asking. The cursor keeps its column and moves to the same index, or to the new
// last row; deleting index 4 of 5 leaves index 3 current.
void Tfixedcostform::DeleteClick() {
    grid_->CommitEdit();
    const int r = grid_->currentRow();
    if (r < 0 || r >= static_cast<int>(list_.size())) return;
    list_.erase(list_.begin() + r);
    Display();
    if (!list_.empty())
        grid_->setCurrentCell(std::min(r, static_cast<int>(list_.size()) - 1), grid_->currentColumn());
}

// On the last column of the last row, the cursor stays where it is.
void Tfixedcostform::StepNext() {
    // Enter moves along the row, then to the start of the next one.
    const int row = grid_->currentRow(), column = grid_->currentColumn() + 1;
    if (column < kColumns) {
        grid_->setCurrentCell(row, column);
    } else if (row + 1 < grid_->rowCount()) {
        grid_->setCurrentCell(row + 1, 0);
    }
}

void Tfixedcostform::reject() {
    grid_->CommitEdit();
    if (list_ == saved_) {
        QDialog::reject();
        return;
    }
    // Asked like the category editor asks; no leaves the file as it was, cancel goes back to the list.
    const QMessageBox::StandardButton answer = AppDialogs().Message(
        this, Dialogs::kConfirm, QStringLiteral("変更を保存しますか"),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, Dialogs::Icon::Question);
    if (answer == QMessageBox::No) {
        QDialog::reject();
        return;
    }
    // Cancel, or closing the question box, keeps the window open with the edits.
    if (answer != QMessageBox::Yes) return;
    // Rows failing IsValidFixedCost are dropped only once the user agrees; declining keeps the
    // window open.
    std::vector<FixedCost> keep;
    for (const FixedCost& c : list_)
        if (IsValidFixedCost(c)) keep.push_back(c);
    if (keep.size() != list_.size() &&
        !AppDialogs().AskYesNo(
            this, QStringLiteral("固定費"),
            QStringLiteral("費目か金額が入っていない行があります。\nその行を捨てて保存しますか？"))) {
        return;
    }
    // When only incomplete rows were added, keep equals saved_; nothing is written, wrote_ stays
    // false and the window closes.
    if (keep != saved_) {
        // A damaged file is replaced only when the user says so; declining leaves it and drops the edits.
        if (damaged_ &&
            !AppDialogs().AskYesNo(
                this, QStringLiteral("固定費"),
                QStringLiteral(
                    "固定費ファイル %1 には読めなかった部分があります。\n今の一覧で置き換えますか？")
                    .arg(QString::fromStdString(file_.string())))) {
            QDialog::reject();
            return;
        }
        if (auto err = WriteFixedCosts(file_, keep)) {
            AppDialogs().FileFailure(this, *err);
            return;
        }
        // list_ loses the dropped rows too, so it matches what was written.
        list_ = keep;
        saved_ = keep;
        damaged_ = false;
        wrote_ = true;
    }
    QDialog::reject();
}
