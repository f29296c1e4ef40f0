/*
 * Presents the statement rows as a Qt table model for the review grid, and keeps four per-row
 * caches in step with rows_: the blocking problem, the category kind, the category position and
 * the state text. SetRows fills all four at once. An edit through setData or SetCategory
 * recomputes the first three in Edit, then Restate refreshes the state text and emits dataChanged
 * for the whole row. data reads these caches, except the tooltip reason, which is built on demand.
 * Each path that changes the check marks or a row's content ends with CheckedChanged, so the form
 * can recount.
 */
#include "ui/importing/ImportReviewModel.h"

#include <QBrush>
#include <QColor>

#include "core/Cp932.h"
#include "ui/common/TextCodec.h"
#include "ui/importing/ImportTexts.h"

namespace {

// Indexed by section in headerData, so the order must match the Column enum: seven entries, kCheck
// to kState.
const char* const kHeadings[] = {"取り込む", "日付", "費目", "摘要", "金額", "メモ", "状態"};

// Empty when no amount was read. data already shows amountText in that case, so this check only
// guards other callers.
QString AmountText(const ReviewRow& r, CategoryKind kind) {
    if (!r.line.outflow) return {};
    if (kind == CategoryKind::None) {
        // Without a category the sign is not settled yet: say which way the money went.
        const Money v = *r.line.outflow;
        // Example: an outflow of -500 with no category shows "入金 " followed by the money text of
        // 500, because the sign alone is shown as a word.
        return (v < 0 ? QStringLiteral("入金 ") : QStringLiteral("出金 ")) + ImportMoneyText(v < 0 ? -v : v);
    }
    // Every decimal the month file will hold, so that what is shown is what is stored.
    return ImportMoneyText(StoredAmount(*r.line.outflow, kind));
}

// Categories are kept as UTF-8 here but the list is looked up by CP932. A name that will not
// convert gets CategoryKind::None.
CategoryKind KindOf(const ReviewRow& r, const CategoryList& categories) {
    const std::optional<std::string> name = Utf8ToCp932(r.category);
    return name ? categories.KindOf(*name) : CategoryKind::None;
}

// -1 when the name will not convert or is empty; otherwise whatever IndexOf returns. data draws a
// picture only for positions of 0 or more.
int PositionOf(const ReviewRow& r, const CategoryList& categories) {
    const std::optional<std::string> name = Utf8ToCp932(r.category);
    return name && !name->empty() ? categories.IndexOf(*name) : -1;
}

// Backs kNeedsCategoryRole: true for the two category problems only, not for unreadable dates or
// amounts or unstorable characters.
bool NeedsCategory(ImportProblem p) {
    return p == ImportProblem::NoCategory || p == ImportProblem::UnknownCategory;
}

}  // namespace

ImportReviewModel::ImportReviewModel(std::vector<ReviewRow> rows, const CategoryList& categories,
                                     QObject* parent)
    : QAbstractTableModel(parent), categories_(categories) {
    // Going through SetRows lets construction and a later re-reading fill the caches the same way.
    SetRows(std::move(rows));
}

void ImportReviewModel::SetRows(std::vector<ReviewRow> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    // Sizes every cache to the rows before the loop indexes them by row.
    problems_.assign(rows_.size(), ImportProblem::None);
    kinds_.assign(rows_.size(), CategoryKind::None);
    states_.assign(rows_.size(), QString());
    positions_.assign(rows_.size(), -1);
    for (int i = 0; i < static_cast<int>(rows_.size()); ++i) {
        problems_[i] = BlockingProblem(rows_[i], categories_);
        kinds_[i] = KindOf(rows_[i], categories_);
        positions_[i] = PositionOf(rows_[i], categories_);
        states_[i] = RowStateText(rows_[i], categories_);
    }
    // The reset ends before CheckedChanged, so a listener that recounts sees the new rows.
    endResetModel();
    emit CheckedChanged();
}

int ImportReviewModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ImportReviewModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

