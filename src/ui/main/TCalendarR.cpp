/*
 * Draws one month as a clickable 7 × 7 grid and keeps the selected date that the grid shows. Every
 * change of date goes through SetCalendarDate, which recomputes the month offset, repaints and
 * emits Changed; the day, month, year and month-step setters only check and clamp their values
 * before handing over. The offset from OffsetFor is the one piece of layout state. DayAt turns a
 * cell into a day number with it, and painting, clicks and CellText all find days through DayAt.
 * Changing the first weekday also recomputes the offset.
 */
#include "ui/main/TCalendarR.h"

#include <algorithm>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "core/Clock.h"
#include "ui/common/Skin.h"

namespace {

using namespace std::chrono;

// One heading row plus six day rows; since the offset lies between -5 and 1, the last cell holds
// at least day 36, so every day of any month has a cell.
constexpr int kCols = 7;
constexpr int kRows = 7;
// Cells leave a 1-pixel gap, and the line colour filled under the whole widget shows through it as
// the grid lines.
constexpr int kLineWidth = 1;
const QColor kLineColor(216, 216, 216);
const QColor kOddRow(241, 244, 249);
const QColor kEvenRow(255, 255, 255);
const QColor kHeadingFallback(214, 221, 194);
const QColor kSelected(116, 168, 240);
// Indexed by the weekday's c_encoding, Sunday at 0; the heading shows index (col + startOfWeek_) %
// 7 in column col.
const char* const kWeekdays[7] = {"日", "月", "火", "水", "木", "金", "土"};

int YearOf(Date d) { return static_cast<int>(d.year()); }
int MonthOf(Date d) { return static_cast<int>(static_cast<unsigned>(d.month())); }
int DayOf(Date d) { return static_cast<int>(static_cast<unsigned>(d.day())); }

// Length of month m of year y, with leap years counted: DaysOf(2024, 2) gives 29. m must be 1..12.
int DaysOf(int y, int m) {
    return static_cast<int>(
        static_cast<unsigned>(year_month_day_last(year(y), month_day_last(month(m))).day()));
}

// Builds a date without checking it; every caller clamps the day first, so what reaches
// SetCalendarDate passes ok().
Date YmdOf(int y, int m, int d) {
    return Date(year(y), month(static_cast<unsigned>(m)), day(static_cast<unsigned>(d)));
}

}  // namespace

// Starts on 1 January 2000 with column 0 as Sunday; the heading image is read once, and a null
// image makes painting fall back to a flat colour.
TCalendarR::TCalendarR(QWidget* parent) : QWidget(parent), date_(YmdOf(2000, 1, 1)) {
    setFocusPolicy(Qt::StrongFocus);
    boldFont_ = font();
    boldFont_.setBold(true);
    headingBackground_ = Artwork::Get().toprowbg;
    Relayout();
}

// Gives the day number in column 0 of row 1. With startOfWeek 0 and a 1st on Wednesday: c_encoding
// 3, weekdayNumber 4, k 4, offset -2, so column 3 holds -2 + 3 = 1. With a 1st on Saturday, k is 0
// and offset 2 would put day 1 before column 0, so -5 puts it in column 6 of row 1.
int TCalendarR::OffsetFor(Date d, int startOfWeek) {
    const Date first = YmdOf(YearOf(d), MonthOf(d), 1);
    const int weekdayNumber = static_cast<int>(weekday(sys_days(first)).c_encoding()) + 1;  // Sunday = 1
    const int k = (weekdayNumber - startOfWeek + 7) % 7;
    const int offset = 2 - k;
    // A month whose 1st falls in column 0 still starts in row 1, never with an empty first row.
    return offset == 2 ? -5 : offset;
}

// Must follow every change of date or first weekday, since DayAt reads monthOffset_ and a stale
// value puts days in the wrong cells.
void TCalendarR::Relayout() { monthOffset_ = OffsetFor(date_, startOfWeek_); }

// Invalid dates are dropped without a signal; a valid date equal to the current one still repaints
// and emits Changed.
void TCalendarR::SetCalendarDate(Date d) {
    if (!d.ok()) return;
    date_ = d;
    Relayout();
    update();
    emit Changed();
}

// Days outside the shown month are refused, so arrow steps past the 1st or the last day do nothing
// rather than change month.
void TCalendarR::SetDay(int d) {
    if (d < 1 || d > DaysOf(YearOf(date_), MonthOf(date_)) || d == DayOf(date_)) return;
    SetCalendarDate(YmdOf(YearOf(date_), MonthOf(date_), d));
}

// A day the new month lacks becomes its last day: 31 March set to month 2 in 2023 gives 28
// February.
void TCalendarR::SetMonth(int m) {
    if (m < 1 || m > 12 || m == MonthOf(date_)) return;
    const int y = YearOf(date_);
    SetCalendarDate(YmdOf(y, m, std::min(DayOf(date_), DaysOf(y, m))));
}

// Years are kept to 1..9999; 29 February moved to 2023 becomes 28 February.
void TCalendarR::SetYear(int y) {
    if (y < 1 || y > 9999 || y == YearOf(date_)) return;
    const int m = MonthOf(date_);
    SetCalendarDate(YmdOf(y, m, std::min(DayOf(date_), DaysOf(y, m))));
}

// January steps back to December of the previous year; January of year 1 stays put.
void TCalendarR::PrevMonth() {
    int y = YearOf(date_), m = MonthOf(date_) - 1;
    if (m < 1) m = 12, --y;
    if (y < 1) return;
    SetCalendarDate(YmdOf(y, m, std::min(DayOf(date_), DaysOf(y, m))));
}

