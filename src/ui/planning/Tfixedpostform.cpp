#include "ui/planning/Tfixedpostform.h"

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include "core/Amount.h"
#include "reports/MonthSummary.h"
#include "ui/common/TextCodec.h"
#include "ui/common/UiText.h"
#include "ui/planning/PlanningTable.h"

namespace {

constexpr int kColumnWidths[Tfixedpostform::kColumns] = {40, 110, 96, 136, 90, 90};

QTableWidgetItem* TextCell(const QString& text, Qt::Alignment align = Qt::AlignLeft) {
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(align | Qt::AlignVCenter);
    item->setFlags(Qt::ItemIsEnabled);
    return item;
}

QTableWidgetItem* CheckCell(bool checked) {
    auto* item = new QTableWidgetItem;
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    return item;
}

}  // namespace

Tfixedpostform::Tfixedpostform(const std::vector<FixedCost>& list, const std::vector<DueEntry>& due,
                               QWidget* parent)
    : SkinnedDialog(parent, kWidth, kHeight, QStringLiteral("固定費の記帳")), due_(due) {
    setFont(PGothic(12));
    TitleLabel()->setGeometry(30, 0, kWidth - 46, 33);

    auto* note =
        new QLabel(QStringLiteral("次の固定費が記帳されていません。チェックしたものを記帳します。"), this);
    note->setGeometry(24, 40, kWidth - 48, 20);
    note->setStyleSheet(QStringLiteral("color: rgb(40,48,64); background: transparent;"));

    grid_ = new QTableWidget(static_cast<int>(due.size()), kColumns, this);
    grid_->setObjectName(QStringLiteral("dueGrid"));
    StyleSkinTable(grid_);
    grid_->setSelectionMode(QAbstractItemView::NoSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setFocusPolicy(Qt::NoFocus);
    grid_->setHorizontalHeaderLabels({QStringLiteral("記帳"), QStringLiteral("日付"), QStringLiteral("費目"),
                                      QStringLiteral("摘要"), QStringLiteral("金額"),
                                      QStringLiteral("今回はスキップ")});
    int width = 2 + 17;
    for (int c = 0; c < kColumns; ++c) {
        grid_->setColumnWidth(c, kColumnWidths[c]);
        width += kColumnWidths[c];
    }
    grid_->setGeometry(24, 64, width, 270);

    grid_->setUpdatesEnabled(false);
    for (int r = 0; r < static_cast<int>(due.size()); ++r) {
        const FixedCost& c = list[due[r].templateIndex];
        const Date d = due[r].date;
        grid_->setItem(r, kPost, CheckCell(true));
        grid_->setItem(r, kDate, TextCell(FromUtf8(DateLabelText(d))));
        grid_->setItem(r, kCategory, TextCell(FromCp932(c.category)));
        grid_->setItem(r, kDescription, TextCell(FromCp932(c.description)));
        grid_->setItem(r, kAmount, TextCell(FromUtf8(ValueLabelText(AmountValue(c.amount))), Qt::AlignRight));
        auto* skip = CheckCell(false);
        skip->setFlags(Qt::ItemIsUserCheckable);  // offered once the row is unchecked
        grid_->setItem(r, kSkip, skip);
    }
    grid_->setUpdatesEnabled(true);
    connect(grid_, &QTableWidget::cellChanged, this, &Tfixedpostform::RowChanged);

    post_ = new QPushButton(QStringLiteral("記帳"), this);
    later_ = new QPushButton(QStringLiteral("後で"), this);
    later_->setGeometry(24 + width - 68, 344, 68, 24);
    post_->setGeometry(24 + width - 68 - 8 - 68, 344, 68, 24);
    for (QPushButton* b : {post_, later_}) {
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
    }
    connect(post_, &QPushButton::clicked, this, &QDialog::accept);
    connect(later_, &QPushButton::clicked, this, &QDialog::reject);
}

void Tfixedpostform::RowChanged(int row, int column) {
    if (updating_ || column != kPost) return;
    updating_ = true;
    QTableWidgetItem* skip = grid_->item(row, kSkip);
    if (grid_->item(row, kPost)->checkState() == Qt::Checked) {
        skip->setCheckState(Qt::Unchecked);
        skip->setFlags(Qt::ItemIsUserCheckable);
    } else {
        skip->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    }
    updating_ = false;
}

std::vector<DueEntry> Tfixedpostform::Checked() const {
    std::vector<DueEntry> out;
    for (int r = 0; r < static_cast<int>(due_.size()); ++r)
        if (grid_->item(r, kPost)->checkState() == Qt::Checked) out.push_back(due_[r]);
    return out;
}

std::vector<DueEntry> Tfixedpostform::Skipped() const {
    std::vector<DueEntry> out;
    for (int r = 0; r < static_cast<int>(due_.size()); ++r)
        if (grid_->item(r, kPost)->checkState() != Qt::Checked &&
            grid_->item(r, kSkip)->checkState() == Qt::Checked)
            out.push_back(due_[r]);
    return out;
}

std::vector<DueEntry> Tfixedpostform::Left() const {
    std::vector<DueEntry> out;
    for (int r = 0; r < static_cast<int>(due_.size()); ++r)
        if (grid_->item(r, kPost)->checkState() != Qt::Checked &&
            grid_->item(r, kSkip)->checkState() != Qt::Checked)
            out.push_back(due_[r]);
    return out;
}
