/*
 * Shows one chosen series as a bar chart over the months of a year, in a modal window. Prepare
 * sums the year into table_, then fills the series list, sets the Y maximum from the chosen series
 * and draws. Picking another series recomputes the maximum and redraws; the draw button redraws
 * with whatever maximum the spin box holds. selection_ is the one piece of state these steps
 * share, and it outlives each opening. The open list and the closed box both draw each item
 * through DrawSeriesItem, with icons from SeriesIcon.
 */
#include "ui/reports/Tmonthgraph.h"

#include <climits>

#include <QAbstractItemView>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QStylePainter>

#include "core/Cp932.h"
#include "reports/ChartPalette.h"
#include "ui/common/Dialogs.h"
#include "ui/common/GlyphButton.h"
#include "ui/common/TextCodec.h"
#include "ui/common/UiText.h"

namespace {

// Height of every series row, in the open list and in the closed box; the icons are 16 pixels tall
// to match.
constexpr int kItemHeight = 16;
// Pixels of this colour in an icon are replaced by the row's background in SeriesIcon, so the icon
// looks transparent.
constexpr QRgb kTransparentKey = qRgb(255, 0, 255);

// One series item: background, its icon at the top-left corner, the text at x + 20, y + 2.
void DrawSeriesItem(QPainter& p, const QRect& r, const QImage& icon, const QString& text, const QColor& bg,
                    const QColor& fg) {
    p.fillRect(r, bg);
    if (!icon.isNull()) p.drawImage(r.topLeft(), icon);
    p.setPen(fg);
    const QFontMetrics fm(p.font());
    // The baseline sits at top + 2 + ascent, so the glyph tops start 2 pixels below the item. The
    // 20-pixel indent clears the 18-pixel icon.
    p.drawText(QPoint(r.left() + 20, r.top() + 2 + fm.ascent()), text);
}

class SeriesDelegate : public QStyledItemDelegate {
public:
    SeriesDelegate(const Tmonthgraph* form, QObject* parent) : QStyledItemDelegate(parent), form_(form) {}
    void paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& index) const override {
        // A hovered row counts as selected, so the row under the mouse gets the highlight colour,
        // and its icon's key pixels take that colour too.
        const bool selected = opt.state & (QStyle::State_Selected | QStyle::State_MouseOver);
        const QColor bg = opt.palette.color(selected ? QPalette::Highlight : QPalette::Base);
        const QColor fg = opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
        // Font and pen changes stay inside save/restore, so they do not carry over to the next
        // item painted with the same painter.
        p->save();
        p->setFont(opt.font);
        DrawSeriesItem(*p, opt.rect, form_->SeriesIcon(index.row(), bg), index.data().toString(), bg, fg);
        p->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem& opt, const QModelIndex& index) const override {
        // The extra 20 pixels of width match the text indent in DrawSeriesItem. The height is
        // fixed whatever the font.
        return QSize(QStyledItemDelegate::sizeHint(opt, index).width() + 20, kItemHeight);
    }

private:
    // Not owned. The delegate is a child of the form's own combo box, so it never outlives the
    // form.
    const Tmonthgraph* form_;
};

// The closed list shows its chosen item drawn the same way as in the open list.
class SeriesComboBox : public QComboBox {
public:
    SeriesComboBox(const Tmonthgraph* form, QWidget* parent) : QComboBox(parent), form_(form) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QStylePainter p(this);
        QStyleOptionComboBox opt;
        initStyleOption(&opt);
        // Text and icon are cleared so the style draws only the frame and arrow; the item is
        // painted over the edit field afterwards.
        opt.currentText.clear();
        opt.currentIcon = QIcon();
        p.drawComplexControl(QStyle::CC_ComboBox, opt);
        // With no current item (an empty list) the box stays blank.
        if (currentIndex() < 0) return;
        QRect r = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
        // Centres a 16-pixel strip in the edit field; a 20-pixel field gives a top offset of 2.
        r.setTop(r.top() + (r.height() - kItemHeight) / 2);
        r.setHeight(kItemHeight);
        const QColor bg = palette().color(QPalette::Base);
        DrawSeriesItem(p, r, form_->SeriesIcon(currentIndex(), bg), currentText(), bg,
                       palette().color(QPalette::Text));
    }

