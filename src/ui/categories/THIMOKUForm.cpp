/*
 * Edits the category table of setting.dat in a modal grid. Execute has LoadTable fill the widget,
 * each cell keeping the bytes it was read from, then ShowPictures sets the row pictures and the
 * dialog runs. HimokuGrid refuses edits that CanEdit forbids and steps with Enter. HimokuDelegate
 * offers the kind drop-down, refuses text CP932 cannot hold and sends new names of added rows
 * through CheckName. On save, Table rebuilds a CellTable from the widget, reusing stored bytes for
 * untouched cells, and SaveSettingDat writes it; widget rows are one less than file rows because
 * the header lives in the header items.
 */
#include "ui/categories/THIMOKUForm.h"

#include <algorithm>
#include <set>
#include <vector>

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPersistentModelIndex>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimer>

#include "categories/CategoryList.h"
#include "categories/CategoryPictures.h"
#include "core/Cp932.h"
#include "core/Settings.h"
#include "ui/common/Dialogs.h"
#include "ui/common/EditableGrid.h"
#include "ui/common/TextCodec.h"

namespace {

constexpr int kWidth = 586;
constexpr int kHeight = 506;
const QColor kHeaderBg(214, 221, 194);
const QColor kNameBg(255, 255, 255);
const QColor kCellBg(248, 248, 248);
// Rows whose kind cell reads kIncome get kIncomeBg behind every cell and kIncomeText as text
// colour; see HimokuDelegate::initStyleOption.
const QColor kIncomeBg(236, 243, 255);
const QColor kIncomeText(16, 16, 96);
const char* const kExpense = "支出";
const char* const kIncome = "収入";

// Table rows are numbered as in the file; the widget has no row for the header.
int FileRow(const QModelIndex& index) { return index.row() + 1; }

// Each cell keeps the bytes it was read from and the text they showed as: a cell the user did not edit is
// written back with those bytes, even when they do not decode or would not encode back the same.
constexpr int kStoredBytesRole = Qt::UserRole + 1;
constexpr int kStoredTextRole = Qt::UserRole + 2;

QTableWidgetItem* StoredItem(const std::string& bytes) {
    auto* it = new QTableWidgetItem(FromCp932(bytes));
    it->setData(kStoredBytesRole, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    it->setData(kStoredTextRole, it->text());
    return it;
}

// Returns the stored bytes while the shown text still equals the text decoded at load, otherwise
// encodes the current text. A null item, or text CP932 cannot encode, gives an empty string, which
// Table writes as an empty cell.
std::string CellBytes(const QTableWidgetItem* it) {
    if (!it) return {};
    const QVariant stored = it->data(kStoredBytesRole);
    if (stored.isValid() && it->text() == it->data(kStoredTextRole).toString())
        return stored.toByteArray().toStdString();
    return ToCp932(it->text()).value_or(std::string());
}

}  // namespace

// The table widget: edits only where the row rules allow, Enter steps right, Insert adds a row above.
class HimokuGrid : public EditableGrid<QTableWidget> {
public:
    using EditableGrid<QTableWidget>::edit;
    explicit HimokuGrid(THIMOKUForm* form) : EditableGrid<QTableWidget>(form), form_(form) {}

protected:
    // Refuses before Qt opens any editor, whatever the trigger, using the file row so the rule
    // matches CanEdit. Example: widget row 0, column 1 is file row 1, a fixed name, so nothing
    // opens; widget row 11, column 1 is file row 12 and opens.
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override {
        if (index.isValid() && !THIMOKUForm::CanEdit(index.column(), FileRow(index))) return false;
        return QTableWidget::edit(index, trigger, event);
    }

    void InsertRow() override { form_->InsertRowAboveCurrent(); }

