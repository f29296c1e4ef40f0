// The statement import driven through the main window: the mapping window, the review grid, what reaches
// the month files, the remembered mapping, a failed store and files that are no statement.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTableView>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <map>

#include "MainformStart.h"
#include "ModalScript.h"
#include "ScriptedDialogs.h"
#include "TestEnv.h"
#include "WindowDriver.h"
#include "core/AtomicFile.h"
#include "core/Cp932.h"
#include "ui/importing/ImportCommands.h"
#include "ui/importing/ImportReviewModel.h"
#include "ui/importing/Timportform.h"
#include "ui/importing/Timportmapform.h"
#include "ui/main/DayPageView.h"
#include "ui/main/Tmainform.h"

namespace fs = std::filesystem;

namespace {

QString FixturePath(const char* name) {
    return QString::fromStdString((fs::path(MIMOSA_FIXTURES) / "importing" / name).string());
}

void SetCategory(ImportReviewModel& m, int row, const QString& name) {
    ASSERT_TRUE(m.setData(m.index(row, ImportReviewModel::kCategory), name, Qt::EditRole));
}

QString Cell(const ImportReviewModel& m, int row, int col) {
    return m.data(m.index(row, col), Qt::DisplayRole).toString();
}

bool Checked(const ImportReviewModel& m, int row) {
    return m.data(m.index(row, ImportReviewModel::kCheck), Qt::CheckStateRole).toInt() == Qt::Checked;
}

// The row of the statement under the grid's cursor.
int CurrentRow(const Timportform& w) { return w.Shown()->mapToSource(w.Grid()->currentIndex()).row(); }

// A control as a screen reader names it: its accessible name, else its text.
QString NameOf(const QWidget* w) {
    if (!w) return {};
    return w->accessibleName().isEmpty() ? TextOf(w) : w->accessibleName();
}

// The names of the controls Tab visits from the focused one, `count` of them; the focus ends on the last.
QStringList TabOrder(int count) {
    QStringList names;
    for (int i = 0; i < count; ++i) {
        if (i) Tab();
        names << NameOf(Focused());
    }
    return names;
}

// Every file under a folder with its bytes.
std::map<std::string, std::string> FilesUnder(const fs::path& dir) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        if (e.is_regular_file()) out[fs::relative(e.path(), dir).string()] = ReadFileBytes(e.path());
    }
    return out;
}

class ImportTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The ledger knows the electricity bill and already holds the ATM withdrawal of 10 May.
        WriteFileBytes(env.dataDir() / "202404.csv", Sj("20240401,水道光熱費,ﾃﾞﾝｷﾘｮｳｷﾝ,3000,\r\n"));
        WriteFileBytes(env.dataDir() / "202405.csv", Sj("20240510,交通費,ＡＴＭ　駅前,10000,\r\n"));
        form = StartMainform();
        ASSERT_NE(form, nullptr);
        const CategoryList& list = form->ledger().categories();
        for (int i = 0; i < list.Count() && income.isEmpty(); ++i) {
            if (list.IsIncome(i)) income = FromCp932Name(list.Name(i));
        }
        ASSERT_FALSE(income.isEmpty());
    }
    void TearDown() override { form.reset(); }
    static QString FromCp932Name(const std::string& s) { return QString::fromStdString(Cp932ToUtf8(s)); }
    std::string MonthFile(const char* ym) {
        return Cp932ToUtf8(ReadFileBytes(env.dataDir() / (std::string(ym) + ".csv")));
    }
    std::string ImportMap() { return Cp932ToUtf8(ReadFileBytes(env.userDir() / "importmap.csv")); }
    // Ctrl+I on the main window, as the keyboard gives it.
    void CtrlI() {
        Activate(form.get());
        Press(form->grid(), Qt::Key_I, Qt::ControlModifier);
    }
    // A statement of the test's own in a folder of its own.
    QString Statement(const char* name, const std::string& bytes) {
        WriteFileBytes(statements.path() / name, bytes);
        return QString::fromStdString((statements.path() / name).string());
    }

    FixedClock today{2024, 5, 31};
    TestUserEnv env;
    ScriptedDialogs dialogs;
    TempDir statements;
    std::unique_ptr<Tmainform> form;
    QString income;
};

