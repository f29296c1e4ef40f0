/*
 * Checks the month grid widget, its calendar dialog and the command that uses the dialog, all with
 * the clock fixed at 5 January 2009. Grid tests set a date, then read cells by column and row,
 * with row 0 for weekday headings and rows 1 to 6 for days. They also click cells, press keys and
 * render the widget to count red pixels. Dialog tests run the modal Execute while ModalScript
 * handlers click buttons or press keys inside it, and then check the returned date. The last test
 * drives the same dialog through RunCalendar on a bare ledger.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include "core/Folders.h"
#include "support/ModalScript.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnv.h"
#include "support/WindowDriver.h"
#include "ui/main/Ledger.h"
#include "ui/main/MainCommands.h"
#include "ui/main/TCalendarR.h"
#include "ui/main/Tcalendarform.h"
#include "ui/main/Tmainform.h"

namespace {

Date D(int y, unsigned m, unsigned d) { return MakeDate(y, m, d); }

// Press and release go straight to the widget with sendEvent, which handles them at once. The
// release reports no buttons still held.
void ClickAt(QWidget* w, QPoint at) {
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

// Counts strongly red pixels inside a rectangle of a rendered widget.
int RedPixels(const QImage& img, QRect area) {
    // Both bounds are inclusive, because bottom() and right() name the last row and column inside
    // the rectangle.
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb c = img.pixel(x, y);
            // A pixel counts as red only with red above 200 and green and blue both below 80.
            if (qRed(c) > 200 && qGreen(c) < 80 && qBlue(c) < 80) ++n;
        }
    return n;
}

class CalendarTest : public ::testing::Test {
protected:
    // A fixed size keeps the cell rectangles, and so the click and pixel positions, the same on
    // every run.
    void SetUp() override { grid.resize(217, 112); }
    // The clock is declared before the grid, so it is already fixed when the grid is built.
    FixedClock today{2009, 1, 5};
    TCalendarR grid;
};

}  // namespace

TEST_F(CalendarTest, MonthLayoutPutsTheFirstUnderItsWeekdayAndTheDaysRowByRow) {
    // firstCol is the column of the 1st in row 1; lastCol and lastRow are the cell of the month's
    // last day. For March 2009 the 1st is a Sunday in column 0. Five rows then hold 7, 7, 7, 7 and
    // 3 days, so the 31st lands at column 2, row 5.
    struct Case {
        const char* what;
        Date date;
        int firstCol;
        int lastCol, lastRow;
    };
    const Case cases[] = {
        {"starts on Sunday (March 2009)", D(2009, 3, 10), 0, 2, 5},
        {"starts on Sunday, 28 days (February 2009)", D(2009, 2, 1), 0, 6, 4},
        {"starts on Saturday, 31 days reach row 6 (August 2009)", D(2009, 8, 31), 6, 1, 6},
        {"starts on Saturday, 30 days (November 2008)", D(2008, 11, 1), 6, 0, 6},
        {"starts on Thursday (January 2009)", D(2009, 1, 5), 4, 6, 5},
        {"leap February starting on Friday (February 2008)", D(2008, 2, 29), 5, 5, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        grid.SetCalendarDate(c.date);
        EXPECT_EQ(grid.DayAt(c.firstCol, 1), 1);
        // The offset is 1 minus the column of the 1st. January 2009 starts on Thursday in column
        // 4, which gives an offset of −3.
        EXPECT_EQ(grid.MonthOffset(), 1 - c.firstCol);
        for (int col = 0; col < c.firstCol; ++col) EXPECT_EQ(grid.DayAt(col, 1), 0) << col;
        const int days = DaysInMonth(Year(c.date), Month(c.date));
        EXPECT_EQ(grid.DayAt(c.lastCol, c.lastRow), days);
        // Every day appears exactly once, in order, and nothing follows the last.
        int expected = 1;
        for (int row = 1; row <= 6; ++row)
            for (int col = 0; col < 7; ++col) {
                const int n = grid.DayAt(col, row);
                // A zero marks an empty cell before the 1st or after the last day.
                if (n == 0) continue;
                EXPECT_EQ(n, expected++) << col << "," << row;
                EXPECT_EQ(grid.CellText(col, row), QString::number(n));
            }
        // expected ends one past the month length only if every day from 1 to the end was seen
        // exactly once.
        EXPECT_EQ(expected, days + 1);
    }
    const QString heading = QStringLiteral("日月火水木金土");
    // Row 0 holds one weekday character per column, starting with Sunday.
    for (int col = 0; col < 7; ++col) EXPECT_EQ(grid.CellText(col, 0), heading.mid(col, 1));
}

TEST_F(CalendarTest, MonthStepsKeepTheDayOrTakeTheLastDayOfTheMonthReached) {
    struct Case {
        Date from;
        int step;
        Date expected;
    };
    const Case cases[] = {
        {D(2008, 3, 31), -1, D(2008, 2, 29)},  // leap year
        {D(2009, 3, 31), -1, D(2009, 2, 28)},
        {D(2009, 1, 31), +1, D(2009, 2, 28)},
        {D(2008, 1, 31), +1, D(2008, 2, 29)},
        {D(2009, 5, 15), +1, D(2009, 6, 15)},
        {D(2009, 5, 31), +1, D(2009, 6, 30)},
        {D(2009, 1, 10), -1, D(2008, 12, 10)},  // across the year, back
        {D(2009, 1, 31), -1, D(2008, 12, 31)},
        {D(2009, 12, 31), +1, D(2010, 1, 31)},  // across the year, forth
        {D(1900, 3, 29), -1, D(1900, 2, 28)},   // divisible by 100: no leap year
        {D(2000, 3, 30), -1, D(2000, 2, 29)},   // divisible by 400: leap year
    };
    for (const auto& c : cases) {
        grid.SetCalendarDate(c.from);
        if (c.step < 0)
            grid.PrevMonth();
        else
            grid.NextMonth();
        EXPECT_EQ(grid.CalendarDate(), c.expected) << FormatYmd(c.from) << " step " << c.step;
    }
}

TEST_F(CalendarTest, SettingOnePartIgnoresValuesOutOfRangeAndRaisesChangeOtherwise) {
    int changes = 0;
    QObject::connect(&grid, &TCalendarR::Changed, [&] { ++changes; });
    grid.SetCalendarDate(D(2009, 2, 10));
    changes = 0;
    for (int bad : {0, -3, 29, 10}) grid.SetDay(bad);  // 29 is past February 2009; 10 is already set
    // 0 and 13 are out of range; 2 is the month already shown. None of them may change the date or
    // signal.
    for (int bad : {0, 13, 2}) grid.SetMonth(bad);
    grid.SetYear(0);
    grid.SetYear(2009);
    EXPECT_EQ(grid.CalendarDate(), D(2009, 2, 10));
    EXPECT_EQ(changes, 0);

    // Each of the three real changes signals once, so the count is three.
    grid.SetDay(28);
    grid.SetMonth(4);
    grid.SetYear(2010);
    EXPECT_EQ(grid.CalendarDate(), D(2010, 4, 28));
    EXPECT_EQ(changes, 3);
}

TEST_F(CalendarTest, ClickingADayCellSelectsItAndEmptyOrHeadingCellsDoNothing) {
    grid.SetCalendarDate(D(2009, 8, 1));  // 1st in column 6 of row 1
    // August 2009 starts in column 6, so row 2 begins with the 2nd and column 3 holds the 5th.
    ClickAt(&grid, grid.CellRect(3, 2).center());
    EXPECT_EQ(grid.CalendarDate(), D(2009, 8, 5));
    ClickAt(&grid, grid.CellRect(0, 1).center());  // empty
    ClickAt(&grid, grid.CellRect(2, 0).center());  // heading
    EXPECT_EQ(grid.CalendarDate(), D(2009, 8, 5));
    // Down moves one week, from the 5th to the 12th.
    Press(&grid, Qt::Key_Down);
    EXPECT_EQ(grid.CalendarDate(), D(2009, 8, 12));
}

TEST_F(CalendarTest, TodayIsRedOnlyWhileItsMonthIsShown) {
    grid.SetCalendarDate(D(2009, 1, 20));
    const QRect todayCell =
        grid.CellRect(1, 2);  // January 2009 starts on Thursday: the 5th is Monday of row 2
    ASSERT_EQ(grid.DayAt(1, 2), 5);
    QImage shot = grid.grab().toImage();
    EXPECT_GT(RedPixels(shot, todayCell), 0);
    // All red in the image lies in today's cell, so no other cell is drawn red.
    EXPECT_EQ(RedPixels(shot, shot.rect()), RedPixels(shot, todayCell));

    // Both dates leave out 5 January 2009. The second has the same month in another year, so the
    // red marking must depend on the year too.
    for (Date other : {D(2009, 2, 20), D(2008, 1, 20)}) {
        grid.SetCalendarDate(other);
        shot = grid.grab().toImage();
        EXPECT_EQ(RedPixels(shot, shot.rect()), 0) << FormatYmd(other);
    }
}

TEST_F(CalendarTest, WindowTitleFollowsTheDateAndOkOrEnterChoosesIt) {
    Tcalendarform form;
    EXPECT_EQ(Tcalendarform::TitleText(D(2009, 1, 5)), QStringLiteral("2009年1月5日 月"));
    EXPECT_EQ(form.Legend()->text(), QStringLiteral("赤太字：今日"));
    // The dialog opens at a fixed size.
    EXPECT_EQ(form.size(), QSize(241, 221));

    QString titleSeen;
    ModalScript script;
    script.Then<Tcalendarform>([&](Tcalendarform&) {
        // Starting from 31 December 2009, two steps give 31 January 2010, then 28 February,
        // because February 2010 has no 31st.
        form.NextButton()->click();
        form.NextButton()->click();
        titleSeen = form.TitleLabel()->text();
        form.OkButton()->click();
    });
    EXPECT_EQ(form.Execute(D(2009, 12, 31)), D(2010, 2, 28));
    EXPECT_EQ(titleSeen, QStringLiteral("2010年2月28日 日"));

    script.Then<Tcalendarform>([&](Tcalendarform&) {
        // From 31 March 2009 one step back gives 28 February. Return in the grid then accepts that
        // date like OK.
        form.PrevButton()->click();
        Press(form.Calendar(), Qt::Key_Return);
    });
    EXPECT_EQ(form.Execute(D(2009, 3, 31)), D(2009, 2, 28));
    EXPECT_TRUE(script.Done());
}

TEST_F(CalendarTest, EscLeavesWithoutAChoiceAndTheNextOpeningStartsFromTheShownDay) {
    Tcalendarform form;
    ModalScript script;
    script.Then<Tcalendarform>([&](Tcalendarform&) {
        form.PrevButton()->click();
        // Esc in the grid closes the dialog, and Execute returns no date.
        Press(form.Calendar(), Qt::Key_Escape);
    });
    EXPECT_EQ(form.Execute(D(2009, 6, 15)), std::nullopt);

    // The second opening returns 15 June, the date passed in, not the month stepped back to before
    // Esc.
    script.Then<Tcalendarform>([&](Tcalendarform&) { form.OkButton()->click(); });
    EXPECT_EQ(form.Execute(D(2009, 6, 15)), D(2009, 6, 15));
    EXPECT_TRUE(script.Done());
}

// The command needs the ledger alone, no main window.
TEST_F(CalendarTest, RunCalendarMovesToTheChosenDayOnOkAndStaysOnEsc) {
    TestUserEnv env;
    ScriptedDialogs dialogs;
    Ledger ledger(ResolveFolders(env.root()));
    // Opening has to stop nowhere, and LoadPage has to report no error, before the shown date can
    // be checked against the fixed clock.
    ASSERT_EQ(ledger.Open({}).stop, Ledger::Stop::None);
    ASSERT_FALSE(ledger.LoadPage());
    ASSERT_EQ(ledger.shownDate(), D(2009, 1, 5));
    Tcalendarform calendar;

    ModalScript script;
    // Each drive call queues one dialog run that steps a month forward and then either confirms or
    // leaves with Esc.
    auto drive = [&script](bool ok) {
        script.Then<Tcalendarform>([ok](Tcalendarform& form) {
            form.NextButton()->click();
            if (ok)
                form.OkButton()->click();
            else
                Press(form.Calendar(), Qt::Key_Escape);
        });
    };
    drive(true);
    // OK after one step forward moves the ledger from 5 January to 5 February 2009.
    RunCalendar(ledger, calendar, nullptr);
    EXPECT_EQ(ledger.shownDate(), D(2009, 2, 5));
    drive(false);
    // Esc leaves the shown date where the previous run put it.
    RunCalendar(ledger, calendar, nullptr);
    EXPECT_EQ(ledger.shownDate(), D(2009, 2, 5));
    EXPECT_TRUE(script.Done());
    // Neither run may bring up any message dialog.
    EXPECT_TRUE(dialogs.shown.empty());
}
