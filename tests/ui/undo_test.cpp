// Undo and redo in the main window, driven with real keys: every kind of change taken back and made again
// on its day, across days and months, with the month files' bytes after each; a posting over several days
// taken back whole; a save that fails during an undo; and a day changed by another program meanwhile.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <functional>
#include <gtest/gtest.h>

#include "MainformStart.h"
#include "ScriptedDialogs.h"
#include "TestEnv.h"
#include "WindowDriver.h"
#include "core/FaultInjection.h"
#include "ui/main/DayPageModel.h"
#include "ui/main/DayPageView.h"
#include "ui/main/Tmainform.h"

namespace fs = std::filesystem;

namespace {

const std::string kMay =
    "20240530,食費,昼食,100,\r\n20240531,食費,夕食,800,\r\n20240531,交通費,バス,200,\r\n";
const std::string kJune = "20240601,交通費,電車,300,\r\n";

class UndoTest : public ::testing::Test {
protected:
    void SetUp() override {
        WriteFileBytes(MonthFile("202405"), Sj(kMay));
        WriteFileBytes(MonthFile("202406"), Sj(kJune));
    }
    void TearDown() override { form.reset(); }

    Tmainform& Start() {
        form = StartMainform();
        return *form;
    }

    fs::path MonthFile(const char* ym) { return env.dataDir() / (std::string(ym) + ".csv"); }
    std::string May() { return ReadFileBytes(MonthFile("202405")); }
    std::string June() { return ReadFileBytes(MonthFile("202406")); }
    DayPageView* grid() { return form->grid(); }
    DayPageModel* model() { return grid()->pageModel(); }
    QString Cell(int row, int col) {
        return model()->data(model()->index(row, col), Qt::DisplayRole).toString();
    }
    QString DateLabel() { return form->labelDate()->text(); }

    void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) { Press(grid(), key, mods); }
    void Undo() { Key(Qt::Key_Z, Qt::ControlModifier); }
    void Redo() { Key(Qt::Key_Y, Qt::ControlModifier); }

    QAction* UndoAction() { return MenuItem(form->mainMenu(), QStringLiteral("元に戻す")); }
    QAction* RedoAction() { return MenuItem(form->mainMenu(), QStringLiteral("やり直し")); }
    QString UndoItem() { return UndoAction()->text(); }
    QString RedoItem() { return RedoAction()->text(); }
    bool CanUndo() { return UndoAction()->isEnabled(); }
    bool CanRedo() { return RedoAction()->isEnabled(); }
    std::vector<DayPage::Row> Rows() { return model()->page().Rows(); }

    FixedClock today{2024, 5, 31};
    TestUserEnv env;
    ScriptedDialogs dialogs;
    std::unique_ptr<Tmainform> form;
};

TEST_F(UndoTest, MenuItemsFollowTheWrittenOnesWithTheirKeysAndStartDisabled) {
    Tmainform& f = Start();
    const QStringList items = MenuTexts(f.mainMenu());
    // They follow the written items, behind a separator, before the other new items.
    const qsizetype undo = items.indexOf(QStringLiteral("元に戻す"));
    ASSERT_GE(undo, 2);
    ASSERT_LT(undo + 1, items.size());
    EXPECT_EQ(items[undo - 1], QStringLiteral("-"));
    EXPECT_EQ(items[undo - 2], QStringLiteral("バックアップ読み込み"));
    EXPECT_EQ(items[undo + 1], QStringLiteral("やり直し"));
    EXPECT_EQ(UndoAction()->shortcuts(), QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+Z"))});
    EXPECT_EQ(RedoAction()->shortcuts(), (QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+Y")),
                                                              QKeySequence(QStringLiteral("Ctrl+Shift+Z"))}));
    EXPECT_FALSE(CanUndo());
    EXPECT_FALSE(CanRedo());
    // Nothing to undo: the keys do nothing and write nothing.
    Undo();
    Redo();
    EXPECT_EQ(May(), Sj(kMay));
    EXPECT_TRUE(dialogs.shown.empty());
}

