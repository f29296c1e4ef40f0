#pragma once

#include <optional>

#include "core/Dates.h"
#include "ui/common/SkinnedDialog.h"

class QAbstractButton;
class QLabel;
class QPushButton;
class GlyphButton;
class TCalendarR;

// The calendar: one month of days, stepped by month; OK or Enter chooses the selected day, Esc leaves.
class Tcalendarform : public SkinnedDialog {
    Q_OBJECT
public:
    explicit Tcalendarform(QWidget* parent = nullptr);

    // Shows the window modally starting on `shown`; the chosen day on OK, nothing on Esc.
    std::optional<Date> Execute(Date shown);

    TCalendarR* Calendar() const { return CalendarR1_; }
    QPushButton* OkButton() const { return Button1_; }
    QAbstractButton* PrevButton() const;
    QAbstractButton* NextButton() const;
    QLabel* Legend() const { return Label2_; }

    // "2009年1月5日 月": the title of a date.
    static QString TitleText(Date d);

private slots:
    void CalendarR1Change();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void Button1Click();

private:
    TCalendarR* CalendarR1_;
    GlyphButton* SpeedButton1_;
    GlyphButton* SpeedButton2_;
    QLabel* Label2_;
    QPushButton* Button1_;
};
