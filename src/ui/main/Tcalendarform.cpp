/*
 * Builds the modal calendar dialog around a TCalendarR grid. The previous and next buttons step
 * the grid by a month, the grid's Changed signal rewrites the title line with the full date and
 * weekday, and OK accepts. Execute puts the shown date into the grid, gives it the focus and
 * returns the grid's date only when the dialog was accepted.
 */
#include "ui/main/Tcalendarform.h"

#include <QLabel>
#include <QPushButton>

#include "ui/common/GlyphButton.h"
#include "ui/main/TCalendarR.h"

namespace {
// Fixed dialog size; the children below are placed against it with 12-pixel margins.
constexpr int kWidth = 241;
constexpr int kHeight = 221;
// Same order as the grid's heading, indexed by c_encoding with Sunday at 0.
const char* const kWeekdays[7] = {"日", "月", "火", "水", "木", "金", "土"};
}  // namespace

Tcalendarform::Tcalendarform(QWidget* parent) : SkinnedDialog(parent, kWidth, kHeight, QString()) {
    TitleLabel()->setGeometry(12, 0, kWidth - 24, 33);
    TitleLabel()->setAlignment(Qt::AlignCenter);
    // The skin's title line shows the month; the desktop names the window.
    setWindowTitle(QStringLiteral("カレンダー"));

    SpeedButton1_ = new GlyphButton("cal_prev.png", QStringLiteral("◀"), this);
    SpeedButton1_->setGeometry(12, 40, 28, 28);
    SpeedButton1_->setToolTip(QStringLiteral("前の月"));
    SpeedButton2_ = new GlyphButton("cal_next.png", QStringLiteral("▶"), this);
    SpeedButton2_->setGeometry(kWidth - 12 - 28, 40, 28, 28);
    SpeedButton2_->setToolTip(QStringLiteral("次の月"));

    Label2_ = new QLabel(QStringLiteral("赤太字：今日"), this);
    Label2_->setGeometry(44, 40, kWidth - 88, 28);
    Label2_->setAlignment(Qt::AlignCenter);
    Label2_->setStyleSheet(QStringLiteral("color: rgb(60, 60, 60); background: transparent;"));

    // 112 pixels for seven rows gives each row (112 - 6) / 7 = 15 pixels, with one pixel left
    // over.
    CalendarR1_ = new TCalendarR(this);
    CalendarR1_->setAccessibleName(QStringLiteral("カレンダー"));
    CalendarR1_->setGeometry(12, 72, kWidth - 24, 112);
    // Sunday in column 0, and a red today colour to match the legend label above.
    CalendarR1_->SetStartOfWeek(0);
    CalendarR1_->SetTodayColor(QColor(255, 0, 0));

    Button1_ = new QPushButton(QStringLiteral("OK"), this);
    Button1_->setGeometry(kWidth - 12 - 72, 189, 72, 24);
    Button1_->setDefault(true);
    Button1_->setAutoDefault(true);

    // SetCalendarDate emits Changed even for an unchanged date, so the title is rewritten on every
    // Execute, also when the window is reused.
    connect(CalendarR1_, &TCalendarR::Changed, this, &Tcalendarform::CalendarR1Change);
    connect(SpeedButton1_, &QAbstractButton::clicked, this, &Tcalendarform::SpeedButton1Click);
    connect(SpeedButton2_, &QAbstractButton::clicked, this, &Tcalendarform::SpeedButton2Click);
    connect(Button1_, &QPushButton::clicked, this, &Tcalendarform::Button1Click);
    setTabOrder(CalendarR1_, Button1_);
}

QAbstractButton* Tcalendarform::PrevButton() const { return SpeedButton1_; }
QAbstractButton* Tcalendarform::NextButton() const { return SpeedButton2_; }

// The weekday's c_encoding (Sunday 0) picks the name; year, month and day are printed without
// padding.
QString Tcalendarform::TitleText(Date d) {
    const auto wd = std::chrono::weekday(std::chrono::sys_days(d)).c_encoding();
    return QStringLiteral("%1年%2月%3日 %4")
        .arg(static_cast<int>(d.year()))
        .arg(static_cast<unsigned>(d.month()))
        .arg(static_cast<unsigned>(d.day()))
        .arg(QString::fromUtf8(kWeekdays[wd]));
}

// Esc or closing the window rejects it and gives nullopt; the grid keeps its last date until the
// next Execute resets it.
std::optional<Date> Tcalendarform::Execute(Date shown) {
    CalendarR1_->SetCalendarDate(shown);
    CalendarR1_->setFocus();
    if (exec() != QDialog::Accepted) return std::nullopt;
    return CalendarR1_->CalendarDate();
}

void Tcalendarform::CalendarR1Change() { TitleLabel()->setText(TitleText(CalendarR1_->CalendarDate())); }
void Tcalendarform::SpeedButton1Click() { CalendarR1_->PrevMonth(); }
void Tcalendarform::SpeedButton2Click() { CalendarR1_->NextMonth(); }
void Tcalendarform::Button1Click() { accept(); }