TEST_F(ImportTest, MenuItemFollowsFixedCostsWithCtrlI) {
    const QStringList items = MenuTexts(form->mainMenu());
    const qsizetype at = items.indexOf(QStringLiteral("明細の取り込み"));
    ASSERT_GE(at, 1);
    EXPECT_EQ(items[at - 1], QStringLiteral("固定費"));  // in the group of the new windows
    EXPECT_EQ(MenuItem(form->mainMenu(), QStringLiteral("明細の取り込み"))->shortcut(),
              QKeySequence(Qt::CTRL | Qt::Key_I));
}

// The whole way from the keyboard: Ctrl+I; the columns, Tab through them in reading order and Enter for 次へ;
// the review, where Space ticks, F2 and a pick list file one row, and the narrowing to rows without a
// category with one category for all of them; Enter for 取り込む; then the closing message, which says what
// went in and what did not, and the first day stored, shown on Yes.
TEST_F(ImportTest, KeyboardAloneMapsReviewsStoresAndShowsTheFirstDay) {
    dialogs.AnswerPath(FixturePath("bank_sjis.csv"));
    dialogs.Answer(QMessageBox::Yes);
    ModalScript windows;
    windows.Then<Timportmapform>([&](Timportmapform& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("明細の取り込み（列の指定）   bank_sjis.csv"));
        EXPECT_EQ(w.TitleLabel()->text(), w.windowTitle());
        // The headings a bank writes give the columns.
        const QStringList roles{QStringLiteral("日付"), QStringLiteral("摘要"),     QStringLiteral("出金"),
                                QStringLiteral("入金"), QStringLiteral("使わない"), QStringLiteral("メモ")};
        for (int c = 0; c < 6; ++c) EXPECT_EQ(w.RoleBox(c)->currentText(), roles[c]) << c;
        EXPECT_EQ(w.SkipBox()->value(), 1);
        EXPECT_FALSE(w.SignBox()->isEnabled());  // out and in columns carry their own direction
        EXPECT_TRUE(w.RememberBox()->isChecked());
        EXPECT_EQ(Focused(), w.RoleBox(0));
        // The sign of a single amount column is passed over: it does not apply.
        EXPECT_EQ(TabOrder(11), (QStringList{"列1の内容", "列2の内容", "列3の内容", "列4の内容", "列5の内容",
                                             "列6の内容", "見出しの行数", "次回もこの列の指定で読む", "次へ",
                                             "キャンセル", "列1の内容"}));
        Enter();
    });
    windows.Then<Timportform>([&](Timportform& w) {
        ImportReviewModel& m = *w.Model();
        EXPECT_EQ(w.windowTitle(), QStringLiteral("明細の取り込み   bank_sjis.csv"));
        EXPECT_EQ(Focused(), w.Grid());
        EXPECT_EQ(TabOrder(9),
                  (QStringList{"取り込む明細", "列の指定", "取り込む", "キャンセル", "並べ替え",
                               "費目のない行だけ表示", "選んだ行の費目", "設定", "取り込む明細"}));
        ASSERT_EQ(m.rowCount(), 6);
        EXPECT_EQ(CurrentRow(w), 0);
        EXPECT_EQ(Cell(m, 0, ImportReviewModel::kCategory), QStringLiteral("水道光熱費"));
        EXPECT_EQ(Cell(m, 0, ImportReviewModel::kAmount), QStringLiteral("¥3,240"));
        // The category's picture beside its name, as on the day page; none where there is no category yet.
        const auto picture = [&](int row) {
            return m.data(m.index(row, ImportReviewModel::kCategory), Qt::DecorationRole).value<QPixmap>();
        };
        ASSERT_FALSE(picture(0).isNull());
        EXPECT_EQ(picture(0).toImage(),
                  form->ledger()
                      .pictures()
                      .DrawnPixmap(form->ledger().categories().IndexOf(Sj("水道光熱費")))
                      .toImage());
        EXPECT_TRUE(picture(2).isNull());
        EXPECT_EQ(Cell(m, 2, ImportReviewModel::kAmount), QStringLiteral("入金 ¥285,000"));

        // The ATM withdrawal the ledger holds: unchecked, and the line below the grid says against what.
        Press(Qt::Key_Down);
        EXPECT_EQ(CurrentRow(w), 1);
        EXPECT_EQ(Cell(m, 1, ImportReviewModel::kState), QStringLiteral("重複の可能性"));
        EXPECT_FALSE(Checked(m, 1));
        EXPECT_TRUE(w.ReasonLabel()->text().startsWith(
            QStringLiteral("この日にはすでに同じ金額の記入があります: 交通費「ＡＴＭ　駅前」 ¥10,000。")))
            << w.ReasonLabel()->text().toStdString();
        Space();
        EXPECT_TRUE(Checked(m, 1));
        Space();
        EXPECT_FALSE(Checked(m, 1));

        // The salary through its 費目 cell's pick list.
        Press(Qt::Key_Down);
        Press(Qt::Key_F2);
        ASSERT_NE(qobject_cast<QComboBox*>(Focused()), nullptr);
        TypeText(income.left(1));
        Enter();
        EXPECT_EQ(Cell(m, 2, ImportReviewModel::kCategory), income);
        EXPECT_TRUE(Checked(m, 2));

        // Only the rows still wanting a category, all of them chosen, one category for both.
        BackTab(3);
        EXPECT_EQ(Focused(), w.NeedsCategoryBox());
        Space();
        EXPECT_EQ(w.Shown()->rowCount(), 2);
        Tab(3);
        EXPECT_EQ(Focused(), w.Grid());
        Press(Qt::Key_A, Qt::ControlModifier);
        BackTab(2);
        EXPECT_EQ(Focused(), w.CategoryBox());
        TypeText(QStringLiteral("水"));
        EXPECT_EQ(w.CategoryBox()->currentText(), QStringLiteral("水道光熱費"));
        Enter();
        EXPECT_EQ(Focused(), w.Grid());  // back to the rows for the next ones
        EXPECT_EQ(w.Shown()->rowCount(), 0);
        // The refund lowers its expense, written as the main window writes a negative figure.
        EXPECT_EQ(Cell(m, 3, ImportReviewModel::kAmount), QStringLiteral("▲ ¥1,200"));
        EXPECT_EQ(w.CountLabel()->text(),
                  QStringLiteral("6 行中 4 行を取り込みます。\n支出 ¥6,900　収入 ¥285,000"));
        EXPECT_EQ(Cell(m, 5, ImportReviewModel::kState), QStringLiteral("日付を読めません"));
        Enter();
    });
    CtrlI();
    ASSERT_TRUE(windows.Done());
    ASSERT_FALSE(dialogs.shown.empty());
    EXPECT_EQ(dialogs.shown.back().text,
              QStringLiteral("4 件を 4 日に取り込みました（2024/05/01～2024/05/31）。\n"
                             "取り込まなかった行: 2 行（チェックを外した 1 行（うち重複の可能性 1 行）、"
                             "日付か金額を読めない 1 行）\n\n2024/05/01 を表示しますか？"));
    EXPECT_EQ(form->ledger().shownDate(), MakeDate(2024, 5, 1));
    EXPECT_EQ(form->ledger().page().Cell(0, 2), "3240");

    const std::string may = MonthFile("202405");
    EXPECT_NE(may.find("20240510,交通費,ＡＴＭ　駅前,10000,\r\n"), std::string::npos);
    EXPECT_NE(may.find("20240501,水道光熱費,ﾃﾞﾝｷﾘｮｳｷﾝ,3240,\r\n"), std::string::npos);
    EXPECT_NE(may.find("20240525," + income.toStdString() + ",給与　ミモザ商事,285000,5月分\r\n"),
              std::string::npos);
    EXPECT_NE(may.find("20240527,水道光熱費,\"ﾄﾞﾗｯｸﾞｽﾄｱ ﾍﾝｷﾝ\",-1200,\r\n"), std::string::npos);
    EXPECT_NE(may.find("20240531,水道光熱費,ｽｲﾄﾞｳﾘｮｳｷﾝ,4860,\r\n"), std::string::npos);
    EXPECT_EQ(may.find("ATM"), std::string::npos);
    EXPECT_TRUE(fs::exists(env.userDir() / "importmap.csv"));
}

