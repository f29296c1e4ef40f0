/*
 * Presents one day's page of entries to a Qt view as a four-column table, holding the page by
 * value and turning its CP932 bytes into the text shown and back. rowPictures_ runs parallel to
 * the page's rows, holding for each row the category index whose picture is drawn, or -1; reset,
 * insert and removal keep the two the same length. Edits arrive through setData, which emits
 * editRefused for text that will not encode or an amount that does not parse, and reports an
 * accepted edit with cellEdited and a copy of the page from before it.
 */
#include "ui/main/DayPageModel.h"

#include <QColor>
#include <QPixmap>

#include "core/Amount.h"
#include "ui/common/TextCodec.h"

namespace {
const char* const kHeadings[4] = {"費目", "摘要", "金額", "メモ"};
}

DayPageModel::DayPageModel(const CategoryList& categories, const CategoryPictures& pictures, QObject* parent)
    : QAbstractTableModel(parent),
      categories_(categories),
      categoryPictures_(pictures),
      rowPictures_(1, -1) {}

void DayPageModel::Reset(DayPage page) {
    beginResetModel();
    page_ = std::move(page);
    // Every row starts without a picture; pictures return only through ShowCategoryPicture or
    // ShowCategoryPictures.
    rowPictures_.assign(static_cast<size_t>(page_.RowCount()), -1);
    endResetModel();
}

void DayPageModel::AppendRow() { InsertRowBefore(page_.RowCount()); }

void DayPageModel::InsertRowBefore(int row) {
    beginInsertRows({}, row, row);
    page_.InsertRow(row);
    rowPictures_.insert(rowPictures_.begin() + row, -1);
    endInsertRows();
    RefreshAll();  // stripes follow row numbers
}

void DayPageModel::RemoveRowAt(int row) {
    // The page never drops below one row: removing the only row empties it instead.
    if (page_.RowCount() <= 1) {
        ClearRow(row);
        return;
    }
    beginRemoveRows({}, row, row);
    page_.RemoveRow(row);
    rowPictures_.erase(rowPictures_.begin() + row);
    endRemoveRows();
    RefreshAll();
}

void DayPageModel::ClearRow(int row) {
    page_.RowAt(row) = DayPage::Row{};
    rowPictures_[static_cast<size_t>(row)] = -1;
    emit dataChanged(index(row, 0), index(row, 3));
}

void DayPageModel::SetCellText(int row, int col, std::string text) {
    page_.SetCell(row, col, std::move(text));
    emit dataChanged(index(row, 0), index(row, 3));
}

void DayPageModel::ShowCategoryPicture(int row) {
    // The number stored is the category's index in the list, which also serves as its picture's
    // index.
    const int p = categories_.IndexOf(page_.Cell(row, DayPage::kCategory));
    int& pic = rowPictures_[static_cast<size_t>(row)];
    if (p < 0)
        pic = -1;  // a name no longer in the list loses its picture
    else if (p < kBuiltinPictures)
        pic = p;
    else
        pic = categoryPictures_.PictureOf(p) ? p : -1;
    emit dataChanged(index(row, 0), index(row, 3));
}

void DayPageModel::ShowCategoryPictures() {
    for (int r = 0; r < page_.RowCount(); ++r) ShowCategoryPicture(r);
}

void DayPageModel::ClearPictures() {
    std::fill(rowPictures_.begin(), rowPictures_.end(), -1);
    // Every row is redrawn, since any of them may have lost a picture.
    RefreshAll();
}

bool DayPageModel::IsIncomeRow(int row) const {
    const int p = categories_.IndexOf(page_.Cell(row, DayPage::kCategory));
    return p >= 0 && categories_.IsIncome(p);
}

void DayPageModel::RefreshAll() {
    // An empty page would give an invalid range, so nothing is emitted.
    if (page_.RowCount() > 0) emit dataChanged(index(0, 0), index(page_.RowCount() - 1, 3));
}

int DayPageModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : page_.RowCount();
}
int DayPageModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 4; }

QVariant DayPageModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const int r = index.row(), c = index.column();
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return FromCp932(page_.Cell(r, c));
        case Qt::BackgroundRole:
            // Grid row numbers start at 1 below the heading, so model row 0 is the first odd row.
            if (IsIncomeRow(r)) return QColor(116, 168, 240);
            return (r % 2 == 0) ? QColor(241, 244, 249) : QColor(Qt::white);
        case Qt::ForegroundRole:
            return IsIncomeRow(r) ? QColor(Qt::white) : QColor(Qt::black);
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(Qt::AlignVCenter |
                                       (c == DayPage::kAmount ? Qt::AlignRight : Qt::AlignLeft));
        case Qt::DecorationRole: {
            // Only the category column carries a picture.
            if (c != DayPage::kCategory) return {};
            const int p = rowPictures_[static_cast<size_t>(r)];
            if (p < 0) return {};
            const QPixmap drawn = categoryPictures_.DrawnPixmap(p);
            return drawn.isNull() ? QVariant() : QVariant(drawn);
        }
        default:
            return {};
    }
}

QVariant DayPageModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 4)
        return QString::fromUtf8(kHeadings[section]);
    return {};
}

Qt::ItemFlags DayPageModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    // Every valid cell is editable; the check for what may be stored is made in setData.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

bool DayPageModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole) return false;
    const QString text = value.toString();
    // Unchanged text is compared as shown, so a stored cell that is not valid CP932 can be left as it is.
    if (text == FromCp932(page_.Cell(index.row(), index.column()))) return true;
    const int row = index.row(), col = index.column();
    if (auto bytes = ToCp932(text); bytes && *bytes == page_.Cell(row, col))
        return true;  // unchanged: nothing happens
    // Memo text loses its line breaks before encoding, so a pasted multi-line memo is stored on
    // one line; the comparison that follows catches a memo that differed only by those breaks.
    const std::optional<std::string> bytes = ToCp932(col == DayPage::kMemo ? WithoutLineBreaks(text) : text);
    if (!bytes) {
        emit editRefused(row, col, Refusal::Unencodable);
        return false;
    }
    if (*bytes == page_.Cell(row, col)) return true;
    if (col == DayPage::kAmount && !ParseAmount(*bytes)) {
        // Refused without a word: the old text stays and the editor opens again on it.
        emit editRefused(row, col, Refusal::NotAnAmount);
        return false;
    }
    // The page is copied before the change so that cellEdited can carry it as it was.
    DayPage before = page_;
    SetCellText(row, col, *bytes);
    // The category cell may have changed, so its picture is looked up again.
    ShowCategoryPicture(row);
    emit cellEdited(row, col, before);
    return true;
}
