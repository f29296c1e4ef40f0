/*
 * Shows one accounting month's expenses by category as a table and a pie chart, with income,
 * expense and balance lines, in a modal dialog that steps to neighbouring months. The constructor
 * only builds widgets; Execute stores the sources and reference date and, like StepMonths, goes
 * through CalculateAndDisplay, which reads the month with CalculateSummary and hands a good result
 * to Display. Display derives the total and balance, fills the table through FillTable, sets
 * captions and title, and redraws the pie into pie_. SummaryDelegate paints the cells so each name
 * cell carries its palette colour and picture.
 */
#include "ui/reports/Tgraphform.h"

#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>

#include "reports/ChartPalette.h"
#include "reports/PieChart.h"
#include "ui/common/Dialogs.h"
#include "ui/common/Skin.h"
#include "ui/common/SkinHeader.h"
#include "ui/common/TextCodec.h"
#include "ui/common/UiText.h"

namespace {

constexpr int kRowHeight = 21;
// The table shows whole rows: the heading and the ten expense categories of the installed list, inside a
// one-pixel frame; a longer list scrolls by whole rows.
constexpr int kVisibleRows = 10;
// 21 × 11 + 2 = 233 pixels: ten rows plus the heading, each kRowHeight tall, and two for the
// frame.
constexpr int kTableHeight = kRowHeight * (kVisibleRows + 1) + 2;
// They sum to 224; with 19 extra pixels the table is 243 wide and, from x 24, ends before the card
// at x 290.
constexpr int kColumnWidths[3] = {84, 60, 80};

// Cells: the legend colour behind the name, the category picture before it, no selection highlight.
class SummaryDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The background role, or white, is painted over the whole cell, so selection never shows; a
    // picture, when set, is drawn 2 pixels from the left, centred vertically, and the text starts
    // 2 pixels after it.
    void paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& index) const override {
        const QRect r = opt.rect;
        const QVariant bg = index.data(Qt::BackgroundRole);
        p->fillRect(r, bg.isValid() ? bg.value<QColor>() : QColor(Qt::white));
        int textLeft = r.left() + 2;
        const QVariant deco = index.data(Qt::DecorationRole);
        if (deco.canConvert<QImage>()) {
            const QImage pic = deco.value<QImage>();
            if (!pic.isNull()) {
                p->drawImage(r.left() + 2, r.top() + (r.height() - pic.height()) / 2, pic);
                textLeft += pic.width() + 2;
            }
        }
        p->setPen(Qt::black);
        p->setFont(opt.font);
        // An item without an alignment gives 0, which draws left-aligned.
        const auto align = Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt());
        const QRect tr(textLeft, r.top(), r.right() - 2 - textLeft, r.height());
        p->drawText(tr, int(align | Qt::AlignVCenter), index.data().toString());
    }
};

// Labels paint no background of their own, so the skin shows through.
QLabel* MakeLabel(QWidget* parent, const QRect& geometry, Qt::Alignment align) {
    auto* l = new QLabel(parent);
    l->setGeometry(geometry);
    l->setAlignment(align | Qt::AlignVCenter);
    return l;
}

// A text colour through the palette, and the card and rule below as painted boxes: style sheets would bring
// their machinery into the window's first opening for a few colours.
void SetTextColor(QLabel* l, const QColor& c) {
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, c);
    l->setPalette(pal);
}

// A filled box with, when given, a one-pixel border inside its edge.
class Box : public QWidget {
public:
    // The default border is an invalid colour, so the box is filled only.
    Box(QWidget* parent, const QRect& geometry, QColor fill, QColor border = QColor())
        : QWidget(parent), fill_(fill), border_(border) {
        setGeometry(geometry);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), fill_);
        if (!border_.isValid()) return;
        p.setPen(border_);
        // Shrinking by one keeps the one-pixel outline on the widget's last row and column instead
        // of just past them.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }

private:
    QColor fill_, border_;
};

}  // namespace