// A hand-entered expense often has no description: the statement's line of the same day and amount is a
// possible duplicate all the same, and starts unchecked. A description edited in the review is stored as
// edited, and the same statement read again still finds that line.
TEST_F(ImportTest, ALineOfADayHoldingTheSameAmountIsAPossibleDuplicateWhateverItsDescription) {
    WriteFileBytes(env.dataDir() / "202405.csv", Sj("20240520,食費,,1280,\r\n"));
    const QString path =
        Statement("card.csv", "日付,摘要,金額\n2024/5/20,ランチ みもざ,1280\n2024/5/21,カフェ,500\n");
    dialogs.AnswerPath(path);
    dialogs.Answer(QMessageBox::No);
    ModalScript windows;
    windows.Then<Timportmapform>([](Timportmapform&) { Enter(); });
    windows.Then<Timportform>([&](Timportform& w) {
        ImportReviewModel& m = *w.Model();
        ASSERT_EQ(m.rowCount(), 2);
        EXPECT_EQ(Cell(m, 0, ImportReviewModel::kState), QStringLiteral("重複の可能性、費目なし"));
        EXPECT_TRUE(m.data(m.index(0, ImportReviewModel::kState), Qt::ToolTipRole)
                        .toString()
                        .startsWith(QStringLiteral(
                            "この日にはすでに同じ金額の記入があります: 食費（摘要なし） ¥1,280。")));
        EXPECT_FALSE(Checked(m, 0));
        // A category does not tick it: the user decides.
        SetCategory(m, 0, QStringLiteral("食費"));
        EXPECT_FALSE(Checked(m, 0));
        EXPECT_EQ(Cell(m, 0, ImportReviewModel::kState), QStringLiteral("重複の可能性"));
        SetCategory(m, 1, QStringLiteral("食費"));
        ASSERT_TRUE(m.setData(m.index(1, ImportReviewModel::kDescription), QStringLiteral("カフェ（家族と）"),
                              Qt::EditRole));
        Enter();
    });
    CtrlI();
    ASSERT_TRUE(windows.Done());
    EXPECT_EQ(MonthFile("202405"), "20240520,食費,,1280,\r\n20240521,食費,カフェ（家族と）,500,\r\n");

    dialogs.AnswerPath(path);
    const ModalScript again = WhenModal<Timportform>([&](Timportform& w) {
        ImportReviewModel& m = *w.Model();
        for (int r : {0, 1}) {
            EXPECT_TRUE(Cell(m, r, ImportReviewModel::kState).startsWith(QStringLiteral("重複の可能性")))
                << r;
            EXPECT_FALSE(Checked(m, r)) << r;
        }
        Escape();
    });
    CtrlI();
    EXPECT_TRUE(again.Done());
}

