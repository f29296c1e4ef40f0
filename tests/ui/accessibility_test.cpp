// What a screen reader gets from the windows: every control answers Qt's accessibility interface with a
// name that says what it does (the button's caption or hint), never an empty one or a bare glyph.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "MainformStart.h"
#include "ModalScript.h"
#include "TestEnv.h"
#include "WindowDriver.h"
#include "core/Clock.h"
#include "importing/ColumnMapping.h"
#include "importing/StatementTable.h"
#include "ui/categories/THIMOKUForm.h"
#include "ui/importing/Timportform.h"
#include "ui/importing/Timportmapform.h"
#include "ui/main/DayPageView.h"
#include "ui/main/TCalendarR.h"
#include "ui/main/Tcalendarform.h"
#include "ui/main/Tmainform.h"
#include "ui/main/Tsimeform.h"
#include "ui/planning/Tbudgetform.h"
#include "ui/planning/Tfixedcostform.h"
#include "ui/planning/Tfixedpostform.h"
#include "ui/reports/MainReportSources.h"
#include "ui/reports/Tgraphform.h"
#include "ui/reports/Tmonthgraph.h"
#include "ui/reports/Tyearform.h"
#include "ui/sync/Tlocationform.h"
#include "ui/sync/Tmergeform.h"
#include "ui/tools/Tfindform.h"
#include "ui/tools/printing/Tprintform.h"
#include "ui/tools/Tsaveform.h"

namespace {

// Returns an empty string when Qt gives no accessibility interface for the widget, so a missing
// interface fails the same checks as an empty name.
QString AccessibleName(QWidget* w) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    return a ? a->text(QAccessible::Name) : QString();
}

// Only five kinds count as controls: buttons, item views, pick lists, spin boxes and one-line text
// fields. Labels and containers are not checked. A header is an item view too, so the caller drops
// headers itself.
bool IsControl(QWidget* w) {
    return qobject_cast<QAbstractButton*>(w) || qobject_cast<QAbstractItemView*>(w) ||
           qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QLineEdit*>(w);
}

// Every control a user acts on: buttons, grids, text and number fields, pick lists; the parts Qt builds
// inside them (headers, corner buttons, a spin box's text field, a pick list's popup) speak for the whole.
std::vector<QWidget*> Controls(QWidget* window) {
    std::vector<QWidget*> out;
    // findChildren returns every descendant, not only direct children. Controls nested in panels,
    // and the parts Qt builds inside a control, both come through here and are sorted out below.
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!IsControl(w) || qobject_cast<QHeaderView*>(w)) continue;
        // A widget is inner when an ancestor below the window is a control, or when an ancestor's
        // own parent is a pick list. For example, a spin box's text field has the spin box as its
        // parent, so it is skipped. The walk stops at the window, so the window itself never marks
        // anything inner.
        bool inner = false;
        for (QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
            if (IsControl(p) || qobject_cast<QComboBox*>(p->parentWidget())) inner = true;
        // The popup frame of a pick list is a private Qt class, so it can only be matched by its
        // class name through inherits.
        if (!inner && !w->inherits("QComboBoxPrivateContainer")) out.push_back(w);
    }
    return out;
}

void ExpectEveryControlNamed(QWidget* window) {
    // The empty check keeps a window with no controls from passing with nothing checked.
    const std::vector<QWidget*> controls = Controls(window);
    EXPECT_FALSE(controls.empty());
    for (QWidget* w : controls) {
        const QString name = AccessibleName(w);
        // The trace names each control's class and object name, so a failure points at the widget.
        SCOPED_TRACE(w->metaObject()->className() + std::string(" ") + w->objectName().toStdString());
        // Trimming first means a name of only spaces fails as well.
        EXPECT_FALSE(name.trimmed().isEmpty());
        // A picture button's glyph fallback ("◀", "×") is no name to read out.
        EXPECT_TRUE(name.size() > 1 || name.at(0).isLetterOrNumber()) << name.toStdString();
    }
}

class AccessibilityTest : public ::testing::Test {
protected:
    // A fresh environment is built before each test body and torn down after it.
    TestUserEnv env;
};

TEST_F(AccessibilityTest, MainWindowButtonsReadTheirCaptionAsPressableButtons) {
    std::unique_ptr<Tmainform> form = StartMainform();
    ASSERT_NE(form, nullptr);
    // Each entry pairs a button's object name with the caption its accessible name must equal.
    const struct {
        const char* object;
        const char* name;
    } buttons[] = {
        {"SpeedButton1", "前日"},       {"SpeedButton2", "翌日"},     {"SpeedButton9", "今日"},
        {"SpeedButton4", "カレンダー"}, {"SpeedButton7", "費目設定"}, {"SpeedButton8", "集計"},
        {"SpeedButton3", "メニュー"},   {"SpeedButton5", "最小化"},   {"SpeedButton6", "閉じる"},
    };
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.object);
        // An ASSERT inside this loop ends the whole test at the first missing button, not only
        // that entry.
        auto* w = form->findChild<QAbstractButton*>(QLatin1String(b.object));
        ASSERT_NE(w, nullptr);
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->text(QAccessible::Name), QString::fromUtf8(b.name));
        // The Button role plus a press action is what lets a screen reader offer the control as
        // something to press.
        EXPECT_EQ(a->role(), QAccessible::Button);
        EXPECT_NE(a->actionInterface(), nullptr);
        EXPECT_TRUE(a->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    }
    // The day grid is named too, and then the whole main window must pass the general check.
    EXPECT_EQ(AccessibleName(form->grid()), QStringLiteral("明細"));
    ExpectEveryControlNamed(form.get());
}