Tgraphform::Tgraphform(QWidget* parent) : SkinnedDialog(parent, kWidth, kHeight, QString()) {
    setFont(PGothic(12));
    TitleLabel()->setGeometry(30, 0, kWidth - 46, 33);

    // Starts with one row; FillTable sets the real count.
    StringGrid1_ = new QTableWidget(1, 3, this);
    StringGrid1_->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1_->setAccessibleName(QStringLiteral("費目別の支出"));
    StringGrid1_->setHorizontalHeader(new SkinHeader(kRowHeight, StringGrid1_));
    StringGrid1_->setHorizontalHeaderLabels(
        {QStringLiteral("費目"), QStringLiteral("構成比(%)"), QStringLiteral("金額")});
    StringGrid1_->verticalHeader()->hide();
    // Fixed rows of kRowHeight, so exactly kVisibleRows fit under the heading in kTableHeight.
    StringGrid1_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    StringGrid1_->verticalHeader()->setMinimumSectionSize(kRowHeight);
    StringGrid1_->verticalHeader()->setDefaultSectionSize(kRowHeight);
    for (int c = 0; c < 3; ++c) StringGrid1_->setColumnWidth(c, kColumnWidths[c]);
    StringGrid1_->setItemDelegate(new SummaryDelegate(StringGrid1_));
    StringGrid1_->setSelectionMode(QAbstractItemView::NoSelection);
    StringGrid1_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Without focus the table never takes keys, so Return and Escape reach keyPressEvent.
    StringGrid1_->setFocusPolicy(Qt::NoFocus);
    StringGrid1_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGrid1_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    StringGrid1_->setStyleSheet(
        QStringLiteral("QTableWidget { gridline-color: rgb(216, 216, 216); "
                       "border: 1px solid rgb(200, 209, 224); background: white; }"));
    // Scrolling by item moves whole rows, matching the whole-row height.
    StringGrid1_->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    StringGrid1_->setGeometry(24, 44, 84 + 60 + 80 + 2 + 17, kTableHeight);

    // The pie sits on a white card on the right.
    new Box(this, QRect(290, 44, 236, kTableHeight), Qt::white, QColor(200, 209, 224));
    Image1_ = new QLabel(this);
    Image1_->setObjectName(QStringLiteral("Image1"));
    Image1_->setAccessibleName(QStringLiteral("円グラフ"));
    Image1_->setGeometry(308, 54, kPieWidth, kPieHeight);
    // RGB32 has no alpha, so the white fill is the pie's background.
    pie_ = QImage(kPieWidth, kPieHeight, QImage::Format_RGB32);
    pie_.fill(Qt::white);

    const int captionX = 302, valueRight = 514, rowY = 166, rowH = 18;
    for (int i = 0; i < 3; ++i) {
        // Rows sit at y 166 and 184; the balance row is pushed 5 pixels lower to 207, leaving room
        // for the rule drawn at 166 + 36 + 2 = 204.
        const int y = rowY + i * rowH + (i == 2 ? 5 : 0);
        captions_[i] = MakeLabel(this, QRect(captionX, y, 110, rowH), Qt::AlignLeft);
        values_[i] = MakeLabel(this, QRect(valueRight - 110, y, 110, rowH), Qt::AlignRight);
    }
    SetTextColor(captions_[0], AppChartPalette().Color(3));
    SetTextColor(captions_[1], AppChartPalette().Color(0));
    new Box(this, QRect(captionX, rowY + 2 * rowH + 2, valueRight - captionX, 1), QColor(120, 120, 120));

    SpeedButton1_ = new QPushButton(QStringLiteral("前月"), this);
    SpeedButton2_ = new QPushButton(QStringLiteral("翌月"), this);
    SpeedButton3_ = new QPushButton(QStringLiteral("閉じる"), this);
    // 44 + 233 − 34 = 243, so the 24-pixel buttons end 10 pixels above the card's bottom edge.
    const int buttonY = 44 + kTableHeight - 34;  // at the foot of the card
    SpeedButton1_->setGeometry(302, buttonY, 56, 24);
    SpeedButton2_->setGeometry(362, buttonY, 56, 24);
    SpeedButton3_->setGeometry(446, buttonY, 68, 24);
    for (QPushButton* b : {SpeedButton1_, SpeedButton2_, SpeedButton3_}) {
        // No auto-default and no focus, so Return and Escape are left to keyPressEvent.
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
    }
    connect(SpeedButton1_, &QPushButton::clicked, this, &Tgraphform::SpeedButton1Click);
    connect(SpeedButton2_, &QPushButton::clicked, this, &Tgraphform::SpeedButton2Click);
    connect(SpeedButton3_, &QPushButton::clicked, this, &Tgraphform::SpeedButton3Click);
}

// When the month cannot be read, returns Rejected without showing the window.
int Tgraphform::Execute(const ReportSources& sources, Date reference) {
    sources_ = sources;
    reference_ = reference;
    if (!CalculateAndDisplay()) return QDialog::Rejected;
    return exec();
}