// Until 取り込む nothing is written to the ledger folder: not the columns chosen, not the shown page. The
// duplicate check sees the page as it is on screen, an entry not yet saved included.
TEST(ImportBeforeStoreTest, NothingIsWrittenUntilTheLinesAreStored) {
    FixedClock today{2024, 6, 15};
    TestUserEnv env;
    ScriptedDialogs dialogs;
    TempDir dir;
    std::unique_ptr<Tmainform> form = StartMainform();
    ASSERT_NE(form, nullptr);
    Pick(form->grid(), 0, 0, QStringLiteral("食費"));
    TypeInto(form->grid(), 0, 2, QStringLiteral("1280"));
    const auto before = FilesUnder(env.userDir());
    EXPECT_FALSE(fs::exists(env.dataDir() / "202406.csv"));

    WriteFileBytes(dir.path() / "bank.csv", Sj("お取引日,お取引内容,お引出し,お預り金額,残高\r\n"
                                               "2024/06/15,ランチ,1280,,98720\r\n"
                                               "2024/06/16,給与,,200000,298720\r\n"));
    dialogs.AnswerPath(QString::fromStdString((dir.path() / "bank.csv").string()));
    ModalScript windows;
    windows.Then<Timportmapform>([](Timportmapform& w) {
        EXPECT_EQ(w.RoleBox(0)->currentText(), QStringLiteral("日付"));
        EXPECT_EQ(w.RoleBox(1)->currentText(), QStringLiteral("摘要"));
        EXPECT_EQ(w.RoleBox(2)->currentText(), QStringLiteral("出金"));
        EXPECT_EQ(w.RoleBox(3)->currentText(), QStringLiteral("入金"));
        Enter();
    });
    windows.Then<Timportform>([](Timportform& w) {
        EXPECT_EQ(Cell(*w.Model(), 0, ImportReviewModel::kState), QStringLiteral("重複の可能性、費目なし"));
        Escape();
    });
    Activate(form.get());
    Press(form->grid(), Qt::Key_I, Qt::ControlModifier);
    ASSERT_TRUE(windows.Done());
    EXPECT_EQ(FilesUnder(env.userDir()), before);
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(form->ledger().page().Cell(0, 2), "1280");  // still on the page, to be saved as usual
}

