#include "ui/importing/Timportform.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStyledItemDelegate>
#include <QTableView>

#include "ui/common/TextCodec.h"
#include "ui/common/UiText.h"
#include "ui/importing/ImportReviewModel.h"
#include "ui/importing/ImportTexts.h"

namespace {
constexpr int kWidth = 800;
constexpr int kHeight = 600;
const QColor kHeaderBg(214, 221, 194);
const QString kTitle = QStringLiteral("明細の取り込み");

// The sort choices, in the order of the pick list, and the column each sorts by.
const char* const kSortNames[] = {"明細の順", "日付", "費目", "摘要", "金額"};
const int kSortColumns[] = {-1, ImportReviewModel::kDate, ImportReviewModel::kCategory,
                            ImportReviewModel::kDescription, ImportReviewModel::kAmount};

// The 費目 cell: a pick list of the category names, as on the day page. A choice made on one of several
// chosen rows files them all.
class CategoryDelegate : public QStyledItemDelegate {
public:
    CategoryDelegate(const CategoryList& categories, Timportform* form, QObject* parent)
        : QStyledItemDelegate(parent), categories_(categories), form_(form) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor;
        if (index.column() != ImportReviewModel::kCategory) {
            editor = QStyledItemDelegate::createEditor(parent, option, index);
        } else {
            auto* box = new QComboBox(parent);
            for (const std::string& name : categories_.Names()) box->addItem(FromCp932(name));
            editor = box;
        }
        if (editor)
            editor->setAccessibleName(index.model()->headerData(index.column(), Qt::Horizontal).toString());
        return editor;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            const int at = box->findText(index.data(Qt::EditRole).toString());
            box->setCurrentIndex(at < 0 ? 0 : at);
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            form_->SetCategoryOnChosen(box->currentText());
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    const CategoryList& categories_;
    Timportform* form_;
};

// The rows shown: all, or only those whose one want is a category.
class ReviewFilter : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    void SetOnlyNeedingCategory(bool on) {
        onlyNeedingCategory_ = on;
        invalidateRowsFilter();
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
        return !onlyNeedingCategory_ ||
               sourceModel()->index(row, 0, parent).data(ImportReviewModel::kNeedsCategoryRole).toBool();
    }

private:
    bool onlyNeedingCategory_ = false;
};

QLabel* Label(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setFont(PGothic(12));
    return l;
}

QPushButton* Button(const QString& text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setFont(PGothic(12));
    // A button with the focus takes Enter; elsewhere Enter is 取り込む.
    b->setAutoDefault(true);
    return b;
}

bool IsEnter(const QKeyEvent* k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }

}  // namespace

