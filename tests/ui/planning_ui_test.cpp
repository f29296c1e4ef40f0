// The budget, fixed-cost and posting windows driven through the real main window offscreen.
#include <cerrno>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

#include "MainformStart.h"
#include "ModalScript.h"
#include "ScriptedDialogs.h"
#include "TestEnv.h"
#include "WindowDriver.h"
#include "core/AtomicFile.h"
#include "core/CommaText.h"
#include "core/MonthFile.h"
#include "planning/BudgetBook.h"
#include "planning/FixedCost.h"
#include "reports/MonthSummary.h"
#include "ui/main/Tmainform.h"
#include "ui/planning/Tbudgetform.h"
#include "ui/planning/Tfixedcostform.h"
#include "ui/planning/Tfixedpostform.h"

namespace fs = std::filesystem;

namespace {

QString CellText(QTableWidget* t, int r, int c) {
    const QTableWidgetItem* item = t->item(r, c);
    return item ? item->text() : QString();
}

class PlanningUiTest : public ::testing::Test {
protected:
    void TearDown() override { main.reset(); }
    Tmainform& Start() {
        main = StartMainform();
        return *main;
    }
    fs::path MonthFile(const char* ym) { return env.dataDir() / (std::string(ym) + ".csv"); }
    fs::path BudgetFile() { return env.userDir() / "budget.csv"; }
    fs::path FixedCostFile() { return env.userDir() / "fixedcost.csv"; }