QVariant ImportReviewModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const int row = index.row();
    const ReviewRow& r = rows_[row];
    const int col = index.column();
    // A row that cannot go in shows no check box to tick.
    if (role == Qt::CheckStateRole && col == kCheck && (r.checked || problems_[row] == ImportProblem::None))
        return r.checked ? Qt::Checked : Qt::Unchecked;
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        switch (col) {
            case kDate:
                // An unreadable date falls back to the text the statement held.
                return r.line.date ? ImportDayText(*r.line.date) : FromUtf8(r.line.dateText);
            case kCategory:
                return FromUtf8(r.category);
            case kDescription:
                return FromUtf8(r.line.description);
            case kAmount:
                return r.line.outflow ? AmountText(r, kinds_[row]) : FromUtf8(r.line.amountText);
            case kMemo:
                return FromUtf8(r.line.memo);
            case kState:
                return states_[row];
            default:
                return {};
        }
    }
    if (role == Qt::ToolTipRole && (col == kCheck || col == kState)) {
        const QString reason = Reason(row);
        return reason.isEmpty() ? QVariant() : QVariant(reason);
    }
    // kCheck sorts by source row, which gives statement order. Columns without a case sort by
    // their display text.
    if (role == kSortRole) {
        switch (col) {
            case kDate:
                // A row whose date was not read sorts as 0, ahead of every dated row in ascending
                // order.
                return r.line.date ? YmdNumber(*r.line.date) : 0;
            case kAmount:
                // Money out first as the ledger keeps it: a payment above a refund of the same size.
                return static_cast<qlonglong>(r.line.outflow
                                                  ? (kinds_[row] == CategoryKind::None
                                                         ? *r.line.outflow
                                                         : StoredAmount(*r.line.outflow, kinds_[row]))
                                                  : 0);
            case kCheck:
                return row;
            default:
                return data(index, Qt::DisplayRole);
        }
    }
    // Pictures appear only after ShowPictures has supplied them, and only for a category found in
    // the list.
    if (role == Qt::DecorationRole && col == kCategory && pictures_ && positions_[row] >= 0) {
        const QPixmap drawn = pictures_->DrawnPixmap(positions_[row]);
        return drawn.isNull() ? QVariant() : QVariant(drawn);
    }
    if (role == kNeedsCategoryRole) return NeedsCategory(problems_[row]);
    if (role == Qt::TextAlignmentRole && col == kAmount) return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role == Qt::ForegroundRole && col == kState) {
        // Amber marks a duplicate that is otherwise importable; red marks any other state text.
        return QBrush(r.duplicate && problems_[row] == ImportProblem::None ? QColor(176, 112, 0)
                                                                           : QColor(192, 0, 0));
    }
    // Red for an amount that will be stored negative. Without a category the sign is not known
    // yet, so no colour is applied.
    if (role == Qt::ForegroundRole && col == kAmount && r.line.outflow && kinds_[row] != CategoryKind::None &&
        StoredAmount(*r.line.outflow, kinds_[row]) < 0) {
        return QBrush(QColor(192, 0, 0));
    }
    return {};
}

QVariant ImportReviewModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < kColumns) {
        return QString::fromUtf8(kHeadings[section]);
    }
    return QAbstractTableModel::headerData(section, o, role);
}

Qt::ItemFlags ImportReviewModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const int col = index.column();
    // Matches setData, which refuses to tick a blocked row.
    if (col == kCheck && problems_[index.row()] == ImportProblem::None) f |= Qt::ItemIsUserCheckable;
    if (col == kCategory || col == kDescription || col == kMemo) f |= Qt::ItemIsEditable;
    return f;
}

bool ImportReviewModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid()) return false;
    const int row = index.row();
    const int col = index.column();
    if (col == kCheck && role == Qt::CheckStateRole) {
        // Unticking is always allowed; only ticking a blocked row is refused.
        const bool want = value.toInt() == Qt::Checked;
        if (want && problems_[row] != ImportProblem::None) return false;
        rows_[row].checked = want;
        emit dataChanged(index, index);
        emit CheckedChanged();
        return true;
    }
    // Edit refuses non-editable columns. On success Restate refreshes the state text and repaints
    // the row.
    if (role != Qt::EditRole || !Edit(row, col, value.toString())) return false;
    Restate(row);
    emit CheckedChanged();
    return true;
}