Timportform::Timportform(std::vector<ReviewRow> rows, const CategoryList& categories, QWidget* parent)
    : SkinnedDialog(parent, kWidth, kHeight, kTitle) {
    setFont(PGothic(12));
    model_ = new ImportReviewModel(std::move(rows), categories, this);
    auto* filter = new ReviewFilter(this);
    filter->setSourceModel(model_);
    filter->setSortRole(ImportReviewModel::kSortRole);
    filter->setSortCaseSensitivity(Qt::CaseInsensitive);
    shown_ = filter;

    // The line above the grid: how the rows are ordered and which are shown, then the category for many.
    auto* sortLabel = Label(QStringLiteral("並べ替え"), this);
    sortLabel->setGeometry(16, 40, 56, 24);
    sort_ = new QComboBox(this);
    sort_->setGeometry(74, 40, 104, 24);
    for (const char* name : kSortNames) sort_->addItem(QString::fromUtf8(name));
    sort_->setAccessibleName(QStringLiteral("並べ替え"));
    sortLabel->setBuddy(sort_);
    needsCategory_ = new QCheckBox(QStringLiteral("費目のない行だけ表示"), this);
    needsCategory_->setGeometry(194, 40, 200, 24);
    auto* batchLabel = Label(QStringLiteral("選んだ行の費目"), this);
    batchLabel->setGeometry(440, 40, 106, 24);
    batchLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    batch_ = new QComboBox(this);
    batch_->setGeometry(552, 40, 150, 24);
    for (const std::string& name : categories.Names()) batch_->addItem(FromCp932(name));
    batch_->setAccessibleName(QStringLiteral("選んだ行の費目"));
    batchLabel->setBuddy(batch_);
    batch_->installEventFilter(this);
    set_ = Button(QStringLiteral("設定"), this);
    set_->setGeometry(708, 39, 76, 26);
    set_->setToolTip(QStringLiteral("選んだ行をすべてこの費目にします"));

    grid_ = new QTableView(this);
    grid_->setAccessibleName(QStringLiteral("取り込む明細"));
    // The row numbers are hidden before the rows come: while shown, each change of model, font or style
    // measures hundreds of them.
    grid_->verticalHeader()->hide();
    grid_->verticalHeader()->setDefaultSectionSize(22);
    grid_->setGeometry(16, 72, kWidth - 32, kHeight - 72 - 116);
    grid_->setItemDelegate(new CategoryDelegate(categories, this, grid_));
    grid_->setFont(PGothic(12));
    grid_->setWordWrap(false);
    grid_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Tab leaves the grid for the buttons; the arrows move between cells.
    grid_->setTabKeyNavigation(false);
    grid_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::SelectedClicked | QAbstractItemView::AnyKeyPressed);
    grid_->setStyleSheet(QStringLiteral(
        "QTableView { gridline-color: rgb(216, 216, 216); border: 1px solid rgb(176, 184, 196); }"
        // Figures keep off the column's right line, as on the day page.
        "QTableView::item { padding-right: 3px; }"
        "QTableView::item:selected { padding-right: 3px; background: rgb(116, 168, 240); color: white; }"));
    QHeaderView* header = grid_->horizontalHeader();
    header->setFixedHeight(24);
    header->setHighlightSections(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setStyleSheet(
        QStringLiteral(
            "QHeaderView::section { background-color: rgb(%1, %2, %3); color: black; padding-left: 3px;"
            " border: none; border-right: 1px solid rgb(188, 196, 166); border-bottom: 1px solid "
            "rgb(188, 196, 166); }")
            .arg(kHeaderBg.red())
            .arg(kHeaderBg.green())
            .arg(kHeaderBg.blue()));
    grid_->setModel(shown_);
    // 状態 takes the rest; its words in full are below the grid and in the tooltip. 費目 holds its picture
    // too.
    const int widths[] = {60, 84, 110, 170, 104, 92, 0};
    for (int c = 0; c < ImportReviewModel::kColumns - 1; ++c) grid_->setColumnWidth(c, widths[c]);
    header->setMinimumSectionSize(24);
    header->setStretchLastSection(true);
    header->setSectionsClickable(true);
    grid_->installEventFilter(this);

    // Three lines: a duplicate, a missing category and characters Shift-JIS cannot store can come together.
    reason_ = Label(QString(), this);
    reason_->setGeometry(16, kHeight - 112, kWidth - 32, 56);
    reason_->setWordWrap(true);
    reason_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette reasonPalette = reason_->palette();
    reasonPalette.setColor(QPalette::WindowText, QColor(160, 0, 0));
    reason_->setPalette(reasonPalette);

    count_ = Label(QString(), this);
    count_->setGeometry(16, kHeight - 52, 440, 36);
    progress_ = new QProgressBar(this);
    progress_->setGeometry(16, kHeight - 40, 440, 20);
    progress_->setAccessibleName(QStringLiteral("取り込みの進み具合"));
    progress_->hide();

    remap_ = Button(QStringLiteral("列の指定"), this);
    import_ = Button(QStringLiteral("取り込む"), this);
    cancel_ = Button(QStringLiteral("キャンセル"), this);
    remap_->setToolTip(QStringLiteral("明細の各列の内容を指定し直します"));
    remap_->setGeometry(kWidth - 16 - 96 - 8 - 96 - 8 - 96, kHeight - 44, 96, 28);
    import_->setGeometry(kWidth - 16 - 96 - 8 - 96, kHeight - 44, 96, 28);
    cancel_->setGeometry(kWidth - 16 - 96, kHeight - 44, 96, 28);
    import_->setDefault(true);
    remap_->hide();

    connect(sort_, &QComboBox::currentIndexChanged, this, &Timportform::SortBy);
    connect(header, &QHeaderView::sectionClicked, this, [this](int column) {
        const int* at = std::find(std::begin(kSortColumns), std::end(kSortColumns), column);
        if (at == std::end(kSortColumns)) return;
        const int choice = static_cast<int>(at - std::begin(kSortColumns));
        if (choice == sort_->currentIndex()) {
            // The same heading again turns the order round.
            shown_->sort(
                column, shown_->sortOrder() == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder);
        } else {
            sort_->setCurrentIndex(choice);
        }
    });
    connect(needsCategory_, &QCheckBox::toggled, this, [this, filter](bool on) {
        filter->SetOnlyNeedingCategory(on);
        if (!grid_->currentIndex().isValid() && shown_->rowCount() > 0)
            grid_->setCurrentIndex(shown_->index(0, ImportReviewModel::kCategory));
        ShowReason();
    });
    connect(set_, &QPushButton::clicked, this, &Timportform::SetCategoryClick);
    connect(remap_, &QPushButton::clicked, this, &Timportform::RemapClick);
    connect(import_, &QPushButton::clicked, this, &Timportform::ImportClick);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(model_, &ImportReviewModel::CheckedChanged, this, &Timportform::ShowCount);
    connect(model_, &QAbstractItemModel::dataChanged, this, &Timportform::ShowReason);
    connect(model_, &QAbstractItemModel::modelReset, this, &Timportform::ShowReason);
    connect(grid_->selectionModel(), &QItemSelectionModel::currentChanged, this, &Timportform::ShowReason);

    // Reading order: the line above the grid, the grid, the buttons below it.
    setTabOrder(sort_, needsCategory_);
    setTabOrder(needsCategory_, batch_);
    setTabOrder(batch_, set_);
    setTabOrder(set_, grid_);
    setTabOrder(grid_, remap_);
    setTabOrder(remap_, import_);
    setTabOrder(import_, cancel_);

    if (shown_->rowCount() > 0) grid_->setCurrentIndex(shown_->index(0, ImportReviewModel::kCategory));
    grid_->setFocus();
    ShowCount();
    ShowReason();
}