    FixedClock today{2024, 5, 20};
    TestUserEnv env;
    ScriptedDialogs dialogs;
    std::unique_ptr<Tmainform> main;
};

// Used amounts in the window against the month summary for each closing-day rule; the title names the month
// as the summary does.
TEST_F(PlanningUiTest, BudgetWindowSumsAsTheSummaryForEachClosingDay) {
    fs::create_directories(env.dataDir());
    WriteFileBytes(MonthFile("202404"),
                   Sj("20240410,食費,a,100,\r\n20240415,食費,b,200,\r\n20240416,食費,c,400,\r\n"
                      "20240425,交通費,d,800,\r\n20240426,食費,e,1600,\r\n20240420,給料,,300000,\r\n"));
    WriteFileBytes(MonthFile("202405"),
                   Sj("20240501,交通費,f,3200,\r\n20240515,食費,g,6400,\r\n20240516,食費,h,12800,\r\n"
                      "20240525,食費,i,25600,\r\n20240526,日用品,j,51200,\r\n"));
    Tmainform& f = Start();
    struct Case {
        int closingDay;
        bool sime15before;
    };
    const Case cases[] = {{0, true}, {15, true}, {15, false}, {25, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "closing " << c.closingDay << " before " << c.sime15before);
        f.ledger().settings().closingDay = c.closingDay;
        f.ledger().settings().sime15before = c.sime15before;
        const MonthSummary s = CalculateSummary(env.dataDir(), f.ledger().shownDate(), c.closingDay,
                                                c.sime15before, f.ledger().categories());
        const QString month = QString::number(Month(s.period.namingDate)) + QStringLiteral("月度");
        const ModalScript budget = WhenModal<Tbudgetform>([&](Tbudgetform& w) {
            EXPECT_TRUE(w.TitleLabel()->text().contains(month)) << w.TitleLabel()->text().toStdString();
            QTableWidget* g = w.grid();
            ASSERT_EQ(g->rowCount(), 11);  // ten expense categories and the total
            EXPECT_EQ(CellText(g, 0, 0), QStringLiteral("食費"));
            EXPECT_EQ(CellText(g, 10, 0), QStringLiteral("合計"));
            for (int r = 0; r < 10; ++r) {
                for (const ExpenseItem& e : s.expenses)
                    if (e.name == f.ledger().categories().Name(r)) {
                        EXPECT_EQ(CellText(g, r, Tbudgetform::kUsed),
                                  QString::fromStdString(ValueLabelText(e.amount)));
                    }
            }
            EXPECT_EQ(CellText(g, 10, Tbudgetform::kUsed),
                      QString::fromStdString(ValueLabelText(ExpenseTotal(s))));
            Press(&w, Qt::Key_Escape);
        });
        f.BudgetClick();
        EXPECT_TRUE(budget.Done());
    }
    EXPECT_FALSE(fs::exists(BudgetFile()));  // nothing changed, nothing written
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(PlanningUiTest, BudgetEditsAreCheckedSavedAndShownAgain) {
    fs::create_directories(env.dataDir());
    WriteFileBytes(MonthFile("202405"),
                   Sj("20240502,食費,a,12000,\r\n20240503,交通費,b,500,\r\n20240504,日用品,c,700,\r\n"));
    WriteFileBytes(BudgetFile(), Sj("昔の費目,5000\r\n"));  // a category no longer listed stays
    Tmainform& f = Start();
    const ModalScript edits = WhenModal<Tbudgetform>([&](Tbudgetform& w) {
        QTableWidget* g = w.grid();
        Settle();  // the window's own activation lands before the first key, as on a desktop
        EXPECT_EQ(w.daysLabel()->text(), QStringLiteral("残り 12日"));  // no budget: no per-day figure
        TypeInto(g, 0, Tbudgetform::kBudget, QStringLiteral("30000"));
        // Enter stepped down to the next budget cell.
        EXPECT_EQ(g->currentRow(), 1);
        EXPECT_EQ(CellText(g, 0, Tbudgetform::kBudget), QStringLiteral("¥30,000"));
        EXPECT_EQ(CellText(g, 0, Tbudgetform::kLeft), QStringLiteral("¥18,000"));
        EXPECT_EQ(g->item(0, Tbudgetform::kBar)->data(Qt::UserRole + 1).toInt(), 40);
        Escape();  // the editor Enter opened on the next budget
        TypeInto(g, 2, Tbudgetform::kBudget, QStringLiteral("100"));  // 交通費 over budget
        EXPECT_EQ(CellText(g, 2, Tbudgetform::kLeft), QStringLiteral("▲ ¥400"));
        EXPECT_EQ(g->item(2, Tbudgetform::kLeft)->foreground().color(), QColor(220, 0, 0));
        EXPECT_EQ(g->item(2, Tbudgetform::kBar)->data(Qt::UserRole + 1).toInt(), 500);
        Escape();
        // Budgets on two categories: the total says it adds up those two, and the month's spending follows.
        ASSERT_EQ(g->rowCount(), 12);
        EXPECT_EQ(CellText(g, 10, Tbudgetform::kName), QStringLiteral("予算のある費目の計"));
        EXPECT_EQ(CellText(g, 10, Tbudgetform::kUsed), QStringLiteral("¥12,500"));
        EXPECT_EQ(CellText(g, 10, Tbudgetform::kLeft), QStringLiteral("¥17,600"));
        EXPECT_EQ(CellText(g, 11, Tbudgetform::kName), QStringLiteral("支出の合計"));
        EXPECT_EQ(CellText(g, 11, Tbudgetform::kUsed), QStringLiteral("¥13,200"));
        // 12 days left (20th..31st): 17,600 / 12 = 1,466.67
        EXPECT_EQ(w.daysLabel()->text(), QStringLiteral("残り 12日   1日あたり ¥1,467"));
        TypeInto(g, 2, Tbudgetform::kBudget, QString());  // emptied: no budget
        EXPECT_EQ(CellText(g, 2, Tbudgetform::kBudget), QString());
        EXPECT_EQ(CellText(g, 2, Tbudgetform::kLeft), QString());
        Escape();
        w.closeButton()->click();
    });
    f.BudgetClick();
    EXPECT_TRUE(edits.Done());
    EXPECT_EQ(ReadFileBytes(BudgetFile()), Sj("昔の費目,5000\r\n食費,30000\r\n"));

    // Reopened on another month: the standing budget shows, no days-left line outside the current period.
    const ModalScript reopened = WhenModal<Tbudgetform>([&](Tbudgetform& w) {
        w.prevButton()->click();
        EXPECT_EQ(CellText(w.grid(), 0, Tbudgetform::kBudget), QStringLiteral("¥30,000"));
        EXPECT_EQ(CellText(w.grid(), 0, Tbudgetform::kUsed), QStringLiteral("¥0"));
        EXPECT_EQ(w.daysLabel()->text(), QString());
        Press(&w, Qt::Key_Escape);
    });
    f.BudgetClick();
    EXPECT_TRUE(reopened.Done());
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(PlanningUiTest, BudgetSaveFailureKeepsTheWindowAndDamagedFileNeedsConsent) {
    WriteFileBytes(BudgetFile(), Sj("食費,1000\r\n壊れた行\r\n"));
    Tmainform& f = Start();
    // Damaged: said on opening; closing unchanged writes nothing; a change asks before replacing the file.
    dialogs.Answer(QMessageBox::No);
    const ModalScript damaged = WhenModal<Tbudgetform>([&](Tbudgetform& w) {
        EXPECT_EQ(CellText(w.grid(), 0, Tbudgetform::kBudget), QStringLiteral("¥1,000"));
        TypeInto(w.grid(), 1, Tbudgetform::kBudget, QStringLiteral("2000"));
        Press(&w, Qt::Key_Escape);
        EXPECT_FALSE(w.isVisible());
    });
    f.BudgetClick();
    EXPECT_TRUE(damaged.Done());
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_TRUE(dialogs.shown[0].text.contains(QStringLiteral("読めない行")));
    EXPECT_TRUE(dialogs.shown[1].text.contains(QStringLiteral("置き換えますか")));
    EXPECT_EQ(ReadFileBytes(BudgetFile()), Sj("食費,1000\r\n壊れた行\r\n"));

    // A write that fails: the reason is told, the window stays open with the edit.
    fs::remove(BudgetFile());
    fs::create_directory(BudgetFile());  // the rename onto a folder fails
    dialogs.shown.clear();
    dialogs.Answer(QMessageBox::Yes);
    const ModalScript failing = WhenModal<Tbudgetform>([&](Tbudgetform& w) {
        TypeInto(w.grid(), 0, Tbudgetform::kBudget, QStringLiteral("3000"));
        Press(&w, Qt::Key_Escape);
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(CellText(w.grid(), 0, Tbudgetform::kBudget), QStringLiteral("¥3,000"));
    });
    f.BudgetClick();
    EXPECT_TRUE(failing.Done());
    ASSERT_GE(dialogs.shown.size(), 2u);
    EXPECT_TRUE(dialogs.shown.back().text.contains(QStringLiteral("budget.csv")));
}

// The main path from the keyboard alone: the cursor waits in the first budget cell, a figure typed goes in,
// Enter steps down, Space switches carrying over, Tab reaches the month buttons and 閉じる. The month after
// shows what carried in beside the standing budget, and what is left counts both.
TEST_F(PlanningUiTest, BudgetWindowFromTheKeyboardSetsBudgetsThatCarryOver) {
    fs::create_directories(env.dataDir());
    WriteFileBytes(MonthFile("202405"),
                   Sj("20240502,食費,a,12000,\r\n20240503,交通費,b,500,\r\n20240504,日用品,c,700,\r\n"));
    Tmainform& f = Start();
    const ModalScript budget = WhenModal<Tbudgetform>([&](Tbudgetform& w) {
        QTableWidget* g = w.grid();
        EXPECT_EQ(w.windowTitle(), w.TitleLabel()->text());
        EXPECT_TRUE(w.windowTitle().startsWith(QStringLiteral("予算   5月度")))
            << w.windowTitle().toStdString();
        EXPECT_EQ(Focused(), g);
        EXPECT_EQ(g->currentRow(), 0);
        EXPECT_EQ(g->currentColumn(), Tbudgetform::kBudget);
        Settle();  // the window's own activation lands before the first key, as on a desktop
        TypeText(QStringLiteral("30000"));
        Enter();
        EXPECT_EQ(CellText(g, 0, Tbudgetform::kBudget), QStringLiteral("¥30,000"));
        EXPECT_EQ(CellText(g, 0, Tbudgetform::kLeft), QStringLiteral("¥18,000"));
        EXPECT_EQ(g->currentRow(), 1);  // and its editor is open
        EXPECT_EQ(Focused()->accessibleName(), QStringLiteral("予算"));
        Escape();
        Press(Qt::Key_Down);
        TypeText(QStringLiteral("300"));  // 交通費
        Enter();
        Escape();
        EXPECT_EQ(CellText(g, 2, Tbudgetform::kLeft), QStringLiteral("▲ ¥200"));
        Press(Qt::Key_Up);
        Press(Qt::Key_Up);
        Press(Qt::Key_Up);
        Press(Qt::Key_Right);
        EXPECT_EQ(g->currentColumn(), Tbudgetform::kCarry);
        Space();
        EXPECT_EQ(g->item(0, Tbudgetform::kCarry)->checkState(), Qt::Checked);
        EXPECT_EQ(CellText(g, 0, Tbudgetform::kCarried), QStringLiteral("¥0"));  // switched on this month
        Tab();
        EXPECT_EQ(Focused(), w.prevButton());
        Tab();
        EXPECT_EQ(Focused(), w.nextButton());
        Space();
        EXPECT_TRUE(w.TitleLabel()->text().startsWith(QStringLiteral("予算   6月度")));
        EXPECT_EQ(CellText(g, 0, Tbudgetform::kBudget), QStringLiteral("¥30,000"));
        EXPECT_EQ(CellText(g, 0, Tbudgetform::kCarried), QStringLiteral("¥18,000"));
        EXPECT_EQ(CellText(g, 0, Tbudgetform::kLeft), QStringLiteral("¥48,000"));
        EXPECT_EQ(CellText(g, 2, Tbudgetform::kCarried), QString());  // 交通費 does not carry
        EXPECT_EQ(CellText(g, 2, Tbudgetform::kLeft), QStringLiteral("¥300"));
        EXPECT_EQ(CellText(g, 10, Tbudgetform::kBudget), QStringLiteral("¥48,300"));
        Tab();
        EXPECT_EQ(Focused(), w.closeButton());
        Enter();
        EXPECT_FALSE(w.isVisible());
    });
    Press(main.get(), Qt::Key_B, Qt::ControlModifier);
    EXPECT_TRUE(budget.Done());
    EXPECT_EQ(ReadFileBytes(BudgetFile()), Sj("食費,30000\r\n交通費,300\r\n[繰り越す]食費,202405\r\n"));
    EXPECT_TRUE(dialogs.shown.empty());
    (void)f;
}

// A budget typed as text, with grouping, in full-width digits or below zero is refused as the day page
// refuses an amount: a message says what is taken, the editor opens again on the old budget, which stays.
TEST_F(PlanningUiTest, ABadBudgetIsRefusedWithWhatIsTakenAndItsEditorOpensAgain) {
    WriteFileBytes(BudgetFile(), Sj("食費,30000\r\n"));
    Tmainform& f = Start();
    const ModalScript budget = WhenModal<Tbudgetform>([&](Tbudgetform& w) {
        QTableWidget* g = w.grid();
        Settle();  // the window's own activation lands before the first key, as on a desktop
        for (const char* bad : {"abc", "3,000", "１２３", "-5", "12円"}) {
            SCOPED_TRACE(bad);
            dialogs.shown.clear();
            TypeText(QString::fromUtf8(bad));
            Enter();
            ASSERT_EQ(dialogs.shown.size(), 1u);
            EXPECT_EQ(dialogs.shown[0].caption, QStringLiteral("error"));
            EXPECT_TRUE(dialogs.shown[0].text.contains(QStringLiteral("0 以上の金額を半角の数字で")))
                << dialogs.shown[0].text.toStdString();
            ASSERT_NE(qobject_cast<QLineEdit*>(Focused()), nullptr);
            EXPECT_EQ(TextOf(Focused()), QStringLiteral("30000"));
            EXPECT_EQ(g->currentRow(), 0);
            EXPECT_EQ(CellText(g, 0, Tbudgetform::kBudget), QStringLiteral("¥30,000"));
            Escape();
        }
        Escape();
    });
    Press(main.get(), Qt::Key_B, Qt::ControlModifier);
    EXPECT_TRUE(budget.Done());
    EXPECT_EQ(ReadFileBytes(BudgetFile()), Sj("食費,30000\r\n"));
    (void)f;
}

// A sum too large to add up reads "---" wherever it goes, never a blank.
TEST_F(PlanningUiTest, FiguresTooLargeToAddUpReadAsDashes) {
    fs::create_directories(env.dataDir());
    WriteFileBytes(MonthFile("202405"), Sj("20240501,食費,a,900000000000000,\r\n"
                                           "20240502,食費,b,900000000000000,\r\n20240503,交通費,c,500,\r\n"));
    WriteFileBytes(BudgetFile(), Sj("食費,1000\r\n交通費,1000\r\n"));
    Tmainform& f = Start();
    const ModalScript budget = WhenModal<Tbudgetform>([&](Tbudgetform& w) {
        QTableWidget* g = w.grid();
        const QString dashes = QStringLiteral("---");
        EXPECT_EQ(CellText(g, 0, Tbudgetform::kUsed), dashes);
        EXPECT_EQ(CellText(g, 0, Tbudgetform::kLeft), dashes);
        EXPECT_EQ(CellText(g, 2, Tbudgetform::kLeft), QStringLiteral("¥500"));
        for (int c : {Tbudgetform::kBudget, Tbudgetform::kUsed, Tbudgetform::kLeft})
            EXPECT_EQ(CellText(g, 10, c), dashes) << c;
        EXPECT_EQ(CellText(g, 11, Tbudgetform::kUsed), dashes);
        Escape();
    });
    Press(main.get(), Qt::Key_B, Qt::ControlModifier);
    EXPECT_TRUE(budget.Done());
    (void)f;
}

FixedCost Rent(int day = 27) {
    FixedCost c;
    c.category = Sj("住居費");
    c.description = Sj("家賃");
    c.amount = "80000";
    c.day = day;
    c.startYear = 2024;
    c.startMonth = 3;
    return c;
}

// A template made from the keyboard alone: Insert adds it, Enter steps along the row, F2 opens a pick list; a
// figure the cell cannot take says what it takes and its editor opens again.
TEST_F(PlanningUiTest, FixedCostWindowFromTheKeyboardMakesATemplate) {
    Tmainform& f = Start();
    const ModalScript fixedCost = WhenModal<Tfixedcostform>([&](Tfixedcostform& w) {
        QTableWidget* g = w.grid();
        EXPECT_EQ(Focused(), g);
        Press(Qt::Key_Insert);
        ASSERT_EQ(g->rowCount(), 1);
        EXPECT_EQ(CellText(g, 0, Tfixedcostform::kCategory), QStringLiteral("食費"));
        EXPECT_EQ(CellText(g, 0, Tfixedcostform::kStart), QStringLiteral("2024/05"));
        EXPECT_EQ(g->currentColumn(), Tfixedcostform::kDescription);
        TypeText(QStringLiteral("携帯 電話"));
        Enter();
        EXPECT_EQ(g->currentColumn(), Tfixedcostform::kAmount);
        TypeText(QStringLiteral("4,980"));
        Enter();
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_TRUE(dialogs.shown[0].text.contains(QStringLiteral("半角の数字")))
            << dialogs.shown[0].text.toStdString();
        ASSERT_NE(qobject_cast<QLineEdit*>(Focused()), nullptr);  // open again, on the old (empty) text
        EXPECT_EQ(TextOf(Focused()), QString());
        TypeText(QStringLiteral("4980"));
        Enter();
        EXPECT_EQ(CellText(g, 0, Tfixedcostform::kAmount), QStringLiteral("¥4,980"));
        Enter();  // past the memo
        EXPECT_EQ(g->currentColumn(), Tfixedcostform::kDay);
        Press(Qt::Key_F2);
        Press(Qt::Key_End);  // the last choice: 末日
        Enter();
        Press(Qt::Key_F2);
        Press(Qt::Key_Down);
        Press(Qt::Key_Down);  // 毎年2月
        Enter();
        EXPECT_EQ(CellText(g, 0, Tfixedcostform::kCycle), QStringLiteral("毎年2月"));
        Enter();                             // past the start
        TypeText(QStringLiteral("2024/4"));  // before the start: refused
        Enter();
        ASSERT_EQ(dialogs.shown.size(), 2u);
        EXPECT_TRUE(dialogs.shown[1].text.contains(QStringLiteral("開始より前")))
            << dialogs.shown[1].text.toStdString();
        Escape();
        EXPECT_EQ(CellText(g, 0, Tfixedcostform::kEnd), QString());
        TypeText(QStringLiteral("2030年3月"));
        Enter();
        EXPECT_EQ(CellText(g, 0, Tfixedcostform::kEnd), QStringLiteral("2030/03"));
        Press(Qt::Key_Home);
        Press(Qt::Key_F2);
        Press(Qt::Key_End);
        Press(Qt::Key_Up);  // 通信費, the last expense category
        Enter();
        EXPECT_EQ(CellText(g, 0, Tfixedcostform::kCategory), QStringLiteral("通信費"));
        Press(Qt::Key_Insert);  // an unfinished row: asked about, dropped
        dialogs.Answer(QMessageBox::Yes);
        dialogs.Answer(QMessageBox::Yes);
        Escape();
    });
    Press(main.get(), Qt::Key_R, Qt::ControlModifier);
    EXPECT_TRUE(fixedCost.Done());
    EXPECT_EQ(ReadFileBytes(FixedCostFile()), Sj("通信費,\"携帯 電話\",4980,,0,2,202405,203003,\r\n"));
    // Nothing came due (the first February is 2025), so no confirmation followed.
    ASSERT_EQ(dialogs.shown.size(), 4u);
    EXPECT_EQ(dialogs.shown[2].text, QStringLiteral("変更を保存しますか"));
    EXPECT_TRUE(dialogs.shown[3].text.contains(QStringLiteral("捨てて保存")));
    (void)f;
}

// 削除 and then Esc by mistake: asked before anything is written, and no keeps the file as it was.
TEST_F(PlanningUiTest, LeavingTheFixedCostsWithADeletionAsksFirstAndNoKeepsTheFile) {
    FixedCost rent = Rent(27);
    rent.doneThrough = MakeDate(2024, 4, 27);
    FixedCost net = Rent(FixedCost::kLastDay);
    net.category = Sj("通信費");
    net.description = Sj("ネット");
    net.amount = "5000";
    net.doneThrough = MakeDate(2024, 4, 30);
    ASSERT_FALSE(WriteFixedCosts(FixedCostFile(), {rent, net}));
    const std::string before = ReadFileBytes(FixedCostFile());
    Tmainform& f = Start();
    auto deleteFirst = [&](Tfixedcostform& w) {
        QTableWidget* g = w.grid();
        ASSERT_EQ(g->rowCount(), 2);
        EXPECT_EQ(CellText(g, 0, Tfixedcostform::kAmount), QStringLiteral("¥80,000"));
        EXPECT_EQ(g->currentRow(), 0);
        Tab(2);
        EXPECT_EQ(Focused(), w.deleteButton());
        Space();
        EXPECT_EQ(g->rowCount(), 1);
    };
    dialogs.Answer(QMessageBox::No);
    const ModalScript no = WhenModal<Tfixedcostform>([&](Tfixedcostform& w) {
        deleteFirst(w);
        Escape();
        EXPECT_FALSE(w.isVisible());
    });
    Press(main.get(), Qt::Key_R, Qt::ControlModifier);
    EXPECT_TRUE(no.Done());
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].caption, QStringLiteral("確認"));
    EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("変更を保存しますか"));
    EXPECT_EQ(ReadFileBytes(FixedCostFile()), before);