    // Moves right, wrapping to column 0 of the next row; at the last cell of the last row the
    // current cell stays. With 4 columns, widget cell (row 2, column 3) goes to (row 3, column 0).
    void StepNext() override {
        const QModelIndex cur = currentIndex();
        if (!cur.isValid()) return;
        int row = cur.row(), col = cur.column() + 1;
        if (col >= columnCount()) {
            if (row + 1 >= rowCount()) return;
            col = 0;
            ++row;
        }
        setCurrentCell(row, col);
    }

private:
    THIMOKUForm* form_;
};

namespace {

// Kind drop-down, the name check, CP932 check on every text, and the cell colours.
class HimokuDelegate : public QStyledItemDelegate {
public:
    HimokuDelegate(THIMOKUForm* form, HimokuGrid* grid)
        : QStyledItemDelegate(grid), form_(form), grid_(grid) {}

    // Column 0 (kind) gets a non-editable combo holding only the two kinds, so no other kind can
    // be typed; other columns use the default editor.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        if (index.column() == 0) {
            auto* box = new QComboBox(parent);
            box->setEditable(false);
            box->addItems({QString::fromUtf8(kExpense), QString::fromUtf8(kIncome)});
            return box;
        }
        return QStyledItemDelegate::createEditor(parent, option, index);
    }

    // A cell whose text is neither kind makes findText return -1, so the combo shows no choice and
    // setModelData leaves the cell alone.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            box->setCurrentIndex(box->findText(index.data(Qt::EditRole).toString()));
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }

    // Checks run in order: unchanged text is dropped first, so leaving a cell untouched never
    // warns; then CP932 encodability for every column; then, for names of added rows only, the
    // duplicate check. A refusal leaves the model unchanged and has the grid reopen the editor
    // once this one closes.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        const QString before = index.data(Qt::EditRole).toString();
        QString text;
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            if (box->currentIndex() < 0) return;  // nothing chosen: the cell keeps its text
            text = box->currentText();
        } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            text = line->text();
        } else {
            return QStyledItemDelegate::setModelData(editor, model, index);
        }
        if (text == before) return;
        if (!ToCp932(text)) {
            AppDialogs().Error(form_, UnencodableTextMessage());
            grid_->ReopenAfterClose(index);
            return;
        }
        // Fixed names never reach this point, because CanEdit keeps their column 1 from being
        // edited at all.
        if (index.column() == 1 && FileRow(index) > THIMOKUForm::kFixedRows) {
            const bool accepted = form_->CheckName(FileRow(index), text);
            grid_->viewport()->update();
            if (!accepted) {
                grid_->ReopenAfterClose(index);
                return;
            }
        }
        model->setData(index, text, Qt::EditRole);
    }

protected:
    // Colours come from the row's kind cell as it is currently shown, so a changed kind recolours
    // the row at its next paint. The name column is bold on white unless the row is income.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const bool income = index.model()->index(index.row(), 0).data(Qt::DisplayRole).toString() ==
                            QString::fromUtf8(kIncome);
        QColor bg = index.column() == 1 ? kNameBg : kCellBg;
        if (income) bg = kIncomeBg;
        option->backgroundBrush = bg;
        option->palette.setColor(QPalette::Text, income ? kIncomeText : QColor(Qt::black));
        if (index.column() == 1) option->font.setBold(true);
    }

private:
    THIMOKUForm* form_;
    HimokuGrid* grid_;
};

}  // namespace