bool ImportReviewModel::Edit(int row, int col, const QString& value) {
    ReviewRow& r = rows_[row];
    // One line of text: the page keeps neither CR nor LF.
    QString text = value;
    text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    // An edit too is shown as it will be stored.
    const std::string utf8 = AsStored(text.toStdString());
    switch (col) {
        case kCategory:
            r.category = utf8;
            break;
        case kDescription:
            r.line.description = utf8;
            break;
        case kMemo:
            r.line.memo = utf8;
            break;
        default:
            return false;
    }
    // Example: a NoCategory row given a listed category becomes unblocked and is ticked unless it
    // is a possible duplicate. A duplicate stays as the user left it.
    const bool wasBlocked = problems_[row] != ImportProblem::None;
    problems_[row] = BlockingProblem(r, categories_);
    kinds_[row] = KindOf(r, categories_);
    positions_[row] = PositionOf(r, categories_);
    const bool blocked = problems_[row] != ImportProblem::None;
    // A row the user has just made importable is meant to go in; one that became blocked cannot.
    if (blocked)
        r.checked = false;
    else if (wasBlocked && !r.duplicate)
        r.checked = true;
    return true;
}

void ImportReviewModel::SetCategory(const std::vector<int>& rows, const QString& name) {
    bool any = false;
    for (int row : rows) {
        // Out-of-range rows are skipped rather than rejecting the whole batch. CheckedChanged is
        // emitted once, after the loop.
        if (row < 0 || row >= static_cast<int>(rows_.size()) || !Edit(row, kCategory, name)) continue;
        Restate(row);
        any = true;
    }
    if (any) emit CheckedChanged();
}

void ImportReviewModel::ToggleChecked(const std::vector<int>& rows) {
    if (rows.empty()) return;
    // The first row sets the direction: if it is checked now, every listed row is unchecked.
    const bool want = !rows_[rows.front()].checked;
    bool any = false;
    for (int row : rows) {
        if (row < 0 || row >= static_cast<int>(rows_.size())) continue;
        // Blocked rows are never ticked by a toggle, but they can be unticked.
        if (want && problems_[row] != ImportProblem::None) continue;
        if (rows_[row].checked == want) continue;
        rows_[row].checked = want;
        emit dataChanged(index(row, kCheck), index(row, kCheck));
        any = true;
    }
    if (any) emit CheckedChanged();
}

void ImportReviewModel::ShowPictures(const CategoryPictures* pictures) {
    pictures_ = pictures;
    // Only the category column carries pictures, so only it is repainted.
    if (!rows_.empty()) emit dataChanged(index(0, kCategory), index(rowCount() - 1, kCategory));
}

void ImportReviewModel::Restate(int row) {
    states_[row] = RowStateText(rows_[row], categories_);
    // The whole row is repainted because a new category can change the check box, the amount text
    // and colour, and the state.
    emit dataChanged(this->index(row, 0), this->index(row, kColumns - 1));
}

int ImportReviewModel::CheckedCount() const {
    int n = 0;
    for (const ReviewRow& r : rows_) n += r.checked ? 1 : 0;
    return n;
}

ImportTotals ImportReviewModel::CheckedTotals() const {
    ImportTotals totals;
    for (size_t i = 0; i < rows_.size(); ++i) {
        // Rows with no amount add nothing. The kind decides which side of the totals Add puts the
        // amount on.
        if (rows_[i].checked && rows_[i].line.outflow) totals.Add(*rows_[i].line.outflow, kinds_[i]);
    }
    return totals;
}

QString ImportReviewModel::Reason(int row) const {
    // Out-of-range rows get no reason instead of failing.
    if (row < 0 || row >= static_cast<int>(rows_.size())) return {};
    return RowReasonText(rows_[row], categories_);
}