bool Tgraphform::CalculateAndDisplay() {
    // A null categories pointer summarises against an empty list.
    static const CategoryList kNoCategories;
    const CategoryList& categories = sources_.categories ? *sources_.categories : kNoCategories;
    summary_ = CalculateSummary(sources_.dataDir, reference_, sources_.closingDay, sources_.sime15before,
                                categories);
    // summary_ now holds the failed result while the widgets still show the earlier month;
    // StepMonths depends on this to restore.
    if (summary_.error) {
        AppDialogs().FileFailure(this, *summary_.error);
        return false;
    }
    Display();
    return true;
}

// The figures count as overflowed when the summary says so, when ExpenseTotal does, or when
// CheckedSubtract fails on income less total; the balance is then left blank, the pie gets −1 as
// its total, and a warning follows the drawing.
void Tgraphform::Display() {
    bool overflow = summary_.overflow;
    bool totalOverflow = false;
    const Money total = ExpenseTotal(summary_, &totalOverflow);
    Money balance = summary_.income;
    if (totalOverflow || !CheckedSubtract(balance, total)) overflow = true;

    const std::vector<ExpenseItem> rows = TableRows(summary_);
    FillTable(rows, total);

    values_[0]->setText(FromUtf8(ValueLabelText(summary_.income)));
    values_[1]->setText(FromUtf8(ValueLabelText(total)));
    values_[2]->setText(overflow ? QString() : FromUtf8(ValueLabelText(balance)));

    // The captions name the month of the period's naming date, not the reference date's calendar
    // month.
    const AccountingPeriod named = PeriodOf(reference_, sources_.closingDay, sources_.sime15before);
    const QString m = QString::number(Month(named.namingDate));
    captions_[0]->setText(m + QStringLiteral("月度総収入："));
    captions_[1]->setText(m + QStringLiteral("月度総支出："));
    captions_[2]->setText(m + QStringLiteral("月度収支："));

    SetTitle(FromUtf8(SummaryTitleText(summary_.period)));

    std::vector<Money> amounts;
    for (const ExpenseItem& e : rows) amounts.push_back(e.amount);
    // The pie receives the amounts in table-row order, with the same palette whose colour r backs
    // row r's name.
    DrawPie(pie_, amounts, overflow ? -1 : total, AppChartPalette(), font());
    Image1_->setPixmap(QPixmap::fromImage(pie_));

    if (overflow) {
        AppDialogs().Warn(this, QStringLiteral("金額が大きすぎるため、この月の合計を計算できません。"));
    }
}

// clearContents deletes the old items; at least one row is kept, so a month with no expenses shows
// a single blank row.
void Tgraphform::FillTable(const std::vector<ExpenseItem>& rows, Money total) {
    StringGrid1_->clearContents();
    StringGrid1_->setRowCount(std::max<int>(1, static_cast<int>(rows.size())));
    const CategoryList* categories = sources_.categories;
    const CategoryPictures* pictures = sources_.pictures;
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const ExpenseItem& e = rows[r];
        auto* name = new QTableWidgetItem(FromCp932(e.name));
        name->setBackground(AppChartPalette().Color(r));
        // A picture is shown only for a category found in the list at a position below
        // kBuiltinPictures whose builtin picture is not null.
        const int position = categories ? categories->IndexOf(e.name) : -1;
        if (pictures && position >= 0 && position < kBuiltinPictures &&
            !pictures->Builtin(position).isNull()) {
            name->setData(Qt::DecorationRole, pictures->DrawnPixmap(position));
        }
        auto* share = new QTableWidgetItem(FromUtf8(ShareText(e.amount, total)));
        auto* amount = new QTableWidgetItem(FromUtf8(AmountCellText(e.amount, total)));
        amount->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        StringGrid1_->setItem(r, 0, name);
        StringGrid1_->setItem(r, 1, share);
        StringGrid1_->setItem(r, 2, amount);
    }
}

// Only the window's reference_ moves.
void Tgraphform::StepMonths(int months) {
    const Date before = reference_;
    reference_ = AddMonthsClamped(reference_, months);
    // A month that cannot be read leaves the window on the month it shows.
    if (!CalculateAndDisplay()) {
        reference_ = before;
        // Reading the earlier month again puts summary_ back in step with the widgets, since the
        // failed call overwrote it.
        CalculateAndDisplay();
    }
}

void Tgraphform::SpeedButton1Click() { StepMonths(-1); }
void Tgraphform::SpeedButton2Click() { StepMonths(1); }

void Tgraphform::SpeedButton3Click() { accept(); }

// Escape, Return and Enter all close the window through accept; other keys go to SkinnedDialog.
void Tgraphform::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
        case Qt::Key_Escape:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            accept();
            return;
        default:
            SkinnedDialog::keyPressEvent(e);
    }
}
