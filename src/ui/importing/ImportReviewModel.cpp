#include "ui/importing/ImportReviewModel.h"

#include <QBrush>
#include <QColor>

#include "core/Cp932.h"
#include "importing/StatementValues.h"
#include "ui/common/TextCodec.h"
#include "ui/importing/ImportTexts.h"

namespace {

const char* const kHeadings[] = {"取り込む", "日付", "費目", "摘要", "金額", "メモ", "状態"};

QString DateText(const ReviewRow& r) {
    if (!r.line.date) return {};
    const Date d = *r.line.date;
    return QStringLiteral("%1/%2/%3")
        .arg(Year(d))
        .arg(Month(d), 2, 10, QLatin1Char('0'))
        .arg(Day(d), 2, 10, QLatin1Char('0'));
}

QString AmountText(const ReviewRow& r, const CategoryList& categories) {
    if (!r.line.outflow) return {};
    const std::optional<std::string> name = Utf8ToCp932(r.category);
    const CategoryKind kind = name ? categories.KindOf(*name) : CategoryKind::None;
    if (kind == CategoryKind::None) {
        // Without a category the sign is not settled yet: say which way the money went.
        const Money v = *r.line.outflow;
        return QString::fromUtf8(v < 0 ? "入金 " : "出金 ") + FromUtf8(FormatGroupedExact(v));
    }
    // Every decimal the month file will hold, so that what is shown is what is stored.
    const Money stored = StoredAmount(*r.line.outflow, kind);
    return (stored < 0 ? QStringLiteral("-") : QString()) + FromUtf8(FormatGroupedExact(stored));
}

}  // namespace

ImportReviewModel::ImportReviewModel(std::vector<ReviewRow> rows, const CategoryList& categories,
                                     QObject* parent)
    : QAbstractTableModel(parent), rows_(std::move(rows)), states_(rows_.size()), categories_(categories) {
    for (int i = 0; i < static_cast<int>(rows_.size()); ++i) states_[i] = RowStateText(rows_[i], categories_);
}

int ImportReviewModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ImportReviewModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

QVariant ImportReviewModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const ReviewRow& r = rows_[index.row()];
    const int col = index.column();
    if (role == Qt::CheckStateRole && col == kCheck) return r.checked ? Qt::Checked : Qt::Unchecked;
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        switch (col) {
            case kDate:
                return DateText(r);
            case kCategory:
                return FromUtf8(r.category);
            case kDescription:
                return FromUtf8(r.line.description);
            case kAmount:
                return AmountText(r, categories_);
            case kMemo:
                return FromUtf8(r.line.memo);
            case kState:
                return states_[index.row()];
            default:
                return {};
        }
    }
    if (role == Qt::TextAlignmentRole && col == kAmount) return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role == Qt::ForegroundRole && col == kState) {
        return QBrush(r.duplicate && BlockingProblem(r, categories_) == ImportProblem::None
                          ? QColor(176, 112, 0)
                          : QColor(192, 0, 0));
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
    if (col == kCheck && BlockingProblem(rows_[index.row()], categories_) == ImportProblem::None)
        f |= Qt::ItemIsUserCheckable;
    if (col == kCategory || col == kDescription || col == kMemo) f |= Qt::ItemIsEditable;
    return f;
}

bool ImportReviewModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid()) return false;
    ReviewRow& r = rows_[index.row()];
    const int col = index.column();
    if (col == kCheck && role == Qt::CheckStateRole) {
        const bool want = value.toInt() == Qt::Checked;
        if (want && BlockingProblem(r, categories_) != ImportProblem::None) return false;
        r.checked = want;
        emit dataChanged(index, index);
        emit CheckedChanged();
        return true;
    }
    if (role != Qt::EditRole) return false;
    // One line of text: the page keeps neither CR nor LF.
    QString text = value.toString();
    text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    // An edit too is shown as it will be stored.
    const std::string utf8 = AsStored(text.toStdString());
    const bool wasBlocked = BlockingProblem(r, categories_) != ImportProblem::None;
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
    const bool blocked = BlockingProblem(r, categories_) != ImportProblem::None;
    // A row the user has just made importable is meant to go in; one that became blocked cannot.
    if (blocked)
        r.checked = false;
    else if (wasBlocked && !r.duplicate)
        r.checked = true;
    Restate(index.row());
    emit CheckedChanged();
    return true;
}

void ImportReviewModel::Restate(int row) {
    states_[row] = RowStateText(rows_[row], categories_);
    emit dataChanged(this->index(row, 0), this->index(row, kColumns - 1));
}

int ImportReviewModel::CheckedCount() const {
    int n = 0;
    for (const ReviewRow& r : rows_) n += r.checked ? 1 : 0;
    return n;
}