// A screen reader pressing 翌日 through the interface moves the day like a click does.
TEST_F(AccessibilityTest, PressingThroughTheInterfaceActsLikeAClick) {
    std::unique_ptr<Tmainform> form = StartMainform();
    ASSERT_NE(form, nullptr);
    auto* date = form->findChild<QWidget*>(QStringLiteral("labeldate"));
    ASSERT_NE(date, nullptr);
    // The label's accessible name is the only thing compared, so the test needs no date format,
    // only a change.
    const QString before = AccessibleName(date);
    QAccessibleInterface* next = QAccessible::queryAccessibleInterface(
        form->findChild<QAbstractButton*>(QStringLiteral("SpeedButton2")));
    ASSERT_NE(next, nullptr);
    // The press is an animated click: it lands once the button has shown itself pressed.
    next->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // The test passes once the date label reads differently from before the press.
    WaitUntil([&] { return AccessibleName(date) != before; });
}

// On Linux Qt reads a pick list's current entry as its name and leaves the label to the accessible
// relations, so for those the name is checked on the widget itself.
TEST_F(AccessibilityTest, DayPageCellEditorsAreNamedAfterTheirColumn) {
    std::unique_ptr<Tmainform> form = StartMainform();
    ASSERT_NE(form, nullptr);
    DayPageView* grid = form->grid();
    const char* const headings[] = {"費目", "摘要", "金額", "メモ"};
    for (int col = 0; col < 4; ++col) {
        SCOPED_TRACE(col);
        // Row 0 of each of the four page columns is opened in turn, and each editor must carry its
        // column's heading.
        QWidget* ed = OpenEditor(grid, 0, col);
        ASSERT_NE(ed, nullptr);
        EXPECT_EQ(ed->accessibleName(), QString::fromUtf8(headings[col]));
        if (qobject_cast<QLineEdit*>(ed)) {
            EXPECT_EQ(AccessibleName(ed), QString::fromUtf8(headings[col]));
        }
        // Closing with RevertModelCache drops whatever the editor holds, so the page is unchanged
        // between columns. Processing events lets the work queued by the close run before the next
        // editor opens.
        emit grid->pageDelegate()->closeEditor(ed, QAbstractItemDelegate::RevertModelCache);
        QCoreApplication::processEvents();
    }
}

TEST_F(AccessibilityTest, SecondaryWindowsNameEveryControl) {
    std::unique_ptr<Tmainform> form = StartMainform();
    ASSERT_NE(form, nullptr);
    Tcalendarform calendar;
    Tmonthgraph monthGraph;
    Tgraphform summary;
    THIMOKUForm categories;
    Tsaveform save;
    Tsimeform closingDay;
    Tprintform print;
    Tyearform year;
    Tlocationform location;
    Tmergeform merge;
    // The find window gets the ledger's folders, a test that accepts every date, and the main
    // window as its parent.
    Tfindform find(
        form->ledger().folders(), [](Date) { return true; }, form.get());
    // A small statement with date, description, out and in columns and two rows gives the column
    // window real headings. GuessMapping supplies its starting mapping. The statement is declared
    // before the window that uses it, so it outlives that window.
    const StatementTable statement =
        ReadStatementTable("日付,摘要,出金,入金\n2024/5/1,電気,3240,\n2024/5/2,給与,,285000\n").table;
    Timportmapform columns(statement, GuessMapping(statement), true);
    // The review window starts with no rows. Its remap callback always returns nothing.
    Timportform review({}, form->ledger().categories());
    review.SetRemap([] { return std::nullopt; });
    // Thirteen windows, each checked by the same rule under its own trace label.
    const std::pair<const char*, QWidget*> windows[] = {
        {"calendar", &calendar},
        {"month graph", &monthGraph},
        {"summary", &summary},
        {"categories", &categories},
        {"csv", &save},
        {"closing day", &closingDay},
        {"print", &print},
        {"find", &find},
        {"year", &year},
        {"import columns", &columns},
        {"import review", &review},
        {"data location", &location},
        {"merge", &merge},
    };
    for (const auto& [name, w] : windows) {
        SCOPED_TRACE(name);
        ExpectEveryControlNamed(w);
    }
    // Beyond the general rule, the calendar's two arrow buttons and its day grid must carry fixed
    // names.
    EXPECT_EQ(AccessibleName(calendar.PrevButton()), QStringLiteral("前の月"));
    EXPECT_EQ(AccessibleName(calendar.NextButton()), QStringLiteral("次の月"));
    auto* days = calendar.findChild<TCalendarR*>();
    ASSERT_NE(days, nullptr);
    EXPECT_EQ(AccessibleName(days), QStringLiteral("カレンダー"));
}

