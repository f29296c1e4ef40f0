#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>
#include <QWidget>

#include "core/Dates.h"

// A month as a 7 × 7 grid: a heading row of short weekday names, then six rows of day numbers. Today's
// number is drawn bold in the today colour; the selected day's cell is drawn as selected.
class TCalendarR : public QWidget {
    Q_OBJECT
public:
    explicit TCalendarR(QWidget* parent = nullptr);

    Date CalendarDate() const { return date_; }
    void SetCalendarDate(Date d);
    // Each replaces one part of the date; ignored when the value is out of range or already set.
    void SetDay(int day);
    void SetMonth(int month);
    void SetYear(int year);
    // One month back or forth, keeping the day where the month has it, else the month's last day.
    void PrevMonth();
    void NextMonth();

    int StartOfWeek() const { return startOfWeek_; }
    void SetStartOfWeek(int weekday);
    // Day number column 0 of row 1 would hold (may be below 1).
    int MonthOffset() const { return monthOffset_; }
    // The day in a cell of rows 1..6, or 0 for an empty or heading cell.
    int DayAt(int col, int row) const;
    // What the cell shows: a weekday name in row 0, a day number, or nothing.
    QString CellText(int col, int row) const;
    QRect CellRect(int col, int row) const;

    QColor TodayColor() const { return todayColor_; }
    void SetTodayColor(const QColor& c);
    const QFont& BoldFont() const { return boldFont_; }

signals:
    void Changed();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void Relayout();
    static int OffsetFor(Date d, int startOfWeek);

    Date date_;
    int startOfWeek_ = 0;
    int monthOffset_ = 1;
    QFont boldFont_;
    QColor todayColor_ = QColor(255, 0, 0);
    QImage headingBackground_;
};