THIMOKUForm::THIMOKUForm(QWidget* parent)
    : SkinnedDialog(parent, kWidth, kHeight, QStringLiteral("費目設定")) {
    StringGrid1_ = new HimokuGrid(this);
    StringGrid1_->setAccessibleName(QStringLiteral("費目一覧"));
    StringGrid1_->setGeometry(16, 44, kWidth - 32, 408);
    StringGrid1_->setItemDelegate(new HimokuDelegate(this, StringGrid1_));
    StringGrid1_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    StringGrid1_->setSelectionBehavior(QAbstractItemView::SelectItems);
    // Any printable key starts an edit, so typing over a cell replaces its text; HimokuGrid::edit
    // still filters by CanEdit.
    StringGrid1_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                  QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    StringGrid1_->setIconSize(QSize(18, 16));
    StringGrid1_->setWordWrap(false);
    StringGrid1_->setTextElideMode(Qt::ElideNone);  // a narrow column shows the start of the text
    StringGrid1_->setGridStyle(Qt::SolidLine);
    StringGrid1_->setStyleSheet(QStringLiteral(
        "QTableWidget { gridline-color: rgb(216, 216, 216); border: 1px solid rgb(176, 184, 196); }"
        "QTableWidget::item:selected { background: rgb(116, 168, 240); color: white; }"));
    StringGrid1_->verticalHeader()->hide();
    StringGrid1_->verticalHeader()->setDefaultSectionSize(22);
    QHeaderView* header = StringGrid1_->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setStretchLastSection(false);
    header->setMinimumSectionSize(0);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setHighlightSections(false);
    // A click on a heading selects nothing: a whole column selected would put every row under "選択行削除".
    header->setSectionsClickable(false);
    header->setFixedHeight(24);
    header->setStyleSheet(
        QStringLiteral(
            "QHeaderView::section { background-color: rgb(%1, %2, %3); color: black; padding-left: 3px;"
            " border: none; border-right: 1px solid rgb(188, 196, 166); border-bottom: 1px solid rgb(188, "
            "196, 166); }")
            .arg(kHeaderBg.red())
            .arg(kHeaderBg.green())
            .arg(kHeaderBg.blue()));

    const int buttonY = kHeight - 44;
    Button3_ = new QPushButton(QStringLiteral("費目追加"), this);
    Button3_->setGeometry(16, buttonY, 96, 28);
    QPalette addPalette = Button3_->palette();
    addPalette.setColor(QPalette::ButtonText, kIncomeText);
    Button3_->setPalette(addPalette);
    Button4_ = new QPushButton(QStringLiteral("選択行削除"), this);
    Button4_->setGeometry(120, buttonY, 96, 28);
    Button1_ = new QPushButton(QStringLiteral("保存して閉じる"), this);
    Button1_->setGeometry(kWidth - 16 - 96 - 8 - 120, buttonY, 120, 28);
    Button2_ = new QPushButton(QStringLiteral("キャンセル"), this);
    Button2_->setGeometry(kWidth - 16 - 96, buttonY, 96, 28);
    // No button is a default, so Enter never presses Save or another button through the dialog;
    // the grid handles Enter itself.
    for (QPushButton* b : {Button1_, Button2_, Button3_, Button4_}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    connect(Button1_, &QPushButton::clicked, this, &THIMOKUForm::Button1Click);
    connect(Button2_, &QPushButton::clicked, this, &THIMOKUForm::Button2Click);
    connect(Button3_, &QPushButton::clicked, this, &THIMOKUForm::Button3Click);
    connect(Button4_, &QPushButton::clicked, this, &THIMOKUForm::Button4Click);
}

QTableWidget* THIMOKUForm::Grid() const { return StringGrid1_; }

// Adds one for the header row, which is not one of the widget's rows; an empty grid gives 1.
int THIMOKUForm::RowCount() const { return StringGrid1_->rowCount() + 1; }

// Reads by file row: row 0 from the header item, row r from widget row r - 1. A cell with no item
// gives an empty string.
QString THIMOKUForm::CellText(int col, int row) const {
    if (row == 0) {
        const QTableWidgetItem* h = StringGrid1_->horizontalHeaderItem(col);
        return h ? h->text() : QString();
    }
    const QTableWidgetItem* it = StringGrid1_->item(row - 1, col);
    return it ? it->text() : QString();
}

// LoadTable runs before the window is shown, so a failed read returns false without exec(). True
// means the dialog ran, whether it was saved or cancelled.
bool THIMOKUForm::Execute(const std::filesystem::path& settingDat, const CategoryList& categories,
                          const CategoryPictures& pictures, const Settings& settings) {
    if (!LoadTable(settingDat)) return false;
    ShowPictures(categories, pictures, settings);
    if (StringGrid1_->rowCount() > 0) StringGrid1_->setCurrentCell(0, 0);
    StringGrid1_->setFocus();
    exec();
    return true;
}

// path_ is set before the read, and Button1Click saves to it. On failure the grid keeps what it
// showed before. Negative widths from the file become 0. Cells empty in the file get no item, and
// CellBytes and CellText both read a missing item as empty.
bool THIMOKUForm::LoadTable(const std::filesystem::path& settingDat) {
    path_ = settingDat;
    const SettingDatResult loaded = LoadSettingDat(settingDat);
    if (loaded.status != SettingDatStatus::Ok) {
        AppDialogs().Error(this, FromUtf8(SettingDatMessage(loaded)));
        return false;
    }
    const CellTable& t = loaded.table;
    StringGrid1_->clear();
    StringGrid1_->setColumnCount(t.cols);
    StringGrid1_->setRowCount(t.rows - 1);
    for (int c = 0; c < t.cols; ++c) {
        StringGrid1_->setHorizontalHeaderItem(c, StoredItem(t.At(c, 0)));
        StringGrid1_->horizontalHeader()->resizeSection(c, std::max(0, t.widths[static_cast<size_t>(c)]));
    }
    for (int r = 1; r < t.rows; ++r)
        for (int c = 0; c < t.cols; ++c)
            if (!t.At(c, r).empty()) StringGrid1_->setItem(r - 1, c, StoredItem(t.At(c, r)));
    return true;
}

// Runs in two passes. First, each row whose name is at a list position below kFixedRows gets that
// built-in picture, and every other row gets none. Then the slot rows from 12 on get picture
// kFixedRows + s when slot s has a name, overriding the first pass. Example: a named slot 0 sets
// row 12 to picture 11.
void THIMOKUForm::ShowPictures(const CategoryList& categories, const CategoryPictures& pictures,
                               const Settings& settings) {
    if (StringGrid1_->columnCount() < 2) return;
    // An empty cell gets an item only when there is a picture to show. Such an item has no stored
    // bytes, so it encodes its empty text and the saved cell stays empty.
    auto setPicture = [&](int row, int position) {
        const QPixmap picture = position >= 0 ? pictures.DrawnPixmap(position) : QPixmap();
        QTableWidgetItem* it = StringGrid1_->item(row - 1, 1);
        if (!it) {
            if (picture.isNull()) return;
            it = new QTableWidgetItem();
            StringGrid1_->setItem(row - 1, 1, it);
        }
        it->setData(Qt::DecorationRole, picture.isNull() ? QVariant() : QVariant(picture));
    };
    for (int r = 1; r < RowCount(); ++r) {
        const auto name = ToCp932(CellText(1, r));
        const int p = name ? categories.IndexOf(*name) : -1;
        setPicture(r, p >= 0 && p < kFixedRows ? p : -1);
    }
    // The stored slot count is held to 0..kExtSlots, and the loop stops at the table's last row.
    const int count = std::clamp(settings.slotCount, 0, kExtSlots);
    for (int s = 0; s < count; ++s) {
        const int row = kFixedRows + 1 + s;
        if (row >= RowCount()) break;
        setPicture(row, settings.slotNames[s].empty() ? -1 : kFixedRows + s);
    }
}

// Widths are the current header section sizes. The header row comes from the header items and file
// row r from widget row r - 1. Cells never edited keep their original bytes through CellBytes.
CellTable THIMOKUForm::Table() const {
    CellTable t;
    t.Resize(StringGrid1_->columnCount(), RowCount());
    for (int c = 0; c < t.cols; ++c) {
        t.widths[static_cast<size_t>(c)] = StringGrid1_->horizontalHeader()->sectionSize(c);
        t.At(c, 0) = CellBytes(StringGrid1_->horizontalHeaderItem(c));
        for (int r = 1; r < t.rows; ++r) t.At(c, r) = CellBytes(StringGrid1_->item(r - 1, c));
    }
    return t;
}

// Compares CP932 bytes with only ASCII letters folded, so "Food" and "FOOD" clash while full-width
// letters compare exactly. The header row is compared too. The edited row is skipped, so changing
// its own name from "Food" to "FOOD" is allowed. Rows whose text cannot be encoded are ignored.
bool THIMOKUForm::CheckName(int row, const QString& text) {
    const auto typed = ToCp932(text);
    if (!typed) return false;
    const std::string folded = AsciiLower(*typed);
    for (int r = 0; r < RowCount(); ++r) {
        if (r == row) continue;
        const auto other = ToCp932(CellText(1, r));
        if (other && AsciiLower(*other) == folded) {
            AppDialogs().Warn(this, QStringLiteral("同じ名前の費目がすでにあります。変更は摘要されません。"));
            return false;
        }
    }
    return true;
}

// Finds the first empty name, judged by stored bytes, and returns it only if a later row has a
// name. Example: names in rows 1-14, row 15 empty and row 16 named gives 15; if rows 15 and 16 are
// both empty it gives 0.
int THIMOKUForm::NameGapRow() const {
    for (int r = 1; r < RowCount(); ++r) {
        if (!CellBytes(StringGrid1_->item(r - 1, 1)).empty()) continue;
        for (int later = r + 1; later < RowCount(); ++later)
            if (!CellBytes(StringGrid1_->item(later - 1, 1)).empty()) return r;
        return 0;
    }
    return 0;
}

// Asks two questions in turn. In the gap warning, No moves the cursor to the empty name and keeps
// the window open. In the save question, No closes the window without writing. A failed write
// keeps the window open.
void THIMOKUForm::Button1Click() {
    // Ends any open edit first, so the text being typed is checked and saved too; a refused text
    // leaves the old one in place.
    StringGrid1_->CommitEdit();
    // The list is read up to its first empty name: the categories after a gap would drop out of every total.
    if (const int gap = NameGapRow()) {
        const QString text =
            QStringLiteral(
                "%1行目の費目名が空欄です。このまま保存すると、この行より後の費目とその入力は"
                "集計などに使われなくなります。保存しますか？")
                .arg(gap);
        if (!AppDialogs().AskYesNo(this, Dialogs::kConfirm, text)) {
            StringGrid1_->setCurrentCell(gap - 1, 1);
            return;
        }
    }
    if (AppDialogs().AskYesNo(this, Dialogs::kConfirm, QStringLiteral("変更を保存しますか"))) {
        if (const MaybeError err = SaveSettingDat(path_, Table())) {
            // The edits stay on screen so that nothing typed is lost; the user may try again or cancel.
            AppDialogs().Error(this, QStringLiteral("%1 に保存できませんでした。\n%2")
                                         .arg(FromUtf8(err->path), FromUtf8(err->reason)));
            return;
        }
    }
    accept();
}

void THIMOKUForm::Button2Click() { reject(); }

void THIMOKUForm::Button3Click() {
    // RowCount counts the header, so at kMaxAddRows (25) there are 24 category rows and the button
    // does nothing. Otherwise it appends an empty row at the end.
    if (RowCount() >= kMaxAddRows) return;
    StringGrid1_->insertRow(StringGrid1_->rowCount());
}

// With no current cell, the row goes in at the top. The cursor keeps its widget row and column,
// which is now the new empty row.
void THIMOKUForm::InsertRowAboveCurrent() {
    const QModelIndex cur = StringGrid1_->currentIndex();
    const int row = cur.isValid() ? cur.row() : 0;
    const int col = cur.isValid() ? cur.column() : 0;
    StringGrid1_->insertRow(row);
    StringGrid1_->setCurrentCell(row, col);
}

void THIMOKUForm::Button4Click() {
    StringGrid1_->CommitEdit();
    // The rows are taken as they stand when the button is pressed, so removing one shifts no other.
    std::set<int> rows;
    // Each selected cell adds its file row; the set drops repeats from several cells of one row
    // and keeps the rows in order.
    for (const QModelIndex& i : StringGrid1_->selectionModel()->selectedIndexes()) rows.insert(FileRow(i));
    if (rows.empty() && StringGrid1_->currentIndex().isValid())
        rows.insert(FileRow(StringGrid1_->currentIndex()));

    if (!AppDialogs().Confirm(this, QStringLiteral("行を削除します。よろしいですか？"))) return;
    std::vector<int> doomed;
    for (int r : rows) {
        if (r <= kFixedRows)
            AppDialogs().Warn(this, QStringLiteral("この行は削除できません"));
        else
            doomed.push_back(r);
    }
    // Removes from the bottom up. For rows {13, 15}, widget row 14 goes before widget row 12, so
    // the second index still names the row that was chosen.
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) StringGrid1_->removeRow(*it - 1);
}