    // Cancel goes back to the list; yes then saves what it shows.
    dialogs.Answer(QMessageBox::Cancel);
    dialogs.Answer(QMessageBox::Yes);
    const ModalScript yes = WhenModal<Tfixedcostform>([&](Tfixedcostform& w) {
        deleteFirst(w);
        Escape();
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(ReadFileBytes(FixedCostFile()), before);
        Escape();
        EXPECT_FALSE(w.isVisible());
    });
    Press(main.get(), Qt::Key_R, Qt::ControlModifier);
    EXPECT_TRUE(yes.Done());
    const FixedCostRead read = ReadFixedCosts(FixedCostFile());
    ASSERT_EQ(read.list.size(), 1u);
    EXPECT_EQ(read.list[0], net);
    EXPECT_EQ(dialogs.shown.size(), 3u);
    (void)f;
}

// Everything due is listed once, the shown day is written through its page, skips are kept and an unchecked
// row is asked again.
TEST_F(PlanningUiTest, ConfirmationPostsChecksSkipsAndAsksAgain) {
    FixedCost net = Rent(FixedCost::kLastDay);
    net.category = Sj("通信費");
    net.description = Sj("ネット");
    net.amount = "5000";
    ASSERT_FALSE(WriteFixedCosts(FixedCostFile(), {Rent(20), net}));
    fs::create_directories(env.dataDir());
    WriteFileBytes(MonthFile("202404"), Sj("20240420,住居費,家賃,80000,\r\n"));  // April's rent is already in
    WriteFileBytes(MonthFile("202405"), Sj("20240520,食費,昼食,700,\r\n"));
    Tmainform& f = Start();
    const ModalScript post = WhenModal<Tfixedpostform>([&](Tfixedpostform& w) {
        QTableWidget* g = w.grid();
        ASSERT_EQ(g->rowCount(), 4);  // 3/20 rent, 3/31 net, 4/30 net, 5/20 rent
        EXPECT_EQ(CellText(g, 0, Tfixedpostform::kDate), QStringLiteral("2024/03/20 (水)"));
        EXPECT_EQ(CellText(g, 1, Tfixedpostform::kDescription), QStringLiteral("ネット"));
        EXPECT_EQ(CellText(g, 3, Tfixedpostform::kAmount), QStringLiteral("¥80,000"));
        EXPECT_EQ(w.summaryLabel()->text(), QStringLiteral("4件  合計 ¥170,000"));
        EXPECT_EQ(Focused(), g);
        Press(Qt::Key_Down);
        Space();             // 3/31 not posted …
        Press(Qt::Key_End);  // the skip box, offered now
        Space();             // … but skipped for good
        Press(Qt::Key_Home);
        Press(Qt::Key_Down);
        Space();  // 4/30: asked again
        EXPECT_EQ(g->item(1, Tfixedpostform::kSkip)->checkState(), Qt::Checked);
        EXPECT_EQ(g->item(2, Tfixedpostform::kPost)->checkState(), Qt::Unchecked);
        EXPECT_EQ(g->item(2, Tfixedpostform::kSkip)->checkState(), Qt::Unchecked);
        EXPECT_EQ(w.summaryLabel()->text(), QStringLiteral("2件  合計 ¥160,000"));
        Enter();  // 記帳
    });
    f.FixedCostCheck();
    EXPECT_TRUE(post.Done());
    EXPECT_EQ(ReadFileBytes(MonthFile("202403")), Sj("20240320,住居費,家賃,80000,\r\n"));
    EXPECT_EQ(ReadFileBytes(MonthFile("202405")),
              Sj("20240520,食費,昼食,700,\r\n20240520,住居費,家賃,80000,\r\n"));
    EXPECT_FALSE(fs::exists(MonthFile("202404")) &&
                 ReadFileBytes(MonthFile("202404")).find(Sj("ネット")) != std::string::npos);
    // The shown day got the row through its page.
    EXPECT_EQ(f.ledger().page().RowCount(), 2);
    EXPECT_EQ(f.ledger().page().Cell(1, 1), Sj("家賃"));

    const ModalScript again = WhenModal<Tfixedpostform>([&](Tfixedpostform& w) {
        ASSERT_EQ(w.grid()->rowCount(), 1);
        EXPECT_EQ(CellText(w.grid(), 0, Tfixedpostform::kDate), QStringLiteral("2024/04/30 (火)"));
        Escape();  // 後で
    });
    f.FixedCostCheck();
    EXPECT_TRUE(again.Done());
    EXPECT_TRUE(dialogs.shown.empty());
}