// Each kind of change on the shown day: undone, the page and the file are as loaded; redone (by both redo
// keys), they hold the change.
TEST_F(UndoTest, EveryKindOfChangeIsTakenBackAndMadeAgainOnItsDay) {
    const std::string rest = "20240530,食費,昼食,100,\r\n";
    struct Case {
        const char* name;
        std::function<void()> change;
        const char* label;
        std::string fileAfter;  // 202405.csv once the change is saved
        int rowsAfter;
    } cases[] = {
        {"category", [this] { Pick(grid(), 1, 0, QStringLiteral("食費")); }, "費目の変更",
         rest + "20240531,食費,夕食,800,\r\n20240531,食費,バス,200,\r\n", 2},
        {"description", [this] { Pick(grid(), 1, 1, QStringLiteral("電車")); }, "摘要の変更",
         rest + "20240531,食費,夕食,800,\r\n20240531,交通費,電車,200,\r\n", 2},
        {"amount", [this] { TypeInto(grid(), 0, 2, QStringLiteral("950")); }, "金額の変更",
         rest + "20240531,食費,夕食,950,\r\n20240531,交通費,バス,200,\r\n", 2},
        {"memo", [this] { TypeInto(grid(), 0, 3, QStringLiteral("外で")); }, "メモの変更",
         rest + "20240531,食費,夕食,800,外で\r\n20240531,交通費,バス,200,\r\n", 2},
        {"paste",
         [this] {
             QGuiApplication::clipboard()->setText(QStringLiteral("1200"));
             grid()->setCurrentIndex(model()->index(1, 2));
             Key(Qt::Key_V, Qt::ControlModifier);
         },
         "貼り付け", rest + "20240531,食費,夕食,800,\r\n20240531,交通費,バス,1200,\r\n", 2},
        {"deleted row",
         [this] {
             grid()->setCurrentIndex(model()->index(0, 2));
             dialogs.Answer(QMessageBox::Ok);
             Key(Qt::Key_D, Qt::ControlModifier);
         },
         "行の削除", rest + "20240531,交通費,バス,200,\r\n", 1},
        {"new row", [this] { Key(Qt::Key_N, Qt::ControlModifier); }, "行の追加", kMay, 3},
        {"inserted row",
         [this] {
             grid()->setCurrentIndex(model()->index(1, 0));
             Key(Qt::Key_Insert);
         },
         "行の追加", kMay, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFileBytes(MonthFile("202405"), Sj(kMay));
        Start();
        const auto loaded = Rows();
        c.change();
        const auto changed = Rows();
        ASSERT_EQ(static_cast<int>(changed.size()), c.rowsAfter);
        EXPECT_EQ(UndoItem(), QStringLiteral("元に戻す: ") + QString::fromUtf8(c.label));
        EXPECT_FALSE(CanRedo());

        Undo();
        EXPECT_EQ(Rows(), loaded);
        EXPECT_EQ(May(), Sj(kMay));
        EXPECT_FALSE(CanUndo());
        EXPECT_EQ(UndoItem(), QStringLiteral("元に戻す"));
        EXPECT_EQ(RedoItem(), QStringLiteral("やり直し: ") + QString::fromUtf8(c.label));

        Redo();
        EXPECT_EQ(Rows(), changed);
        EXPECT_EQ(May(), Sj(c.fileAfter));
        Undo();
        Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(Rows(), changed);
        EXPECT_EQ(May(), Sj(c.fileAfter));
        EXPECT_EQ(DateLabel(), QStringLiteral("2024/05/31 (金)"));
        EXPECT_TRUE(dialogs.shown.empty() || dialogs.shown.back().caption == QStringLiteral("確認"));
        form.reset();
    }
}

TEST_F(UndoTest, StepsAreTakenBackOnTheirOwnDaysAcrossMonths) {
    Start();
    TypeInto(grid(), 0, 2, QStringLiteral("900"));  // 31 May
    Key(Qt::Key_PageDown);
    TypeInto(grid(), 0, 2, QStringLiteral("350"));  // 1 June
    Key(Qt::Key_PageUp);
    Key(Qt::Key_PageUp);
    ASSERT_EQ(DateLabel(), QStringLiteral("2024/05/30 (木)"));
    const std::string may900 =
        "20240530,食費,昼食,100,\r\n20240531,食費,夕食,900,\r\n20240531,交通費,バス,200,\r\n";
    ASSERT_EQ(May(), Sj(may900));
    ASSERT_EQ(June(), Sj("20240601,交通費,電車,350,\r\n"));

    Undo();  // back on 1 June, after the ordinary move saved 30 May
    EXPECT_EQ(DateLabel(), QStringLiteral("2024/06/01 (土)"));
    EXPECT_EQ(Cell(0, 2), QStringLiteral("300"));
    EXPECT_EQ(grid()->currentIndex(), model()->index(0, 2));
    EXPECT_EQ(June(), Sj(kJune));
    EXPECT_EQ(May(),
              Sj("20240531,食費,夕食,900,\r\n20240531,交通費,バス,200,\r\n20240530,食費,昼食,100,\r\n"));
    EXPECT_EQ(form->labelSub()->text(), QStringLiteral("今月の収支 ▲ ¥300"));

    Undo();  // back on 31 May, another month
    EXPECT_EQ(DateLabel(), QStringLiteral("2024/05/31 (金)"));
    EXPECT_EQ(Cell(0, 2), QStringLiteral("800"));
    EXPECT_EQ(May(), Sj(kMay));
    EXPECT_EQ(form->labelDay()->text(), QStringLiteral("今日の収支 ▲ ¥1,000"));
    EXPECT_EQ(form->labelSub()->text(), QStringLiteral("今月の収支 ▲ ¥1,100"));
    EXPECT_FALSE(CanUndo());

    Redo();  // stays on 31 May
    EXPECT_EQ(DateLabel(), QStringLiteral("2024/05/31 (金)"));
    EXPECT_EQ(Cell(0, 2), QStringLiteral("900"));
    EXPECT_EQ(May(), Sj(may900));
    Redo();  // on to 1 June
    EXPECT_EQ(DateLabel(), QStringLiteral("2024/06/01 (土)"));
    EXPECT_EQ(Cell(0, 2), QStringLiteral("350"));
    EXPECT_EQ(June(), Sj("20240601,交通費,電車,350,\r\n"));
    EXPECT_FALSE(CanRedo());

    // A new change after an undo drops what could be redone.
    Undo();
    ASSERT_TRUE(CanRedo());
    TypeInto(grid(), 0, 2, QStringLiteral("360"));
    EXPECT_FALSE(CanRedo());
    EXPECT_EQ(RedoItem(), QStringLiteral("やり直し"));
    EXPECT_EQ(UndoItem(), QStringLiteral("元に戻す: 金額の変更"));
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(UndoTest, APostingOverSeveralDaysIsTakenBackWhole) {
    Tmainform& f = Start();
    TypeInto(grid(), 0, 3, QStringLiteral("typed"));  // an unsaved edit on the shown day, a step of its own
    const std::vector<DayPage::Row> rent{{Sj("住居費"), Sj("家賃"), "80000", ""}};
    std::vector<DayChange> changes;
    for (Date d : {MakeDate(2024, 5, 30), MakeDate(2024, 5, 31), MakeDate(2024, 6, 2)}) {
        DayChange c;
        ASSERT_FALSE(f.ledger().PostRows(d, rent, &c));
        changes.push_back(std::move(c));
    }
    f.ledger().RecordDayChanges(QStringLiteral("明細の取り込み"), std::move(changes));
    const std::string mayPosted =
        "20240530,食費,昼食,100,\r\n20240530,住居費,家賃,80000,\r\n"
        "20240531,食費,夕食,800,typed\r\n20240531,交通費,バス,200,\r\n20240531,住居費,家賃,80000,\r\n";
    const std::string junePosted = kJune + "20240602,住居費,家賃,80000,\r\n";
    ASSERT_EQ(May(), Sj(mayPosted));
    ASSERT_EQ(June(), Sj(junePosted));
    EXPECT_EQ(UndoItem(), QStringLiteral("元に戻す: 明細の取り込み"));

    Key(Qt::Key_PageDown);  // away from every posted day
    Undo();
    EXPECT_EQ(DateLabel(), QStringLiteral("2024/05/30 (木)"));  // the step's first day
    EXPECT_EQ(model()->rowCount(), 1);
    const std::string mayTyped =
        "20240530,食費,昼食,100,\r\n20240531,食費,夕食,800,typed\r\n20240531,交通費,バス,200,\r\n";
    EXPECT_EQ(May(), Sj(mayTyped));
    EXPECT_EQ(June(), Sj(kJune));
    EXPECT_EQ(UndoItem(), QStringLiteral("元に戻す: メモの変更"));

    Redo();  // 30 May is one of its days: no move
    EXPECT_EQ(DateLabel(), QStringLiteral("2024/05/30 (木)"));
    EXPECT_EQ(model()->rowCount(), 2);
    EXPECT_EQ(May(), Sj(mayPosted));
    EXPECT_EQ(June(), Sj(junePosted));
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(UndoTest, AFailedSaveLeavesTheStepThePageAndTheFiles) {
    Start();
    TypeInto(grid(), 0, 2, QStringLiteral("900"));
    Key(Qt::Key_PageDown);  // saved, so that taking it back has to write
    Key(Qt::Key_PageUp);
    const std::string may900 =
        "20240530,食費,昼食,100,\r\n20240531,食費,夕食,900,\r\n20240531,交通費,バス,200,\r\n";
    ASSERT_EQ(May(), Sj(may900));
    FaultInjector faults;
    faults.Arm({SysCall::Rename, 1, false, ENOSPC});
    Undo();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].caption, QStringLiteral("error"));
    EXPECT_TRUE(dialogs.shown[0].text.contains(QString::fromStdString(MonthFile("202405").string())));
    EXPECT_TRUE(dialogs.shown[0].text.contains(QStringLiteral("No space left on device")));
    EXPECT_EQ(Cell(0, 2), QStringLiteral("900"));
    EXPECT_EQ(May(), Sj(may900));
    EXPECT_EQ(UndoItem(), QStringLiteral("元に戻す: 金額の変更"));
    EXPECT_FALSE(CanRedo());
    Undo();  // the fault was once: now it goes through
    EXPECT_EQ(Cell(0, 2), QStringLiteral("800"));
    EXPECT_EQ(May(), Sj(kMay));
    EXPECT_TRUE(CanRedo());

    // On another month: the move happens, the undo's save fails, the day shows what is stored.
    Redo();
    Key(Qt::Key_PageDown);
    TypeInto(grid(), 0, 2, QStringLiteral("350"));
    Key(Qt::Key_PageUp);
    faults.Arm({SysCall::Rename, 1, false, EIO});
    Undo();
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_TRUE(dialogs.shown[1].text.contains(QString::fromStdString(MonthFile("202406").string())));
    EXPECT_TRUE(dialogs.shown[1].text.contains(QStringLiteral("Input/output error")));
    EXPECT_EQ(DateLabel(), QStringLiteral("2024/06/01 (土)"));
    EXPECT_EQ(Cell(0, 2), QStringLiteral("350"));
    EXPECT_EQ(June(), Sj("20240601,交通費,電車,350,\r\n"));
    EXPECT_EQ(UndoItem(), QStringLiteral("元に戻す: 金額の変更"));
    Undo();
    EXPECT_EQ(June(), Sj(kJune));
}

TEST_F(UndoTest, ADayChangedByAnotherProgramIsNotOverwritten) {
    Start();
    TypeInto(grid(), 0, 2, QStringLiteral("900"));
    Key(Qt::Key_PageDown);
    const std::string outside =
        "20240530,食費,昼食,100,\r\n20240531,食費,夕食,950,\r\n20240531,交通費,バス,200,\r\n";
    WriteFileBytes(MonthFile("202405"), Sj(outside));
    Undo();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].caption, QStringLiteral("警告"));
    EXPECT_TRUE(dialogs.shown[0].text.contains(QStringLiteral("2024/05/31")));
    EXPECT_TRUE(dialogs.shown[0].text.contains(QStringLiteral("元に戻せません")));
    EXPECT_EQ(DateLabel(), QStringLiteral("2024/05/31 (金)"));  // the ordinary move happened
    EXPECT_EQ(Cell(0, 2), QStringLiteral("950"));
    EXPECT_EQ(May(), Sj(outside));
    EXPECT_EQ(UndoItem(), QStringLiteral("元に戻す: 金額の変更"));

    // Once the day holds again what the step left, the same undo goes through.
    Key(Qt::Key_PageDown);
    WriteFileBytes(MonthFile("202405"),
                   Sj("20240530,食費,昼食,100,\r\n20240531,食費,夕食,900,\r\n20240531,交通費,バス,200,\r\n"));
    Undo();
    EXPECT_EQ(DateLabel(), QStringLiteral("2024/05/31 (金)"));
    EXPECT_EQ(Cell(0, 2), QStringLiteral("800"));
    EXPECT_EQ(May(), Sj(kMay));
    EXPECT_EQ(dialogs.shown.size(), 1u);
}

