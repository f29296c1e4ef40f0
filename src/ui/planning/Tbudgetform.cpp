#include "ui/planning/Tbudgetform.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include "core/Clock.h"
#include "reports/MonthSummary.h"
#include "ui/common/Dialogs.h"
#include "ui/common/TextCodec.h"
#include "ui/common/UiText.h"
#include "ui/planning/PlanningTable.h"

namespace {

constexpr int kColumnWidths[Tbudgetform::kColumns] = {118, 92, 92, 92, 104};

QString Yen(Money v) { return FromUtf8(ValueLabelText(v)); }

QTableWidgetItem* Cell(const QString& text, Qt::Alignment align = Qt::AlignLeft) {
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(align | Qt::AlignVCenter);
    item->setFlags(Qt::ItemIsEnabled);
    return item;
}

}  // namespace

Tbudgetform::Tbudgetform(const ReportSources& sources, const std::filesystem::path& userDir, QWidget* parent)
    : SkinnedDialog(parent, kWidth, kHeight, QString()), sources_(sources), file_(BudgetFilePath(userDir)) {
    setFont(PGothic(12));
    TitleLabel()->setGeometry(30, 0, kWidth - 46, 33);

    days_ = new QLabel(this);
    days_->setObjectName(QStringLiteral("daysLabel"));
    days_->setGeometry(24, 40, kWidth - 48, 20);
    days_->setFont(PGothic(13, true));
    days_->setStyleSheet(QStringLiteral("color: rgb(40,48,64); background: transparent;"));

    grid_ = new QTableWidget(1, kColumns, this);
    grid_->setObjectName(QStringLiteral("budgetGrid"));
    StyleSkinTable(grid_);
    grid_->setHorizontalHeaderLabels({QStringLiteral("費目"), QStringLiteral("予算"),
                                      QStringLiteral("使った額"), QStringLiteral("残り"), QString()});
    int width = 2 + 17;
    for (int c = 0; c < kColumns; ++c) {
        grid_->setColumnWidth(c, kColumnWidths[c]);
        width += kColumnWidths[c];
    }
    grid_->setGeometry(24, 64, width, 290);
    grid_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
    delegate_ = new PlanningCellDelegate(grid_);
    delegate_->accept = [this](int row, int, const QString& text) { return SetBudgetText(row, text); };
    delegate_->onEnter = [this](int row) {
        const int next = row + 1;
        if (next < static_cast<int>(table_.rows.size())) {
            grid_->setCurrentCell(next, kBudget);
            grid_->editItem(grid_->item(next, kBudget));
        }
    };
    grid_->setItemDelegate(delegate_);

    prev_ = new QPushButton(QStringLiteral("前月"), this);
    next_ = new QPushButton(QStringLiteral("翌月"), this);
    close_ = new QPushButton(QStringLiteral("閉じる"), this);
    prev_->setGeometry(kWidth - 24 - 68 - 4 - 56 - 16 - 56, 364, 56, 24);
    next_->setGeometry(kWidth - 24 - 68 - 16 - 56, 364, 56, 24);
    close_->setGeometry(kWidth - 24 - 68, 364, 68, 24);
    for (QPushButton* b : {prev_, next_, close_}) {
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
    }
    connect(prev_, &QPushButton::clicked, this, &Tbudgetform::PrevClick);
    connect(next_, &QPushButton::clicked, this, &Tbudgetform::NextClick);
    connect(close_, &QPushButton::clicked, this, &Tbudgetform::reject);
}

int Tbudgetform::Execute(Date reference) {
    if (!Load(reference)) return QDialog::Rejected;
    grid_->setFocus();
    return exec();
}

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

bool Tbudgetform::Calculate(Date reference) {
    static const CategoryList kNoCategories;
    const CategoryList& categories = sources_.categories ? *sources_.categories : kNoCategories;
    BudgetTable t = MakeBudgetTable(sources_.dataDir, reference, sources_.closingDay, sources_.sime15before,
                                    categories, book_, Clock::Today());
    if (t.error) {
        AppDialogs().FileFailure(this, *t.error);
        return false;
    }
    reference_ = reference;
    table_ = std::move(t);
    Display();
    return true;
}