// A template started in 1900 has 1,492 dates due: 記帳 says how many and their total and asks first; no
// writes nothing and keeps the window, where all can be unchecked and the recent ones checked again.
TEST_F(PlanningUiTest, APostingReachingFarBackSaysHowManyAndTheirTotalFirst) {
    FixedCost old = Rent(27);
    old.startYear = 1900;
    old.startMonth = 1;
    ASSERT_FALSE(WriteFixedCosts(FixedCostFile(), {old}));
    Tmainform& f = Start();
    dialogs.Answer(QMessageBox::No);
    const ModalScript post = WhenModal<Tfixedpostform>([&](Tfixedpostform& w) {
        QTableWidget* g = w.grid();
        ASSERT_EQ(g->rowCount(), 1492);  // January 1900 to April 2024
        EXPECT_EQ(w.summaryLabel()->text(), QStringLiteral("1492件  合計 ¥119,360,000"));
        Enter();
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].caption, QStringLiteral("確認"));
        for (const QString& part : {QStringLiteral("1492件"), QStringLiteral("¥119,360,000"),
                                    QString::fromStdString(DateLabelText(MakeDate(1900, 1, 27)))})
            EXPECT_TRUE(dialogs.shown[0].text.contains(part)) << part.toStdString();
        EXPECT_TRUE(w.isVisible());
        EXPECT_FALSE(fs::exists(MonthFile("190001")));

        Tab(2);
        EXPECT_EQ(Focused(), w.uncheckAllButton());
        Space();
        EXPECT_EQ(w.summaryLabel()->text(), QStringLiteral("記帳するものはありません"));
        BackTab(2);
        EXPECT_EQ(Focused(), g);
        Press(Qt::Key_End, Qt::ControlModifier);
        Press(Qt::Key_Home);
        Space();
        Press(Qt::Key_Up);
        Space();
        EXPECT_EQ(w.summaryLabel()->text(), QStringLiteral("2件  合計 ¥160,000"));
        Enter();  // a year back at most: written without asking
        EXPECT_FALSE(w.isVisible());
    });
    f.FixedCostCheck();
    EXPECT_TRUE(post.Done());
    EXPECT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(ReadFileBytes(MonthFile("202403")), Sj("20240327,住居費,家賃,80000,\r\n"));
    EXPECT_EQ(ReadFileBytes(MonthFile("202404")), Sj("20240427,住居費,家賃,80000,\r\n"));
    EXPECT_FALSE(fs::exists(MonthFile("202402")));
}