// A layout remembered wrong (here the 入金 column left out, so every deposit is unreadable) is put right from
// the review: 列の指定 opens the columns again, and the store remembers the new ones. Unticking the memory
// forgets the layout at the next store; a review cancelled changes nothing. The file dialog opens where the
// last statement came from.
TEST_F(ImportTest, ARememberedLayoutIsChangedAndForgottenFromTheReview) {
    const QString path = Statement("bank.csv", ReadFileBytes(FixturePath("bank_sjis.csv").toStdString()));
    const QString folder = QString::fromStdString(statements.path().string());
    // Picks the role of a column in its closed pick list with the keyboard.
    const auto chooseRole = [](Timportmapform& w, int column, int role) {
        w.RoleBox(0)->setFocus();
        Tab(column);
        Press(Qt::Key_Home);
        for (int i = 0; i < role; ++i) Press(Qt::Key_Down);
        EXPECT_EQ(w.RoleBox(column)->currentIndex(), role);
    };
    constexpr int kNone = 0, kIn = 4;

    // 1: the layout remembered with no 入金 column.
    dialogs.AnswerPath(path);
    dialogs.Answer(QMessageBox::No);
    {
        ModalScript windows;
        windows.Then<Timportmapform>([&](Timportmapform& w) {
            chooseRole(w, 3, kNone);
            Enter();
        });
        windows.Then<Timportform>([](Timportform& w) {
            EXPECT_EQ(Cell(*w.Model(), 2, ImportReviewModel::kState), QStringLiteral("金額を読めません"));
            Enter();  // the electricity bill goes in
        });
        CtrlI();
        ASSERT_TRUE(windows.Done());
    }
    EXPECT_EQ(dialogs.lastStartPath, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    const std::string wrong = ImportMap();
    EXPECT_NE(wrong.find(",1,1,0,1,3,0,2,6\r\n"), std::string::npos) << wrong;

    // 2: no columns asked; 列の指定 from the review puts the 入金 column back, and the store remembers it.
    dialogs.AnswerPath(path);
    dialogs.Answer(QMessageBox::No);
    {
        const ModalScript review = WhenModal<Timportform>([&](Timportform& w) {
            ImportReviewModel& m = *w.Model();
            EXPECT_EQ(Cell(m, 2, ImportReviewModel::kState), QStringLiteral("金額を読めません"));
            {
                const ModalScript columns = WhenModal<Timportmapform>([&](Timportmapform& map) {
                    EXPECT_EQ(map.RoleBox(3)->currentIndex(), kNone);
                    EXPECT_TRUE(map.RememberBox()->isChecked());
                    chooseRole(map, 3, kIn);
                    Enter();
                });
                Tab();
                EXPECT_EQ(Focused(), w.RemapButton());
                Enter();
                EXPECT_TRUE(columns.Done());
            }
            EXPECT_EQ(Focused(), w.Grid());
            EXPECT_EQ(Cell(m, 2, ImportReviewModel::kAmount), QStringLiteral("入金 ¥285,000"));
            SetCategory(m, 2, income);
            Enter();
        });
        CtrlI();
        ASSERT_TRUE(review.Done());
    }
    EXPECT_EQ(dialogs.lastStartPath, folder);
    const std::string right = ImportMap();
    EXPECT_NE(right.find(",1,1,0,1,3,4,2,6\r\n"), std::string::npos) << right;
    EXPECT_NE(MonthFile("202405").find("20240525," + income.toStdString()), std::string::npos);

    // 3 and 4: unticked in the columns; a cancelled review keeps the layout, a store forgets it.
    for (const bool store : {false, true}) {
        SCOPED_TRACE(store);
        dialogs.AnswerPath(path);
        if (store) dialogs.Answer(QMessageBox::No);
        const ModalScript review = WhenModal<Timportform>([&](Timportform& w) {
            {
                const ModalScript columns = WhenModal<Timportmapform>([](Timportmapform& map) {
                    map.RememberBox()->setFocus();
                    Space();
                    EXPECT_FALSE(map.RememberBox()->isChecked());
                    Enter();
                });
                w.RemapButton()->setFocus();
                Enter();
            }
            if (!store) {
                Escape();
                return;
            }
            Space();  // the first line, a possible duplicate by now, goes in again all the same
            Enter();
        });
        CtrlI();
        ASSERT_TRUE(review.Done());
        EXPECT_EQ(ImportMap().empty(), store);
    }

    // 5: the columns are asked for again.
    dialogs.AnswerPath(path);
    const ModalScript asked = WhenModal<Timportmapform>([](Timportmapform&) { Escape(); });
    CtrlI();
    EXPECT_TRUE(asked.Done());
}

// A long statement in a few keystrokes: sorted by date, 摘要 or amount from the pick list above the grid,
// narrowed to the rows still wanting a category, several rows chosen with Shift+Down filed at once. A sum too
// large to add up is "---", as the main window's totals write it.
TEST_F(ImportTest, ALongStatementIsSortedNarrowedAndFiledManyRowsAtATime) {
    const QString path = Statement("card.csv",
                                   "日付,摘要,金額\n"
                                   "2024/5/3,うどん,900000000000000\n"
                                   "2024/5/1,あんパン,800000000000000\n"
                                   "2024/5/2,えび,300\n"
                                   "2024/5/9,いちご,20\n"
                                   "2024/5/x,おかし,100\n");
    dialogs.AnswerPath(path);
    ModalScript windows;
    windows.Then<Timportmapform>([](Timportmapform&) { Enter(); });
    windows.Then<Timportform>([&](Timportform& w) {
        const auto shownDescriptions = [&] {
            QStringList out;
            for (int r = 0; r < w.Shown()->rowCount(); ++r)
                out << w.Shown()->index(r, ImportReviewModel::kDescription).data().toString();
            return out;
        };
        BackTab(4);
        EXPECT_EQ(Focused(), w.SortBox());
        const QStringList statementOrder{"うどん", "あんパン", "えび", "いちご", "おかし"};
        EXPECT_EQ(shownDescriptions(), statementOrder);
        Press(Qt::Key_Down);  // 日付: a date that could not be read comes first
        EXPECT_EQ(shownDescriptions(), (QStringList{"おかし", "あんパン", "えび", "うどん", "いちご"}));
        Press(Qt::Key_Down);  // 費目: none has one yet, so the order stays
        Press(Qt::Key_Down);  // 摘要
        EXPECT_EQ(shownDescriptions(), (QStringList{"あんパン", "いちご", "うどん", "えび", "おかし"}));
        Press(Qt::Key_Down);  // 金額
        EXPECT_EQ(shownDescriptions(), (QStringList{"いちご", "おかし", "えび", "あんパン", "うどん"}));
        Press(Qt::Key_Home);
        EXPECT_EQ(shownDescriptions(), statementOrder);

        Tab();
        Space();  // only the rows wanting a category: not the one whose date cannot be read
        EXPECT_EQ(shownDescriptions(), (QStringList{"うどん", "あんパン", "えび", "いちご"}));
        Tab(3);
        EXPECT_EQ(Focused(), w.Grid());
        EXPECT_EQ(CurrentRow(w), 0);
        Press(Qt::Key_Down, Qt::ShiftModifier);
        Press(Qt::Key_Down, Qt::ShiftModifier);
        EXPECT_EQ(w.ChosenRows(), (std::vector<int>{0, 1, 2}));
        BackTab(2);
        TypeText(QStringLiteral("食"));
        Enter();
        EXPECT_EQ(shownDescriptions(), QStringList{"いちご"});
        for (int r : {0, 1, 2})
            EXPECT_EQ(Cell(*w.Model(), r, ImportReviewModel::kCategory), QStringLiteral("食費"));
        EXPECT_EQ(w.CountLabel()->text(), QStringLiteral("5 行中 3 行を取り込みます。\n支出 ---　収入 ¥0"));
        Escape();
    });
    CtrlI();
    EXPECT_TRUE(windows.Done());
}

TEST_F(ImportTest, AFailedStoreStopsAndNamesTheDaysAlreadyStored) {
    dialogs.AnswerPath(FixturePath("bank.ofx"));
    const ModalScript review = WhenModal<Timportform>([&](Timportform& w) {
        EXPECT_FALSE(w.RemapButton()->isVisible());  // an OFX statement has no columns to choose
        ImportReviewModel& m = *w.Model();
        ASSERT_EQ(m.rowCount(), 3);
        SetCategory(m, 0, QStringLiteral("水道光熱費"));
        SetCategory(m, 1, income);
        SetCategory(m, 2, QStringLiteral("通信費"));
        // The second write of a month file fails at the rename: the days before the shown one go in with one
        // write of their month file, the shown day's own write fails. (This computer's memory of each file,
        // kept outside the ledger, is written too, and left alone.)
        static int renames;
        renames = 0;
        ActiveFileSysCalls().rename = [](const char* from, const char* to) {
            if (std::string_view(to).find("/data/") != std::string_view::npos && ++renames == 2) {
                errno = ENOSPC;
                return -1;
            }
            return RealFileSysCalls().rename(from, to);
        };
        w.ImportButton()->click();
        ActiveFileSysCalls() = RealFileSysCalls();
    });
    RunStatementImport(form->ledger(), form.get());
    EXPECT_TRUE(review.Done());
    ASSERT_FALSE(dialogs.shown.empty());
    const QString text = dialogs.shown.back().text;
    EXPECT_TRUE(text.contains(QStringLiteral("202405.csv"))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("取り込み済みの日: 2024/05/01, 2024/05/25")))
        << text.toStdString();
    const std::string may = MonthFile("202405");
    EXPECT_NE(may.find("20240501,水道光熱費,ﾃﾞﾝｷﾘｮｳｷﾝ,3240,5月分\r\n"), std::string::npos);
    EXPECT_NE(may.find("20240525," + income.toStdString() + ",給与　ミモザ商事,285000,\r\n"),
              std::string::npos);
    EXPECT_EQ(may.find("20240531,通信費"), std::string::npos);
}