// A rent due today, for the confirmation of fixed costs.
struct OneDue {
    // The template's day, start year and start month are all taken from today, so it comes due on
    // the current date.
    std::vector<FixedCost> list{[] {
        FixedCost c;
        c.category = Sj("住居費");
        c.description = Sj("家賃");
        c.amount = "80000";
        c.day = static_cast<int>(Day(Clock::Today()));
        c.startYear = Year(Clock::Today());
        c.startMonth = static_cast<int>(Month(Clock::Today()));
        return c;
    }()};
    // The due entry points at index 0 of the list, the rent, dated today.
    std::vector<DueEntry> due{{0, Clock::Today()}};
};

TEST_F(AccessibilityTest, PlanningWindowsNameEveryControlAndTheirCellEditors) {
    std::unique_ptr<Tmainform> form = StartMainform();
    ASSERT_NE(form, nullptr);
    const Ledger& ledger = form->ledger();
    Tbudgetform budget(ReportSourcesOf(ledger), ledger.folders().user);
    // The budget window must load the shown date before its controls are checked.
    ASSERT_TRUE(budget.Load(ledger.shownDate()));
    Tfixedcostform fixedCosts(ledger.categories(), ledger.folders().user, Clock::Today());
    const OneDue rent;
    Tfixedpostform post(rent.list, rent.due, Clock::Today());
    const std::pair<const char*, QWidget*> windows[] = {
        {"budget", &budget}, {"fixed costs", &fixedCosts}, {"posting", &post}};
    for (const auto& [name, w] : windows) {
        SCOPED_TRACE(name);
        ExpectEveryControlNamed(w);
    }
    // The editor opened is in row 0 of the budget column, and it must read out that column's name.
    QWidget* editor = OpenEditor(budget.grid(), 0, Tbudgetform::kBudget);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(AccessibleName(editor), QStringLiteral("予算"));
}

// Every window names itself to the desktop; where its title line on the skin says which month it shows, the
// desktop shows that same line.
TEST_F(AccessibilityTest, EveryWindowHasATitleTheDesktopShows) {
    std::unique_ptr<Tmainform> form = StartMainform();
    ASSERT_NE(form, nullptr);
    Tcalendarform calendar;
    Tmonthgraph monthGraph;
    THIMOKUForm categories;
    Tsaveform save;
    Tsimeform closingDay;
    Tprintform print;
    Tfindform find(
        form->ledger().folders(), [](Date) { return true; }, form.get());
    Tfixedcostform fixedCosts(form->ledger().categories(), form->ledger().folders().user, Clock::Today());
    const OneDue rent;
    Tfixedpostform post(rent.list, rent.due, Clock::Today());
    const StatementTable statement;  // the window keeps a reference to it
    Timportmapform mapping(statement, ColumnMapping{}, true);
    Timportform review({}, form->ledger().categories());
    Tyearform year;
    Tlocationform location;
    Tmergeform merge;
    // Fifteen windows, the main one included, each need a title that is not blank.
    for (QWidget* w : std::initializer_list<QWidget*>{form.get(), &calendar, &monthGraph, &categories, &save,
                                                      &closingDay, &print, &find, &fixedCosts, &post,
                                                      &mapping, &review, &year, &location, &merge}) {
        SCOPED_TRACE(w->metaObject()->className());
        EXPECT_FALSE(w->windowTitle().trimmed().isEmpty());
    }

    // Each Then queues a check for the next modal window of that type. Ctrl+G and Ctrl+B on the
    // main window open the graph and the budget windows in that order, and Done must then report
    // the script finished.
    ModalScript script;
    script.Then<Tgraphform>([](Tgraphform& w) {
        // The title begins with fixed text and three spaces before the month part. It must equal
        // the skin's title label, so the desktop and the window show the same line.
        EXPECT_TRUE(w.windowTitle().startsWith(QStringLiteral("1ヶ月の支出グラフ   ")))
            << w.windowTitle().toStdString();
        EXPECT_EQ(w.windowTitle(), w.TitleLabel()->text());
    });
    script.Then<Tbudgetform>([](Tbudgetform& w) {
        EXPECT_TRUE(w.windowTitle().startsWith(QStringLiteral("予算   "))) << w.windowTitle().toStdString();
        EXPECT_EQ(w.windowTitle(), w.TitleLabel()->text());
    });
    Press(form.get(), Qt::Key_G, Qt::ControlModifier);
    Press(form.get(), Qt::Key_B, Qt::ControlModifier);
    EXPECT_TRUE(script.Done());
}

}  // namespace