private:
    const Tmonthgraph* form_;
};

}  // namespace

Tmonthgraph::Tmonthgraph(QWidget* parent)
    : SkinnedDialog(parent, kWidth, kHeight, QStringLiteral("月別収入・支出グラフ")) {
    setFont(PGothic(12));
    TitleLabel()->setGeometry(30, 0, kWidth - 70, 33);
    // Built once per dialog; SeriesIcon cuts its left or right half for the two totals.
    inOut_ = InOutPicture();

    SpeedButton1_ = new GlyphButton("btn_close.png", QStringLiteral("×"), this);
    SpeedButton1_->setGeometry(kWidth - 16 - 13, 9, 16, 16);
    SpeedButton1_->setToolTip(QStringLiteral("閉じる"));

    auto* card = new QFrame(this);
    // The frame is one pixel larger than the chart label on every side, so its 1-pixel border
    // surrounds the image exactly.
    card->setGeometry(23, 39, kChartWidth + 2, kChartHeight + 2);
    card->setStyleSheet(
        QStringLiteral("QFrame { background: white; border: 1px solid rgb(200, 209, 224); }"));
    Image1_ = new QLabel(this);
    Image1_->setObjectName(QStringLiteral("Image1"));
    Image1_->setAccessibleName(QStringLiteral("月別グラフ"));
    Image1_->setGeometry(24, 40, kChartWidth, kChartHeight);
    // Same size as the label. DrawGraph clears and repaints this image on every draw.
    picture_ = QImage(kChartWidth, kChartHeight, QImage::Format_RGB32);
    picture_.fill(Qt::white);

    const int rowY = 344;
    // The form is passed twice: once as the icon source, once as the Qt parent.
    ComboBox1_ = new SeriesComboBox(this, this);
    ComboBox1_->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1_->setAccessibleName(QStringLiteral("グラフにする項目"));
    ComboBox1_->setItemDelegate(new SeriesDelegate(this, ComboBox1_));
    ComboBox1_->setMaxVisibleItems(16);
    ComboBox1_->setGeometry(24, rowY, 170, 24);

    auto* yLabel = new QLabel(QStringLiteral("Y"), this);
    yLabel->setGeometry(214, rowY, 14, 24);
    yLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    yLabel->setStyleSheet(QStringLiteral("background: transparent;"));
    SpinEdit1_ = new QSpinBox(this);
    SpinEdit1_->setObjectName(QStringLiteral("SpinEdit1"));
    SpinEdit1_->setAccessibleName(QStringLiteral("Y軸の最大値"));
    // The full int range means the spin box never clamps a maximum set by ChooseMaximum, which
    // already caps it at INT_MAX.
    SpinEdit1_->setRange(INT_MIN, INT_MAX);
    SpinEdit1_->setSingleStep(10000);
    SpinEdit1_->setGeometry(232, rowY, 110, 24);

    Button1_ = new QPushButton(QStringLiteral("グラフ描画"), this);
    Button1_->setGeometry(350, rowY, 88, 24);
    Button2_ = new QPushButton(QStringLiteral("閉じる"), this);
    Button2_->setGeometry(kWidth - 24 - 72, rowY, 72, 24);
    // No button takes Enter as a default; keyPressEvent also swallows Enter.
    for (QPushButton* b : {Button1_, Button2_}) b->setAutoDefault(false);

    // FillSeriesList blocks this signal while it rebuilds the list, so only user choices reach
    // ComboBox1Change.
    connect(ComboBox1_, &QComboBox::currentIndexChanged, this, &Tmonthgraph::ComboBox1Change);
    connect(Button1_, &QPushButton::clicked, this, &Tmonthgraph::Button1Click);
    connect(Button2_, &QPushButton::clicked, this, &Tmonthgraph::CloseClick);
    connect(SpeedButton1_, &QAbstractButton::clicked, this, &Tmonthgraph::CloseClick);
}