// Replaces April's month file fails with "no space left" while it is in place; the real calls come back
// after.
class FailAprilWrites {
public:
    FailAprilWrites() : saved_(ActiveFileSysCalls()) {
        ActiveFileSysCalls().rename = [](const char* from, const char* to) {
            if (std::string(to).ends_with("202404.csv")) {
                errno = ENOSPC;
                return -1;
            }
            return RealFileSysCalls().rename(from, to);
        };
    }
    ~FailAprilWrites() { ActiveFileSysCalls() = saved_; }

private:
    FileSysCalls saved_;
};

TEST_F(PlanningUiTest, WriteFailurePartWayStopsWithTheFileAndAsksTheRestAgain) {
    ASSERT_FALSE(WriteFixedCosts(FixedCostFile(), {Rent(10)}));
    Tmainform& f = Start();
    {
        FailAprilWrites fail;
        const ModalScript post = WhenModal<Tfixedpostform>([&](Tfixedpostform& w) {
            ASSERT_EQ(w.grid()->rowCount(), 3);
            w.postButton()->click();
        });
        f.FixedCostCheck();
        EXPECT_TRUE(post.Done());
    }
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_TRUE(dialogs.shown[0].text.contains(QStringLiteral("202404.csv")))
        << dialogs.shown[0].text.toStdString();
    EXPECT_EQ(ReadFileBytes(MonthFile("202403")), Sj("20240310,住居費,家賃,80000,\r\n"));
    EXPECT_FALSE(fs::exists(MonthFile("202404")));
    EXPECT_EQ(ReadFileBytes(MonthFile("202405")), "");  // stopped before May
    const FixedCostRead read = ReadFixedCosts(FixedCostFile());
    ASSERT_EQ(read.list.size(), 1u);
    EXPECT_EQ(read.list[0].doneThrough, MakeDate(2024, 3, 10));

    dialogs.shown.clear();
    const ModalScript rest = WhenModal<Tfixedpostform>([&](Tfixedpostform& w) {
        EXPECT_EQ(w.grid()->rowCount(), 2);  // April and May
        w.postButton()->click();
    });
    f.FixedCostCheck();
    EXPECT_TRUE(rest.Done());
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(ReadFileBytes(MonthFile("202404")), Sj("20240410,住居費,家賃,80000,\r\n"));
}