void Tbudgetform::Display() {
    const AccountingPeriod& p = table_.period;
    auto ja = [](Date d) { return QStringLiteral("%1年%2月%3日").arg(Year(d)).arg(Month(d)).arg(Day(d)); };
    TitleLabel()->setText(
        QStringLiteral("予算   %1月度   %2～%3").arg(Month(p.namingDate)).arg(ja(p.firstDay), ja(p.lastDay)));

    const int n = static_cast<int>(table_.rows.size());
    grid_->setRowCount(n + 1);
    for (int r = 0; r < n; ++r) {
        const BudgetRow& row = table_.rows[r];
        FillRow(r, FromCp932(row.category), row.position, row.budget, row.used, Remaining(row), false);
    }
    const BudgetTotal total = TotalOf(table_);
    FillRow(n, QStringLiteral("合計"), -1, total.budget, total.used, total.remaining, true);

    QString days;
    if (table_.daysLeft > 0) {
        days = QStringLiteral("残り %1日").arg(table_.daysLeft);
        if (const auto perDay = PerDayAmount(table_)) {
            days += QStringLiteral("   1日あたり ¥") + FromUtf8(FormatGrouped0(*perDay));
        }
    }
    days_->setText(days);
}

void Tbudgetform::FillRow(int r, const QString& name, int position, std::optional<Money> budget, Money used,
                          std::optional<Money> left, bool total) {
    auto* nameItem = Cell(name);
    if (sources_.pictures && position >= 0 && position < kBuiltinPictures &&
        !sources_.pictures->Builtin(position).isNull()) {
        // The one kept pixmap per picture: a new image at each opening would fill Qt's pixmap cache.
        nameItem->setData(Qt::DecorationRole, sources_.pictures->DrawnPixmap(position));
    }
    auto* budgetItem = Cell(budget ? Yen(*budget) : QString(), Qt::AlignRight);
    if (!total) {
        budgetItem->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
        budgetItem->setData(Qt::UserRole,
                            budget ? QString::fromStdString(PlainAmountText(*budget)) : QString());
    }
    auto* leftItem = Cell(left ? Yen(*left) : QString(), Qt::AlignRight);
    if (left && *left < 0) leftItem->setForeground(QColor(220, 0, 0));
    auto* bar = Cell(QString());
    if (const auto percent = UsedPercent(used, budget))
        bar->setData(PlanningCellDelegate::kBarRole, *percent);
    QTableWidgetItem* items[kColumns] = {nameItem, budgetItem, Cell(Yen(used), Qt::AlignRight), leftItem,
                                         bar};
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

bool Tbudgetform::SetBudgetText(int row, const QString& typed) {
    if (row < 0 || row >= static_cast<int>(table_.rows.size())) return false;
    const QString text = typed.trimmed();
    std::optional<Money> amount;
    if (!text.isEmpty()) {
        const auto bytes = ToCp932(text);
        if (!bytes) return false;
        amount = ParseAmount(*bytes);
        // Refused as the page refuses an amount: the old text stays.
        if (!amount || *amount < 0) return false;
    }
    book_.Set(table_.rows[row].category, amount);
    ApplyBudgets(table_, book_);
    Display();
    return true;
}

void Tbudgetform::CommitEdit() {
    // The open cell editor, if any (the view keeps it as the current index's widget).
    QWidget* w = grid_->indexWidget(grid_->currentIndex());
    if (!w) return;
    emit delegate_->commitData(w);
    emit delegate_->closeEditor(w, QAbstractItemDelegate::NoHint);
}

void Tbudgetform::PrevClick() {
    CommitEdit();
    Calculate(AddMonthsClamped(reference_, -1));
}

void Tbudgetform::NextClick() {
    CommitEdit();
    Calculate(AddMonthsClamped(reference_, 1));
}

void Tbudgetform::reject() {
    CommitEdit();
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