QImage Tmonthgraph::InOutPicture() {
    QImage img(36, 16, QImage::Format_RGB32);
    img.fill(kTransparentKey);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);  // hard edges keep the transparent key exact
    const ChartPalette& palette = AppChartPalette();
    // Draws a 13-pixel disc with a darker outline and a white horizontal bar; plus adds the
    // vertical bar.
    auto coin = [&](int left, const QColor& fill, bool plus) {
        p.setPen(fill.darker(130));
        p.setBrush(fill);
        p.drawEllipse(QRect(left + 2, 1, 13, 13));
        p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(left + 5, 8, left + 12, 8);
        if (plus) p.drawLine(left + 8, 4, left + 8, 12);
    };
    coin(0, palette.Color(3), false);  // expense
    coin(18, palette.Color(0), true);  // income
    return img;
}

// Item 0 and item 1 take a half of inOut_. Category rows take a built-in picture, but only when
// pictures are supplied and the index is within kBuiltinPictures. Any other row gets a null image,
// and DrawSeriesItem then draws no icon.
QImage Tmonthgraph::SeriesIcon(int item, const QColor& background) const {
    QImage icon;
    if (item == kSeriesExpense || item == kSeriesIncome) {
        icon = inOut_.copy(item == kSeriesExpense ? 0 : 18, 0, 18, 16);
    } else if (item >= kSeriesFirstCategory && item < kSeriesFirstCategory + kBuiltinPictures &&
               sources_.pictures) {
        icon = sources_.pictures->Builtin(item - kSeriesFirstCategory);
    }
    if (icon.isNull()) return icon;
    // RGB32 guarantees one 32-bit QRgb per pixel, so scan lines can be walked as QRgb arrays.
    icon = icon.convertToFormat(QImage::Format_RGB32);
    const QRgb bg = background.rgb();
    for (int y = 0; y < icon.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(icon.scanLine(y));
        for (int x = 0; x < icon.width(); ++x) {
            // Only the RGB bits are compared, so the key matches whatever alpha byte the pixel
            // holds.
            if ((line[x] & 0xFFFFFF) == (kTransparentKey & 0xFFFFFF)) line[x] = bg;
        }
    }
    return icon;
}

int Tmonthgraph::Execute(const ReportSources& sources, Date shownDate, QWidget* centreOn) {
    // A QPointer, so if that widget is deleted before the window shows, showEvent skips the
    // centring.
    centreOn_ = centreOn;
    // On failure the user has already been told; the window never opens.
    if (!Prepare(sources, shownDate)) return QDialog::Rejected;
    return exec();
}

bool Tmonthgraph::Prepare(const ReportSources& sources, Date shownDate) {
    sources_ = sources;
    // An empty list stands in when no categories are supplied, so the aggregation still runs for
    // the totals.
    static const CategoryList kNoCategories;
    const CategoryList& categories = sources_.categories ? *sources_.categories : kNoCategories;
    table_ = AggregateYear(sources_.dataDir, Year(shownDate), sources_.closingDay, sources_.sime15before,
                           categories);
    if (table_.error) {
        AppDialogs().FileFailure(this, *table_.error);
        return false;
    }
    for (size_t i = 0; i < table_.unnamedMonths.size(); ++i) {
        // Either answer goes on: the month is summed over the last period tried.
        AppDialogs().Message(this, QString(), QStringLiteral("error"), QMessageBox::Ok | QMessageBox::Cancel,
                             Dialogs::Icon::Error);
    }
    // Order matters: FillSeriesList settles selection_, ChooseMaximum reads it to set the spin
    // box, and DrawGraph reads the spin box.
    FillSeriesList();
    ChooseMaximum();
    DrawGraph();
    return true;
}