// December of year 9999 stays put.
void TCalendarR::NextMonth() {
    int y = YearOf(date_), m = MonthOf(date_) + 1;
    if (m > 12) m = 1, ++y;
    if (y > 9999) return;
    SetCalendarDate(YmdOf(y, m, std::min(DayOf(date_), DaysOf(y, m))));
}

// Out-of-range values are clamped, not wrapped: 7 becomes 6 and -1 becomes 0.
void TCalendarR::SetStartOfWeek(int weekdayNumber) {
    startOfWeek_ = std::clamp(weekdayNumber, 0, 6);
    Relayout();
    update();
}

void TCalendarR::SetTodayColor(const QColor& c) {
    todayColor_ = c;
    update();
}

// Counts from monthOffset_ in reading order, seven per row: offset -2, column 3, row 2 gives -2 +
// 3 + 7 = 8. Numbers below 1 or past the month's length are empty cells.
int TCalendarR::DayAt(int col, int row) const {
    if (col < 0 || col >= kCols || row < 1 || row >= kRows) return 0;
    const int n = monthOffset_ + col + 7 * (row - 1);
    return n >= 1 && n <= DaysOf(YearOf(date_), MonthOf(date_)) ? n : 0;
}

QString TCalendarR::CellText(int col, int row) const {
    if (col < 0 || col >= kCols || row < 0 || row >= kRows) return {};
    if (row == 0) return QString::fromUtf8(kWeekdays[(col + startOfWeek_) % 7]);
    const int n = DayAt(col, row);
    return n ? QString::number(n) : QString();
}

// Widths are whole pixels after the six gaps are taken off, so up to six pixels can be left over
// at the right and at the bottom.
QRect TCalendarR::CellRect(int col, int row) const {
    const int cw = (width() - (kCols - 1) * kLineWidth) / kCols;
    const int rh = (height() - (kRows - 1) * kLineWidth) / kRows;
    return QRect(col * (cw + kLineWidth), row * (rh + kLineWidth), cw, rh);
}

void TCalendarR::changeEvent(QEvent* e) {
    if (e->type() == QEvent::FontChange) {
        boldFont_ = font();
        boldFont_.setBold(true);
    }
    QWidget::changeEvent(e);
}

// Filling the whole widget in the line colour first is what draws the lines between cells.
void TCalendarR::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), kLineColor);
    const Date today = Clock::Today();
    for (int row = 0; row < kRows; ++row) {
        for (int col = 0; col < kCols; ++col) {
            const QRect cell = CellRect(col, row);
            const QString text = CellText(col, row);
            if (row == 0) {
                // Only the top 26 pixels of the heading image are stretched into each heading
                // cell.
                if (!headingBackground_.isNull())
                    p.drawImage(
                        cell, headingBackground_,
                        QRect(0, 0, headingBackground_.width(), std::min(26, headingBackground_.height())));
                else
                    p.fillRect(cell, kHeadingFallback);
                p.setFont(font());
                p.setPen(palette().color(QPalette::WindowText));
                p.drawText(cell, Qt::AlignCenter, text);
                continue;
            }
            const int n = DayAt(col, row);
            const bool selected = n != 0 && n == DayOf(date_);
            p.fillRect(cell, selected ? kSelected : (row % 2 == 1 ? kOddRow : kEvenRow));
            if (!n) continue;
            // Today is tested only against days of the shown month, so today is bold only while
            // its own month is shown.
            const bool isToday = YmdOf(YearOf(date_), MonthOf(date_), n) == today;
            p.setFont(isToday ? boldFont_ : font());
            // The today colour wins over the selected cell's white text.
            p.setPen(isToday ? todayColor_ : (selected ? QColor(Qt::white) : QColor(Qt::black)));
            p.drawText(cell, Qt::AlignCenter, text);
        }
    }
    if (hasFocus()) {
        // The selected cell keeps a thin frame so the keyboard focus can be seen.
        for (int row = 1; row < kRows; ++row)
            for (int col = 0; col < kCols; ++col)
                if (DayAt(col, row) == DayOf(date_)) {
                    p.setPen(QPen(QColor(60, 100, 170), 1, Qt::DotLine));
                    p.setBrush(Qt::NoBrush);
                    p.drawRect(CellRect(col, row).adjusted(1, 1, -2, -2));
                }
    }
}

// Clicks on empty or heading cells are consumed without a change; buttons other than the left one
// go to QWidget.
void TCalendarR::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
    for (int row = 1; row < kRows; ++row)
        for (int col = 0; col < kCols; ++col)
            if (CellRect(col, row).contains(e->position().toPoint())) {
                if (const int n = DayAt(col, row)) SetDay(n);
                return;
            }
}

// Left and right step one day, up and down one week, and every step goes through SetDay.
void TCalendarR::keyPressEvent(QKeyEvent* e) {
    int step = 0;
    switch (e->key()) {
        case Qt::Key_Left:
            step = -1;
            break;
        case Qt::Key_Right:
            step = 1;
            break;
        case Qt::Key_Up:
            step = -7;
            break;
        case Qt::Key_Down:
            step = 7;
            break;
        default:
            return QWidget::keyPressEvent(e);  // Enter and Esc belong to the window
    }
    // Moves stay inside the shown month, as a click can only reach its days.
    SetDay(DayOf(date_) + step);
}