// Whatever is picked, the window answers at once: a fifo is not waited on, a device or a huge file not
// read; the message names the file and why.
TEST_F(ImportTest, FilesThatAreNoStatementAreRefusedAndNothingIsWritten) {
    TempDir dir;
    const auto write = [&](const char* name, const std::string& bytes) {
        return [&dir, name, bytes] { WriteFileBytes(dir.path() / name, bytes); };
    };
    struct Case {
        const char* name;
        std::function<void()> make;
        QString why;
    };
    const Case cases[] = {
        {"image.csv", write("image.csv", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)),
         QStringLiteral("3 行目: 文字のファイルではありません。")},
        {"list.txt", write("list.txt", "りんご\r\nみかん\r\n"), QStringLiteral("列が足りません。")},
        {"empty.csv", write("empty.csv", ""), QStringLiteral("読み取れる行がありません。")},
        {"broken.ofx", write("broken.ofx", "OFXHEADER:100\r\n<OFX><BANKMSGSRSV1></OFX>"),
         QStringLiteral("取り込める取引がありません。")},
        {"dollars.ofx",
         write("dollars.ofx",
               "OFXHEADER:100\r\n<OFX>\r\n<CURDEF>USD\r\n<STMTTRN><DTPOSTED>20240501"
               "<TRNAMT>-12.5<NAME>Coffee</STMTTRN></OFX>"),
         QStringLiteral("3 行目: 円以外の通貨の明細です。")},
        {"fifo.csv", [&] { ASSERT_EQ(::mkfifo((dir.path() / "fifo.csv").c_str(), 0600), 0); },
         QStringLiteral("理由: 通常のファイルではありません")},
        {"zero.csv", [&] { fs::create_symlink("/dev/zero", dir.path() / "zero.csv"); },
         QStringLiteral("理由: 通常のファイルではありません")},
        {"huge.csv",
         [&] { fs::resize_file((write("huge.csv", "")(), dir.path() / "huge.csv"), kMaxStatementBytes + 1); },
         QStringLiteral("理由: ファイルが大きすぎます")},
    };
    const std::string before = ReadFileBytes(env.dataDir() / "202405.csv");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        const QString path = QString::fromStdString((dir.path() / c.name).string());
        dialogs.AnswerPath(path);
        const size_t messages = dialogs.shown.size();
        RunStatementImport(form->ledger(), form.get());
        ASSERT_EQ(dialogs.shown.size(), messages + 1);
        EXPECT_EQ(dialogs.shown.back().caption, QStringLiteral("明細の取り込み"));
        const QString text = dialogs.shown.back().text;
        EXPECT_TRUE(text.contains(path)) << text.toStdString();
        EXPECT_TRUE(text.contains(c.why)) << text.toStdString();
    }
    EXPECT_EQ(ReadFileBytes(env.dataDir() / "202405.csv"), before);
    EXPECT_FALSE(fs::exists(env.userDir() / "importmap.csv"));
}