void Tmonthgraph::FillSeriesList() {
    // Blocking stops clear, addItem and setCurrentIndex from redrawing partway through. Prepare
    // draws once after the list is complete.
    const QSignalBlocker block(ComboBox1_);
    ComboBox1_->clear();
    ComboBox1_->addItem(QStringLiteral("総支出"));
    ComboBox1_->addItem(QStringLiteral("総収入"));
    if (sources_.categories) {
        for (const std::string& name : sources_.categories->Names()) ComboBox1_->addItem(FromCp932(name));
    }
    // A kept selection that names no series any more (the list got shorter) falls back to the total expense.
    if (selection_ < 0 || selection_ >= ComboBox1_->count()) selection_ = kSeriesExpense;
    ComboBox1_->setCurrentIndex(selection_);
}

void Tmonthgraph::ChooseMaximum() {
    // The leading :: calls the free function from the reports code; without it the call would
    // resolve to this member.
    const std::int64_t maximum = ::ChooseMaximum(table_, selection_);
    // Caps large maxima for the spin box; 3,000,000,000 becomes 2,147,483,647.
    SpinEdit1_->setValue(static_cast<int>(std::min<std::int64_t>(maximum, INT_MAX)));
}

void Tmonthgraph::DrawGraph() {
    chart_.BarPitch = 46;
    chart_.BarWidth = 25;
    // The bundled Japanese face draws its digits wider than the face this layout was made for; narrowing it
    // keeps six-digit values inside the 46-pixel bar pitch.
    chart_.Font = PGothic(12);
    chart_.Font.setStretch(90);
    chart_.Margin = 8;
    chart_.AxisX = 64;
    // The spin box value is read on every draw, so a hand-edited maximum takes effect on the next
    // draw.
    chart_.MaxValue = SpinEdit1_->value();
    // The title is converted to CP932 for the chart; if the conversion fails the title is empty.
    chart_.Title = Utf8ToCp932("月別グラフ（" + std::to_string(table_.year) + "）").value_or(std::string());
    chart_.UnitCaption = "(Yen)";
    const ChartPalette& palette = AppChartPalette();
    // The totals use the same palette entries as their coins in InOutPicture (3 for expense, 0 for
    // income). A category uses its position counted from the first category row.
    if (selection_ == kSeriesExpense)
        chart_.BarColor = palette.Color(3);
    else if (selection_ == kSeriesIncome)
        chart_.BarColor = palette.Color(0);
    else
        chart_.BarColor = palette.Color(selection_ - kSeriesFirstCategory);
    chart_.Items = ChartItems(table_, selection_);

    // Clearing first keeps the previous series' bars from showing through.
    picture_.fill(Qt::white);
    chart_.Draw(picture_);
    // The label holds a pixmap made from the image, so every redraw must set it again.
    Image1_->setPixmap(QPixmap::fromImage(picture_));
}

void Tmonthgraph::ComboBox1Change(int index) {
    // -1 arrives when the list is emptied.
    if (index < 0) return;
    selection_ = index;
    // Switching series resets the maximum, discarding any hand-edited value.
    ChooseMaximum();
    DrawGraph();
}

void Tmonthgraph::Button1Click() {
    SpinEdit1_->interpretText();  // a value still being typed counts
    DrawGraph();
}

// Closing by button counts as accepted, the same as Escape.
void Tmonthgraph::CloseClick() { accept(); }

void Tmonthgraph::showEvent(QShowEvent* e) {
    SkinnedDialog::showEvent(e);
    if (centreOn_) {
        const QRect g = centreOn_->geometry();
        // Centres on the given widget's geometry; a 1000-wide widget at x = 100 puts this 689-wide
        // window at 100 + 311 / 2 = 255.
        move(g.left() + (g.width() - width()) / 2, g.top() + (g.height() - height()) / 2);
    }
}

void Tmonthgraph::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
        case Qt::Key_Escape:
            // Escape accepts rather than rejecting, so every way of closing from inside the window
            // reports Accepted.
            accept();
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return;  // Enter draws nothing and closes nothing
        default:
            SkinnedDialog::keyPressEvent(e);
    }
}
