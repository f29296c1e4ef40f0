#include "ui/importing/Timportform.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>

#include "ui/common/TextCodec.h"
#include "ui/common/UiText.h"
#include "ui/importing/ImportReviewModel.h"

namespace {
constexpr int kWidth = 800;
constexpr int kHeight = 600;
const QColor kHeaderBg(214, 221, 194);

// The 費目 cell: a pick list of the category names, as on the day page.
class CategoryDelegate : public QStyledItemDelegate {
public:
    CategoryDelegate(const CategoryList& categories, QObject* parent)
        : QStyledItemDelegate(parent), categories_(categories) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        if (index.column() != ImportReviewModel::kCategory)
            return QStyledItemDelegate::createEditor(parent, option, index);
        auto* box = new QComboBox(parent);
        for (const std::string& name : categories_.Names()) box->addItem(FromCp932(name));
        return box;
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
            model->setData(index, box->currentText(), Qt::EditRole);
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    const CategoryList& categories_;
};

}  // namespace

Timportform::Timportform(std::vector<ReviewRow> rows, const CategoryList& categories, QWidget* parent)
    : SkinnedDialog(parent, kWidth, kHeight, QStringLiteral("明細の取り込み")) {
    model_ = new ImportReviewModel(std::move(rows), categories, this);
    grid_ = new QTableView(this);
    // The row numbers are hidden before the rows come: while shown, each change of model, font or style
    // measures hundreds of them.
    grid_->verticalHeader()->hide();
    grid_->verticalHeader()->setDefaultSectionSize(22);
    grid_->setGeometry(16, 44, kWidth - 32, kHeight - 44 - 60);
    grid_->setItemDelegate(new CategoryDelegate(categories, grid_));
    grid_->setFont(PGothic(12));
    grid_->setWordWrap(false);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::SelectedClicked | QAbstractItemView::AnyKeyPressed);
    grid_->setStyleSheet(QStringLiteral(
        "QTableView { gridline-color: rgb(216, 216, 216); border: 1px solid rgb(176, 184, 196); }"
        "QTableView::item:selected { background: rgb(116, 168, 240); color: white; }"));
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
    grid_->setModel(model_);
    const int widths[] = {60, 84, 96, 200, 90, 130, 0};
    for (int c = 0; c < ImportReviewModel::kColumns - 1; ++c) grid_->setColumnWidth(c, widths[c]);
    header->setStretchLastSection(true);

    count_ = new QLabel(this);
    count_->setGeometry(16, kHeight - 44, 300, 28);
    count_->setFont(PGothic(12));
    progress_ = new QProgressBar(this);
    progress_->setGeometry(324, kHeight - 40, 240, 20);
    progress_->hide();

    import_ = new QPushButton(QStringLiteral("取り込む"), this);
    cancel_ = new QPushButton(QStringLiteral("キャンセル"), this);
    import_->setGeometry(kWidth - 16 - 96 - 8 - 96, kHeight - 44, 96, 28);
    cancel_->setGeometry(kWidth - 16 - 96, kHeight - 44, 96, 28);
    for (QPushButton* b : {import_, cancel_}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    connect(import_, &QPushButton::clicked, this, &Timportform::ImportClick);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(model_, &ImportReviewModel::CheckedChanged, this, &Timportform::ShowCount);
    ShowCount();
}

void Timportform::ShowCount() {
    const int checked = model_->CheckedCount();
    count_->setText(QStringLiteral("%1 行中 %2 行を取り込みます。").arg(model_->rowCount()).arg(checked));
    import_->setEnabled(checked > 0);
}

void Timportform::ImportClick() {
    const auto days = RowsByDay(model_->rows(), model_->categories());
    if (days.empty()) return;
    import_->setEnabled(false);
    cancel_->setEnabled(false);
    QElapsedTimer clock;
    clock.start();
    // The bar shows only for a store long enough to notice.
    auto progress = [this, &clock](int done, int total) {
        if (progress_->isHidden() && clock.elapsed() < 300) return;
        if (progress_->isHidden()) {
            progress_->setRange(0, total);
            progress_->show();
        }
        progress_->setValue(done);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    if (store_) store_(days, progress);
    accept();
}