// The review shows each line as it will be stored: the decimals the ledger keeps, the characters Shift-JIS
// gives back; an amount or a date that is not what it seems cannot be ticked. Why a line cannot go in is said
// in full, with what the statement held, below the grid and as the tooltip.
TEST_F(ImportTest, TheReviewShowsWhatWillBeStoredAndWhyALineCannotBe) {
    const QString path = Statement("s.csv",
                                   "日付,摘要,金額\n"
                                   "2024/5/20,東京〜大阪 −割引,1.23456\n"
                                   "2024/5/21,端数,0.00004\n"
                                   "2024/5/22,区切り,\"1,2,3\"\n"
                                   "H31.5.1,改元後,100\n"
                                   "R1.5.1,令和,\"1,000\"\n"
                                   "2024/5/23,カフェ☕,500\n");
    dialogs.AnswerPath(path);
    dialogs.Answer(QMessageBox::No);
    bool reviewed = false;
    ModalScript windows;
    windows.Then<Timportmapform>([](Timportmapform&) { Enter(); });
    windows.Then<Timportform>([&](Timportform& w) {
        reviewed = true;
        ImportReviewModel& m = *w.Model();
        ASSERT_EQ(m.rowCount(), 6);
        EXPECT_EQ(Cell(m, 0, ImportReviewModel::kDescription), QStringLiteral("東京～大阪 －割引"));
        EXPECT_EQ(Cell(m, 0, ImportReviewModel::kAmount), QStringLiteral("出金 ¥1.2346"));
        struct Why {
            int row;
            QString state, reason;
        };
        const Why whys[] = {
            {1, QStringLiteral("金額が0です"),
             QStringLiteral("明細の 3 行目: 金額「0.00004」は小数第4位までにすると 0 になります。")},
            {2, QStringLiteral("金額を読めません"),
             QStringLiteral(
                 "明細の 4 行目: 金額「1,2,3」を金額として読めません（桁区切りの「,」は3桁ごとです）。")},
            {3, QStringLiteral("日付を読めません"),
             QStringLiteral("明細の 5 行目: 日付「H31.5.1」を日付として読めません。")},
        };
        for (const Why& y : whys) {
            SCOPED_TRACE(y.row);
            SetCategory(m, y.row, QStringLiteral("食費"));
            EXPECT_EQ(Cell(m, y.row, ImportReviewModel::kState), y.state);
            EXPECT_FALSE(m.setData(m.index(y.row, 0), Qt::Checked, Qt::CheckStateRole));
            w.Grid()->setCurrentIndex(
                w.Shown()->mapFromSource(m.index(y.row, ImportReviewModel::kDescription)));
            EXPECT_EQ(w.ReasonLabel()->text(),
                      y.reason + QStringLiteral("この行は取り込めません。必要なら手で記入してください。"));
            EXPECT_EQ(m.data(m.index(y.row, ImportReviewModel::kState), Qt::ToolTipRole).toString(),
                      w.ReasonLabel()->text());
        }
        // Which character cannot be stored, and where to mend it, told with the missing category too.
        EXPECT_TRUE(m.Reason(5).endsWith(
            QStringLiteral("\n摘要の「☕」は保存できない文字です（Shift-JISで表せません）。"
                           "その列で別の文字に書き換えてください。")))
            << m.Reason(5).toStdString();
        SetCategory(m, 5, QStringLiteral("食費"));
        EXPECT_EQ(Cell(m, 5, ImportReviewModel::kState), QStringLiteral("保存できない文字「☕」"));
        EXPECT_EQ(m.data(m.index(5, ImportReviewModel::kCheck), Qt::ToolTipRole).toString(),
                  QStringLiteral("摘要の「☕」は保存できない文字です（Shift-JISで表せません）。"
                                 "その列で別の文字に書き換えてください。"));
        ASSERT_TRUE(
            m.setData(m.index(5, ImportReviewModel::kDescription), QStringLiteral("カフェ"), Qt::EditRole));
        EXPECT_TRUE(Checked(m, 5));
        SetCategory(m, 0, QStringLiteral("食費"));
        SetCategory(m, 4, QStringLiteral("食費"));
        EXPECT_EQ(Cell(m, 0, ImportReviewModel::kAmount), QStringLiteral("¥1.2346"));
        // An edit too is shown as it will be stored.
        ASSERT_TRUE(m.setData(m.index(4, ImportReviewModel::kMemo), QStringLiteral("〜"), Qt::EditRole));
        EXPECT_EQ(Cell(m, 4, ImportReviewModel::kMemo), QStringLiteral("～"));
        w.ImportButton()->click();
    });
    RunStatementImport(form->ledger(), form.get());
    ASSERT_TRUE(reviewed);
    const std::string may = MonthFile("202405");
    EXPECT_NE(may.find("20240520,食費,\"東京～大阪 －割引\",1.2346,\r\n"), std::string::npos) << may;
    EXPECT_NE(may.find("20240523,食費,カフェ,500,\r\n"), std::string::npos) << may;
    EXPECT_EQ(MonthFile("201905"), "20190501,食費,令和,1000,～\r\n");
    EXPECT_EQ(dialogs.shown.back().text,
              QStringLiteral(
                  "3 件を 3 日に取り込みました（2019/05/01～2024/05/23）。\n"
                  "取り込まなかった行: 3 行（日付か金額を読めない 3 行）\n\n2019/05/01 を表示しますか？"));
}

}  // namespace