// The day on screen is held to the same rule: what another program wrote there since the page was loaded or
// saved is not written over by a step, whichever way it goes.
TEST_F(UndoTest, TheShownDayChangedByAnotherProgramIsNotOverwrittenEither) {
    const std::string outside =
        "20240530,食費,昼食,100,\r\n20240531,食費,夕食,950,\r\n20240531,交通費,バス,200,\r\n";
    for (bool redo : {false, true}) {
        SCOPED_TRACE(redo ? "redo" : "undo");
        form.reset();
        dialogs.shown.clear();
        WriteFileBytes(MonthFile("202405"), Sj(kMay));
        Start();
        TypeInto(grid(), 0, 2, QStringLiteral("900"));
        Key(Qt::Key_PageDown);
        Key(Qt::Key_PageUp);  // stored, and 31 May shown again
        if (redo) Undo();     // 800 again, in the file and on the page
        WriteFileBytes(MonthFile("202405"), Sj(outside));
        redo ? Redo() : Undo();
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].caption, QStringLiteral("警告"));
        EXPECT_TRUE(dialogs.shown[0].text.contains(QStringLiteral("2024/05/31")));
        EXPECT_TRUE(dialogs.shown[0].text.contains(redo ? QStringLiteral("やり直せません")
                                                        : QStringLiteral("元に戻せません")));
        EXPECT_EQ(May(), Sj(outside));
        EXPECT_EQ(Cell(0, 2), redo ? QStringLiteral("800") : QStringLiteral("900"));
        EXPECT_EQ(redo ? RedoItem() : UndoItem(),
                  (redo ? QStringLiteral("やり直し: ") : QStringLiteral("元に戻す: ")) +
                      QStringLiteral("金額の変更"));
    }
}

}  // namespace