TEST_F(PlanningUiTest, DamagedTemplateFilePostsNothingAndNothingDueShowsNoWindow) {
    WriteFileBytes(FixedCostFile(), Sj("住居費,家賃,80000,,10,0,202403\r\nこわれた\r\n"));
    Tmainform& f = Start();
    const ModalScript damaged = WhenModal<Tfixedpostform>([](Tfixedpostform&) {});
    f.FixedCostCheck();
    Settle();
    EXPECT_FALSE(damaged.Done());
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_TRUE(dialogs.shown[0].text.contains(QStringLiteral("記帳しません")));
    EXPECT_FALSE(fs::exists(MonthFile("202403")));

    ASSERT_FALSE(WriteFixedCosts(FixedCostFile(), {Rent(25)}));  // first due 3/25 … all posted already
    fs::create_directories(env.dataDir());
    WriteFileBytes(MonthFile("202403"), Sj("20240325,住居費,家賃,80000,\r\n"));
    WriteFileBytes(MonthFile("202404"), Sj("20240425,住居費,家賃,80000.00,\r\n"));
    dialogs.shown.clear();
    const ModalScript nothingDue = WhenModal<Tfixedpostform>([](Tfixedpostform&) {});
    f.FixedCostCheck();
    Settle();
    EXPECT_FALSE(nothingDue.Done());
    EXPECT_TRUE(dialogs.shown.empty());
}

}  // namespace