void Timportform::SetFileName(const QString& name) {
    const QString title = kTitle + QStringLiteral("   ") + name;
    setWindowTitle(title);
    TitleLabel()->setText(
        QFontMetrics(TitleLabel()->font()).elidedText(title, Qt::ElideMiddle, TitleLabel()->width()));
}

void Timportform::SetRemap(RemapFn remap) {
    remapFn_ = std::move(remap);
    remap_->setVisible(static_cast<bool>(remapFn_));
}

void Timportform::ShowCount() {
    const int checked = model_->CheckedCount();
    count_->setText(ImportCountText(model_->rowCount(), checked, model_->CheckedTotals()));
    import_->setEnabled(checked > 0);
}

void Timportform::ShowReason() {
    const QModelIndex current = grid_->currentIndex();
    const QString reason = current.isValid() ? model_->Reason(shown_->mapToSource(current).row()) : QString();
    reason_->setText(reason);
    // A screen reader hears the reason with the row.
    grid_->setAccessibleDescription(reason);
}

void Timportform::SortBy(int choice) {
    if (choice < 0 || choice >= static_cast<int>(std::size(kSortColumns))) return;
    shown_->sort(kSortColumns[choice], Qt::AscendingOrder);
    QHeaderView* header = grid_->horizontalHeader();
    header->setSortIndicatorShown(kSortColumns[choice] >= 0);
    if (kSortColumns[choice] >= 0) header->setSortIndicator(kSortColumns[choice], Qt::AscendingOrder);
    grid_->scrollTo(grid_->currentIndex());
}

std::vector<int> Timportform::ChosenRows() const {
    std::vector<int> rows;
    for (const QModelIndex& i : grid_->selectionModel()->selectedRows())
        rows.push_back(shown_->mapToSource(i).row());
    const QModelIndex current = grid_->currentIndex();
    if (current.isValid()) {
        const int row = shown_->mapToSource(current).row();
        // The row under the cursor alone when it is not among the chosen ones.
        if (std::find(rows.begin(), rows.end(), row) == rows.end()) rows = {row};
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

void Timportform::SetCategoryOnChosen(const QString& name) { model_->SetCategory(ChosenRows(), name); }

void Timportform::SetCategoryClick() {
    if (batch_->currentIndex() < 0) return;
    SetCategoryOnChosen(batch_->currentText());
    // Back to the rows, for the next ones.
    grid_->setFocus();
    if (!grid_->currentIndex().isValid() && shown_->rowCount() > 0)
        grid_->setCurrentIndex(shown_->index(0, ImportReviewModel::kCategory));
}

void Timportform::RemapClick() {
    if (!remapFn_) return;
    std::optional<std::vector<ReviewRow>> rows = remapFn_();
    if (!rows) return;
    model_->SetRows(std::move(*rows));
    if (shown_->rowCount() > 0) grid_->setCurrentIndex(shown_->index(0, ImportReviewModel::kCategory));
    grid_->setFocus();
}

bool Timportform::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Keys reach the grid itself only while no cell editor is open.
        if (o == grid_ && k->key() == Qt::Key_Space && k->modifiers() == Qt::NoModifier) {
            // Space ticks or clears the chosen rows' check boxes, wherever the cursor is in the row.
            std::vector<int> rows = ChosenRows();
            const QModelIndex current = grid_->currentIndex();
            if (current.isValid()) {
                // The row under the cursor decides which way they all go.
                const int first = shown_->mapToSource(current).row();
                std::erase(rows, first);
                rows.insert(rows.begin(), first);
            }
            model_->ToggleChecked(rows);
            return true;
        }
        if (o == batch_ && IsEnter(k)) {
            // Enter on the category files the rows, as 設定 does: never the whole import by a slip.
            SetCategoryClick();
            return true;
        }
    }
    return SkinnedDialog::eventFilter(o, e);
}

void Timportform::ImportClick() {
    if (model_->CheckedCount() == 0) return;
    import_->setEnabled(false);
    cancel_->setEnabled(false);
    QElapsedTimer clock;
    clock.start();
    // The bar shows only for a store long enough to notice.
    auto progress = [this, &clock](int done, int total) {
        if (progress_->isHidden() && clock.elapsed() < 300) return;
        if (progress_->isHidden()) {
            count_->hide();
            progress_->setRange(0, total);
            progress_->show();
        }
        progress_->setValue(done);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    if (store_) store_(model_->rows(), progress);
    accept();
}
