// The main window driven offscreen with real key events: day moves and what reaches the files, the cell
// rules, deletes, paste, labels, closing, and the start-up refusals.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <functional>

#include "MainformStart.h"
#include "ModalScript.h"
#include "ScriptedDialogs.h"
#include "TestEnv.h"
#include "WindowDriver.h"
#include "core/AtomicFile.h"
#include "core/Folders.h"
#include "tools/Backup.h"
#include "ui/main/DayPageModel.h"
#include "ui/main/DayPageView.h"
#include "ui/main/Tcalendarform.h"
#include "ui/main/Tmainform.h"
#include "ui/main/Tsimeform.h"
#include "ui/tools/Tfindform.h"
#include "ui/tools/ToolCommands.h"

namespace fs = std::filesystem;

namespace {

// Each test gets a fresh scratch user environment, a fixed clock and recorded message boxes in
// `shown`, then starts the window itself through Start or FormCreate, so grid(), model() and
// Cell() are usable only after one of those.
class MainformTest : public ::testing::Test {
protected:
    // Releases the window first, while the clock, environment and scripted dialogs declared before
    // it still exist.
    void TearDown() override { form.reset(); }

    // Keeps the started window in form, so a test may also drop it with form.reset() and start
    // again in the same folders.
    Tmainform& Start() {
        form = StartMainform();
        return *form;
    }

    // Maps a year and month such as "202405" to 202405.csv in the data folder.
    fs::path MonthFile(const char* ym) { return env.dataDir() / (std::string(ym) + ".csv"); }
    DayPageView* grid() { return form->grid(); }
    DayPageModel* model() { return grid()->pageModel(); }

    // Reads the text a cell shows; the columns run category, description, amount and memo, as the
    // header check in the first test shows.
    QString Cell(int row, int col) {
        return model()->data(model()->index(row, col), Qt::DisplayRole).toString();
    }
    // Today is held at 31 May, so the window opens on that day and a single PageDown crosses into
    // June.
    FixedClock today{2024, 5, 31};
    TestUserEnv env;
    ScriptedDialogs dialogs;
    std::unique_ptr<Tmainform> form;
};

TEST_F(MainformTest, StartsOnTodayWithHeadingsAndStoredEntries) {
    WriteFileBytes(
        MonthFile("202405"),
        Sj("20240530,食費,昼食,100,\r\n20240531,食費,夕食,800,\"a b\"\r\n20240531,給料,,1000,\r\n"));
    Tmainform& f = Start();
    EXPECT_EQ(f.size(), QSize(800, 600));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("ミモザ出納帳"));
    EXPECT_EQ(f.labelDate()->text(), QStringLiteral("2024/05/31 (金)"));
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(),
                  QString::fromUtf8(std::array{"費目", "摘要", "金額", "メモ"}[c]));
    // Only the two 31 May lines are on the page, in file order, so row 0 is the 800 dinner and the
    // 30 May line is left out.
    ASSERT_EQ(model()->rowCount(), 2);
    EXPECT_EQ(Cell(0, 1), QStringLiteral("夕食"));
    EXPECT_EQ(Cell(0, 3), QStringLiteral("a b"));
    // Day total: 1000 from 給料 minus 800 spent gives ¥200; the month total also takes the 100 of 30
    // May, giving ¥100.
    EXPECT_EQ(f.labelDay()->text(), QStringLiteral("今日の収支 ¥200"));
    EXPECT_EQ(f.labelSub()->text(), QStringLiteral("今月の収支 ¥100"));
    // The grid's placement inside the 800 by 600 window is fixed in pixels.
    EXPECT_EQ(f.grid()->geometry(), QRect(31, 166, 731, 401));
    EXPECT_TRUE(dialogs.shown.empty());
}

// What saves cut short by a crash left behind goes before the window is built, from both folders, so no
// later writer of ours can lose a temporary to it; a file whose name only looks like one stays. The first
// paint is told once, not at every paint.
TEST_F(MainformTest, LeftoverTemporariesGoAtOpeningAndTheFirstPaintIsToldOnce) {
    // Names of the form "." + file name + ".tmp-" + suffix, in the data folder and in the user
    // folder, are what a cut-short save leaves behind.
    const fs::path leftovers[] = {env.dataDir() / ".202405.csv.tmp-a1B2c3",
                                  env.userDir() / ".ini.ini.tmp-x9Y"};
    // Names that lack the leading dot or the .tmp- part must survive the sweep.
    const fs::path others[] = {env.dataDir() / "202405.csv.tmp-a1B2c3", env.userDir() / "~searchindex.tmp"};
    for (const fs::path& p : leftovers) WriteFileBytes(p, "cut short");
    for (const fs::path& p : others) WriteFileBytes(p, "kept");
    // FormCreate is called by hand so the folders can be checked after opening but before the
    // window is shown.
    form = std::make_unique<Tmainform>(ResolveFolders("/nonexistent"));
    ASSERT_TRUE(form->FormCreate());
    for (const fs::path& p : leftovers) EXPECT_FALSE(fs::exists(p)) << p;
    for (const fs::path& p : others) EXPECT_TRUE(fs::exists(p)) << p;
    QSignalSpy painted(form.get(), &Tmainform::firstPainted);
    form->show();
    // Paints arrive through the event loop, so it gets up to 50 rounds for the first one.
    for (int i = 0; i < 50 && painted.isEmpty(); ++i) QCoreApplication::processEvents();
    ASSERT_EQ(painted.size(), 1);
    // A forced repaint afterwards must not emit firstPainted a second time.
    form->repaint();
    QCoreApplication::processEvents();
    EXPECT_EQ(painted.size(), 1);
}

TEST_F(MainformTest, MissingSettingDatStopsWithNoticeAfterMakingTheFolders) {
    // Removing the user folder removes setting.dat with it.
    fs::remove_all(env.userDir());
    form = std::make_unique<Tmainform>(ResolveFolders("/nonexistent"));
    // FormCreate returns false to refuse the start, after exactly one notice.
    EXPECT_FALSE(form->FormCreate());
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].caption, QStringLiteral("注意"));
    EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("setting.dat がありません"));
    // Even when refusing, no ini.ini is written and no setting.dat is made up.
    EXPECT_FALSE(fs::exists(env.userDir() / "ini.ini"));
    EXPECT_FALSE(fs::exists(env.userDir() / "setting.dat"));
    // The user folder, its pacs folder and the data folder are still created, and the data folder
    // is left empty.
    for (const fs::path& dir : {env.userDir(), env.userDir() / "pacs", env.dataDir()})
        EXPECT_TRUE(fs::is_directory(dir)) << dir;
    EXPECT_TRUE(fs::is_empty(env.dataDir()));
}

TEST_F(MainformTest, PageDownSavesThenLoadsTheNextDayAcrossMonths) {
    WriteFileBytes(MonthFile("202406"), Sj("20240601,交通費,電車,300,\r\n"));
    Tmainform& f = Start();
    // A category is chosen first and the amount typed after it, as a user would.
    Pick(grid(), 0, 0, QStringLiteral("食費"));
    TypeInto(grid(), 0, 2, QStringLiteral("800"));
    // An expense of 800 shows at once in the day total as ▲ ¥800.
    EXPECT_EQ(f.labelDay()->text(), QStringLiteral("今日の収支 ▲ ¥800"));
    EXPECT_EQ(f.labelSub()->text(), QStringLiteral("今月の収支 ¥0"));  // not on a cell edit
    // Moving the day first saves 31 May into the May file, then loads 1 June from 202406.csv.
    Press(grid(), Qt::Key_PageDown);
    EXPECT_EQ(ReadFileBytes(MonthFile("202405")), Sj("20240531,食費,,800,\r\n"));
    EXPECT_EQ(f.ledger().shownDate(), MakeDate(2024, 6, 1));
    EXPECT_EQ(f.labelDate()->text(), QStringLiteral("2024/06/01 (土)"));
    EXPECT_EQ(Cell(0, 1), QStringLiteral("電車"));
    // The June total counts the stored 300 as spending.
    EXPECT_EQ(f.labelSub()->text(), QStringLiteral("今月の収支 ▲ ¥300"));
    Press(grid(), Qt::Key_PageUp);
    EXPECT_EQ(Cell(0, 2), QStringLiteral("800"));
    // Back on 31 May, the month total now includes the 800 that the move saved.
    EXPECT_EQ(f.labelSub()->text(), QStringLiteral("今月の収支 ▲ ¥800"));
}

TEST_F(MainformTest, FailedSaveIsReportedAndTheDayStaysWithItsEdits) {
    Tmainform& f = Start();
    Pick(grid(), 0, 0, QStringLiteral("食費"));
    TypeInto(grid(), 0, 2, QStringLiteral("800"));
    fs::create_directories(MonthFile("202405"));  // a folder where the month file should be: unreadable
    // The save of 31 May fails, so the move is not made.
    Press(grid(), Qt::Key_PageDown);
    // A single error message names the month file's path and why it could not be used.
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].caption, QStringLiteral("error"));
    EXPECT_TRUE(dialogs.shown[0].text.contains(QString::fromStdString(MonthFile("202405").string())));
    EXPECT_TRUE(dialogs.shown[0].text.contains(QStringLiteral("通常のファイルではありません")));
    // The date and the unsaved 800 stay on screen, so nothing typed is lost.
    EXPECT_EQ(f.ledger().shownDate(), MakeDate(2024, 5, 31));
    EXPECT_EQ(Cell(0, 2), QStringLiteral("800"));
}

// Every way to another day: when the new day's month file cannot be read, the date, its label and the page
// stay on the day shown, the user hears which file failed, and a later save stores the rows under their own
// date only.
TEST_F(MainformTest, DayMoveWhoseLoadFailsKeepsTheShownDayAndItsRows) {
    // Each case reaches another day in its own way after the month file holding that day has been
    // blocked.
    struct Case {
        const char* name;
        bool startOnJune1;      // move to 1 June first (through a readable 202406.csv)
        const char* blockedYm;  // the month file replaced by a folder
        std::function<void(Tmainform&)> move;
    };
    // Turns a key into a move that presses it on the grid.
    auto key = [this](Qt::Key k) { return [this, k](Tmainform&) { Press(grid(), k); }; };
    const Case cases[] = {
        {"PageDown", false, "202406", key(Qt::Key_PageDown)},
        {"PageUp", true, "202405", key(Qt::Key_PageUp)},
        {"Home", true, "202405", key(Qt::Key_Home)},
        {"calendar", false, "202406",
         [](Tmainform& f) {
             // The script drives the calendar once it opens: next, then OK, which this case
             // expects to land in the blocked June file.
             const ModalScript calendar = WhenModal<Tcalendarform>([](Tcalendarform& cal) {
                 cal.NextButton()->click();
                 cal.OkButton()->click();
             });
             f.SpeedButton4Click();
             EXPECT_TRUE(calendar.Done());
         }},
        {"search hit", false, "202406",
         [this](Tmainform& f) {
             // The search window builds its index while 202406.csv is still readable; only then is
             // the file replaced by a folder, so the June hit is found but cannot be loaded.
             RunSearch(*f.searchWindow());
             Tfindform* find = f.searchWindow();
             find->AwaitIndex();
             fs::remove(MonthFile("202406"));
             fs::create_directories(MonthFile("202406"));
             find->FindEdit()->setText(QStringLiteral("June"));
             find->FindDialog1Find();
             find->FindDialog1Find();  // still the same hit: the next position did not move past it
             find->reject();
         }},
    };
    // Each case starts from an empty data folder, a fresh window and a readable June file holding
    // one entry on 20 June.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(env.dataDir());
        dialogs.shown.clear();
        WriteFileBytes(MonthFile("202406"), "20240620,misc,June,1,\r\n");
        Tmainform& f = Start();
        // The PageUp and Home cases start on 1 June, so their move aims back into May.
        if (c.startOnJune1) Press(grid(), Qt::Key_PageDown);
        const Date shown = f.ledger().shownDate();
        const QString label = f.labelDate()->text();
        Pick(grid(), 0, 0, QStringLiteral("食費"));
        TypeInto(grid(), 0, 2, QStringLiteral("800"));
        // June's bytes are kept so they can be put back once the block is removed.
        const std::string keep = ReadFileBytes(MonthFile("202406"));
        // The search case blocks its file itself, after indexing.
        if (std::string(c.name) != "search hit") {
            fs::remove(MonthFile(c.blockedYm));
            fs::create_directories(MonthFile(c.blockedYm));
        }

        c.move(f);

        // The failed load leaves date, label and the 800 row as they were, and the first message
        // names the blocked file.
        EXPECT_EQ(f.ledger().shownDate(), shown);
        EXPECT_EQ(f.labelDate()->text(), label);
        EXPECT_EQ(Cell(0, 2), QStringLiteral("800"));
        ASSERT_FALSE(dialogs.shown.empty());
        EXPECT_TRUE(dialogs.shown[0].text.contains(QString::fromStdString(MonthFile(c.blockedYm).string())));
        EXPECT_TRUE(dialogs.shown[0].text.contains(QStringLiteral("通常のファイルではありません")));

        // With the folder gone, and June's bytes put back where June was blocked, the page is
        // saved once more.
        fs::remove(MonthFile(c.blockedYm));
        if (std::string(c.blockedYm) == "202406") WriteFileBytes(MonthFile("202406"), keep);
        ASSERT_FALSE(f.ledger().SavePage());
        // FormatYmd gives yyyymmdd, and its first six characters name the month file the row
        // belongs in: 20240531 goes to 202405.csv.
        const std::string ymd = FormatYmd(shown);
        EXPECT_NE(ReadFileBytes(MonthFile(ymd.substr(0, 6).c_str())).find(ymd + Sj(",食費,,800,")),
                  std::string::npos);
        // The row must not appear in the other month's file, which is where the failed move was
        // heading.
        for (const char* other : {"202405", "202406"}) {
            if (ymd.substr(0, 6) == other || !fs::exists(MonthFile(other))) continue;
            EXPECT_EQ(ReadFileBytes(MonthFile(other)).find(Sj(",食費,,800,")), std::string::npos) << other;
        }
        // The window is dropped before the next case clears the data folder.
        form.reset();
    }
}

TEST_F(MainformTest, ClosingDayChangeWithAFailedSaveStillShowsTheNewPeriodsTotal) {
    // 25 May belongs to May under the calendar month and to the period ending 25 May under closing day 25.
    WriteFileBytes(MonthFile("202406"), Sj("20240601,食費,,1000,\r\n"));
    Tmainform& f = Start();
    Pick(grid(), 0, 0, QStringLiteral("食費"));
    TypeInto(grid(), 0, 2, QStringLiteral("800"));
    // The month total still shows ¥0, since the 800 exists only on the page.
    EXPECT_EQ(f.labelSub()->text(), QStringLiteral("今月の収支 ¥0"));
    // The save of 31 May fails; the month files stay readable.
    const FileSysCalls saved = ActiveFileSysCalls();
    // Every rename now fails with EIO, so the save that goes with the closing-day change fails
    // while the month files stay readable.
    ActiveFileSysCalls().rename = [](const char*, const char*) {
        errno = EIO;
        return -1;
    };
    // The script chooses the second option with day 25 and decides.
    Tsimeform* dlg = f.closingDayDialog();
    const ModalScript closing = WhenModal<Tsimeform>([&](Tsimeform&) {
        dlg->option2()->setChecked(true);
        dlg->dayField()->setText(QStringLiteral("25"));
        dlg->DecideClick();
    });
    f.N9Click();
    EXPECT_TRUE(closing.Done());
    // The real file calls are put back before anything is checked.
    ActiveFileSysCalls() = saved;
    // The closing day is applied although the save failed, and the failure was reported.
    EXPECT_EQ(f.ledger().settings().closingDay, 25);
    ASSERT_FALSE(dialogs.shown.empty());
    // 31 May now lies in the period 26 May to 25 June, which holds the 1 June entry.
    EXPECT_EQ(f.labelSub()->text(), QStringLiteral("今月の収支 ▲ ¥1,000"));
    // The unsaved 800 stays on the page but not in the total, which holds only the stored 1000.
    EXPECT_EQ(Cell(0, 2), QStringLiteral("800"));
}

// A restore cut short is finished before anything is read, and the user hears whether it was undone or
// completed.
TEST_F(MainformTest, StartFinishesAnInterruptedRestoreAndSaysWhichWay) {
    WriteFileBytes(MonthFile("202405"), Sj("20240531,食費,夕食,800,\r\n"));
    WriteFileBytes(env.userDir() / "ini.ini", "[setting]\r\n");
    // The backup holds one old month, a closing day of 10 and a copy of the current setting.dat.
    const fs::path backup = env.root() / "backup";
    WriteFileBytes(backup / "data" / "202312.csv", "20231201,a,,1,\r\n");
    WriteFileBytes(backup / "ini.ini", "[setting]\r\nsime=10\r\n");
    WriteFileBytes(backup / "setting.dat", ReadFileBytes(env.userDir() / "setting.dat"));
    {
        // Renames go through for the journal, the three copies, the next journal stage and the first move
        // aside; every later one fails, the undo's too.
        static int renames = 0;
        // The lambda captures nothing, so its count lives in a static and is reset before use.
        renames = 0;
        const FileSysCalls saved = ActiveFileSysCalls();
        ActiveFileSysCalls().rename = [](const char* from, const char* to) {
            // The seventh rename and each one after it fail with EIO.
            if (++renames > 6) {
                errno = EIO;
                return -1;
            }
            return RealFileSysCalls().rename(from, to);
        };
        // RestoreBackup runs before any window exists and stops Unfinished, leaving no May file in
        // place.
        const RestoreReport r = RestoreBackup(backup, env.userDir());
        ActiveFileSysCalls() = saved;
        ASSERT_EQ(r.status, RestoreStatus::Unfinished);
        ASSERT_FALSE(fs::exists(MonthFile("202405")));
    }
    // Starting the window finds the cut-short restore and undoes it before reading any month.
    Start();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].caption, QStringLiteral("ミモザ出納帳 2"));
    EXPECT_TRUE(dialogs.shown[0].text.contains(QStringLiteral("取り消しました")));
    // After the undo the May file is back, the backup's December file is absent and the journal is
    // gone.
    EXPECT_EQ(ReadFileBytes(MonthFile("202405")), Sj("20240531,食費,夕食,800,\r\n"));
    EXPECT_FALSE(fs::exists(MonthFile("202312")));
    EXPECT_FALSE(fs::exists(env.userDir() / "~restore.journal"));
    // The page shows the May entry, so the undo came before the day was loaded.
    EXPECT_EQ(Cell(0, 1), QStringLiteral("夕食"));
    form.reset();

    // Killed after the swap, while the staging folders were being removed: it is complete.
    ASSERT_EQ(RestoreBackup(backup, env.userDir()).status, RestoreStatus::Restored);
    // A journal at stage done plus a leftover .restore-old folder stand for a restore killed while
    // clearing its staging folders.
    WriteFileBytes(env.userDir() / "~restore.journal", "stage=done\r\ndata=202312.csv\r\nroot=ini.ini\r\n");
    WriteFileBytes(env.userDir() / ".restore-old" / "ini.ini", "[setting]\r\n");
    dialogs.shown.clear();
    // This start reports completion, removes the leftovers and keeps the restored December file.
    Start();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_TRUE(dialogs.shown[0].text.contains(QStringLiteral("完了しました")));
    EXPECT_FALSE(fs::exists(env.userDir() / ".restore-old"));
    EXPECT_FALSE(fs::exists(env.userDir() / "~restore.journal"));
    EXPECT_EQ(ReadFileBytes(MonthFile("202312")), "20231201,a,,1,\r\n");
}

TEST_F(MainformTest, DayMoveWhileEditingCommitsTheEdit) {
    Tmainform& f = Start();
    Pick(grid(), 0, 0, QStringLiteral("食費"));
    TypeInto(grid(), 0, 2, QStringLiteral("500"));
    // OpenEditor opens the memo cell's line edit, and its text is changed without committing.
    auto* ed = qobject_cast<QLineEdit*>(OpenEditor(grid(), 0, 3));
    ASSERT_NE(ed, nullptr);
    ed->setText(QStringLiteral("typed"));
    // Home pressed inside the editor commits the memo first, so the saved line carries "typed" as
    // well as 500.
    Press(ed, Qt::Key_Home);  // today, from inside the editor
    EXPECT_EQ(ReadFileBytes(MonthFile("202405")), Sj("20240531,食費,,500,typed\r\n"));
    // Home goes to today, the day already shown, so the page stays and only the save happens.
    EXPECT_EQ(f.ledger().shownDate(), MakeDate(2024, 5, 31));
    EXPECT_EQ(Cell(0, 3), QStringLiteral("typed"));
}

TEST_F(MainformTest, AmountsThatAreNotNumbersAreRefusedAndTheOldTextReturns) {
    Start();
    Pick(grid(), 0, 0, QStringLiteral("食費"));
    TypeInto(grid(), 0, 2, QStringLiteral("700"));
    // Thousands separators, full-width digits, empty text, letters and a 20-digit number are each
    // refused.
    for (const char* bad : {"1,000", "１０００", "", "abc", "99999999999999999999"}) {
        TypeInto(grid(), 0, 2, QString::fromUtf8(bad));
        // The cell keeps 700 and the editor reopens for correction, with no message.
        EXPECT_EQ(Cell(0, 2), QStringLiteral("700")) << bad;
        QCoreApplication::processEvents();
        EXPECT_TRUE(grid()->IsEditing()) << "editor reopened after " << bad;
        // CommitEdit closes the reopened editor before the next try.
        grid()->CommitEdit();
    }
    EXPECT_TRUE(dialogs.shown.empty());
    // A negative amount under an expense adds to the day: -500 under 食費 gives a day total of ¥500.
    TypeInto(grid(), 0, 2, QStringLiteral("-500"));
    EXPECT_EQ(form->labelDay()->text(), QStringLiteral("今日の収支 ¥500"));
}

TEST_F(MainformTest, MemoLineBreaksBecomeBlanksAndUnencodableTextIsRefused) {
    Start();
    Pick(grid(), 0, 0, QStringLiteral("食費"));
    // Each carriage return and each line feed becomes one blank, so "a\r\nb\nc" turns into "a  b
    // c".
    TypeInto(grid(), 0, 3, QStringLiteral("a\r\nb\nc"));
    EXPECT_EQ(Cell(0, 3), QStringLiteral("a  b c"));
    // Text with a character the file cannot store is refused with one error message, and the old
    // memo stays.
    TypeInto(grid(), 0, 3, QStringLiteral("smile 😀"));
    EXPECT_EQ(Cell(0, 3), QStringLiteral("a  b c"));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].caption, QStringLiteral("error"));
}

TEST_F(MainformTest, DescriptionPickListFollowsTheRowsCategory) {
    Start();
    // The description editor is a pick list whose entries depend on the row's category.
    auto* combo = qobject_cast<QComboBox*>(OpenEditor(grid(), 0, 1));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->count(), 0);  // no category: nothing to pick
    grid()->CommitEdit();
    // Once 交通費 is chosen, バス becomes one of the entries.
    Pick(grid(), 0, 0, QStringLiteral("交通費"));
    Pick(grid(), 0, 1, QStringLiteral("バス"));
    EXPECT_EQ(Cell(0, 1), QStringLiteral("バス"));
}

TEST_F(MainformTest, EnterMovesRightAndAppendsARowAfterTheLastMemo) {
    Start();
    grid()->setCurrentIndex(model()->index(0, 2));
    Press(grid(), Qt::Key_Return);
    EXPECT_EQ(grid()->currentIndex(), model()->index(0, 3));
    // Enter on the memo of the last row appends a row and moves to its category.
    Press(grid(), Qt::Key_Return);
    EXPECT_EQ(model()->rowCount(), 2);
    EXPECT_EQ(grid()->currentIndex(), model()->index(1, 0));
    // Insert adds one more empty row.
    Press(grid(), Qt::Key_Insert);
    EXPECT_EQ(model()->rowCount(), 3);
}

TEST_F(MainformTest, DeleteRules) {
    WriteFileBytes(MonthFile("202405"), Sj("20240531,食費,,1,\r\n20240531,食費,,2,\r\n"));
    Tmainform& f = Start();
    // Only the category column selected: no row found.
    grid()->setCurrentIndex(model()->index(1, 0));
    // Delete on the category column finds no row to remove and asks nothing.
    Press(grid(), Qt::Key_Delete);
    EXPECT_EQ(model()->rowCount(), 2);
    EXPECT_TRUE(dialogs.shown.empty());
    // Ctrl+D on the amount of row 2, cancelled, then confirmed.
    grid()->setCurrentIndex(model()->index(1, 2));
    // With Cancel as the answer, Ctrl+D asks once and the row stays.
    dialogs.Answer(QMessageBox::Cancel);
    Press(grid(), Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(model()->rowCount(), 2);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].caption, QStringLiteral("確認"));
    EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("行を削除します。よろしいですか？"));
    dialogs.Answer(QMessageBox::Ok);
    // Confirmed, row 2 goes and the row with amount 1 remains.
    Press(grid(), Qt::Key_D, Qt::ControlModifier);
    ASSERT_EQ(model()->rowCount(), 1);
    EXPECT_EQ(Cell(0, 2), QStringLiteral("1"));
    // The last row holding data is cleared after asking; the empty row is cleared without asking.
    grid()->setCurrentIndex(model()->index(0, 3));
    dialogs.Answer(QMessageBox::Ok);
    // The only row left is not removed but cleared, its picture included (-1).
    f.DeleteRowClick();
    EXPECT_EQ(model()->rowCount(), 1);
    EXPECT_EQ(Cell(0, 0), QString());
    EXPECT_EQ(model()->PictureOf(0), -1);
    const size_t asked = dialogs.shown.size();
    // The row is now empty, so a second delete asks nothing.
    f.DeleteRowClick();
    EXPECT_EQ(dialogs.shown.size(), asked);
    // Leaving the day saves it; with no entries left, the May file ends up empty.
    Press(grid(), Qt::Key_PageDown);
    EXPECT_EQ(ReadFileBytes(MonthFile("202405")), "");
}

TEST_F(MainformTest, PasteOnlyIntoAmountAndMemoWithLineBreaksAsBlanks) {
    Tmainform& f = Start();
    QGuiApplication::clipboard()->setText(QStringLiteral("12\r\n3"));
    grid()->setCurrentIndex(model()->index(0, 1));
    // Pasting into the description cell changes nothing.
    f.PasteClick();
    EXPECT_EQ(Cell(0, 1), QString());
    grid()->setCurrentIndex(model()->index(0, 2));
    // In the amount cell the CR and LF each become a blank, giving "12  3".
    f.PasteClick();
    EXPECT_EQ(Cell(0, 2), QStringLiteral("12  3"));  // not checked as an amount
    grid()->setCurrentIndex(model()->index(0, 2));
    // Copy puts the amount cell's text back on the clipboard unchanged.
    f.CopyClick();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("12  3"));
}

TEST_F(MainformTest, ExpenseOnlyModeSwitchesBothLabels) {
    WriteFileBytes(MonthFile("202405"), Sj("20240531,給料,,300000,\r\n20240531,食費,,1000,\r\n"));
    Tmainform& f = Start();
    // Balance: 300000 income minus 1000 spent is ¥299,000.
    EXPECT_EQ(f.labelDay()->text(), QStringLiteral("今日の収支 ¥299,000"));
    // F8 switches both labels to spending only, ▲ ¥1,000; a second F8 switches them back.
    Press(grid(), Qt::Key_F8);
    EXPECT_EQ(f.labelDay()->text(), QStringLiteral("今日の支出 ▲ ¥1,000"));
    EXPECT_EQ(f.labelSub()->text(), QStringLiteral("今月の総支出 ▲ ¥1,000"));
    Press(grid(), Qt::Key_F8);
    EXPECT_EQ(f.labelSub()->text(), QStringLiteral("今月の収支 ¥299,000"));
}

TEST_F(MainformTest, ClosingSavesThePageAndWritesIniInOrder) {
    Tmainform& f = Start();
    Pick(grid(), 0, 0, QStringLiteral("食費"));
    TypeInto(grid(), 0, 2, QStringLiteral("800"));
    // Closing saves the page before ini.ini is written.
    f.close();
    EXPECT_EQ(ReadFileBytes(MonthFile("202405")), Sj("20240531,食費,,800,\r\n"));
    // ini.ini is written in a fixed key order with CRLF line ends; sime=0 goes with no closing day
    // chosen.
    EXPECT_EQ(
        ReadFileBytes(env.userDir() / "ini.ini"),
        "[setting]\r\nclipbmp=\r\ndisplayclip=0\r\nsime=0\r\nsime15before=1\r\n\r\n[ExtImg]\r\nnum=0\r\n");
}

TEST_F(MainformTest, ClosingDayDialogRefusesBadDaysAndAppliesTheChoice) {
    Tmainform& f = Start();
    // The dialog is fetched before it opens so the script can reach its controls.
    Tsimeform* dlg = f.closingDayDialog();
    ModalScript closing;
    // Then queues one script for each opening of the dialog.
    closing.Then<Tsimeform>([&](Tsimeform&) {
        dlg->option2()->setChecked(true);
        // Full-width digits get the message that asks for half-width digits.
        dlg->dayField()->setText(QStringLiteral("１５"));
        dlg->DecideClick();
        // 29 lies outside 1 to 28 and gets the range message.
        dlg->dayField()->setText(QStringLiteral("29"));
        dlg->DecideClick();
        dlg->dayField()->setText(QStringLiteral("15"));
        // Day 15 shows an extra choice, and its second entry turns sime15before off.
        EXPECT_TRUE(dlg->choiceGroup()->isVisibleTo(dlg));
        dlg->choiceBox()->setCurrentIndex(1);
        dlg->DecideClick();
    });
    f.N9Click();
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("半角数字で1日から28日の間を指定してください"));
    EXPECT_EQ(dialogs.shown[1].text, QStringLiteral("1日から28日の間を指定してください"));
    EXPECT_EQ(f.ledger().settings().closingDay, 15);
    EXPECT_FALSE(f.ledger().settings().sime15before);
    // Esc does not cancel the dialog.
    closing.Then<Tsimeform>([&](Tsimeform&) {
        // Escape leaves the dialog open; option1 then sets the closing day back to 0.
        Press(dlg, Qt::Key_Escape);
        EXPECT_TRUE(dlg->isVisible());
        dlg->option1()->setChecked(true);
        dlg->DecideClick();
    });
    f.N9Click();
    // Both queued scripts must have run.
    EXPECT_TRUE(closing.Done());
    EXPECT_EQ(f.ledger().settings().closingDay, 0);
}

TEST_F(MainformTest, HiddenMenuItemsStillCarryTheirShortCuts) {
    Tmainform& f = Start();
    // MenuTexts lists the main menu's items, with separators as "-".
    const QStringList shown = MenuTexts(f.mainMenu());
    EXPECT_EQ(shown, (QStringList{"今日へ...（入力完了）",
                                  "-",
                                  "行削除",
                                  "新規行",
                                  "-",
                                  "CSV書き出し",
                                  "-",
                                  "締め日変更",
                                  "-",
                                  "電卓\tCtrl+D",
                                  "コピー",
                                  "貼り付け",
                                  "検索",
                                  "合計を総支出のみ表示",
                                  "月別グラフ",
                                  "家計簿印刷",
                                  "-",
                                  "バックアップ作成",
                                  "バックアップ読み込み",
                                  "-",
                                  "元に戻す",
                                  "やり直し",
                                  "-",
                                  "予算",
                                  "固定費",
                                  "明細の取り込み",
                                  "年間集計",
                                  "-",
                                  "データの場所"}));
    // Collects the shortcuts of the actions added to the window, hidden menu items included.
    QStringList keys;
    for (QAction* a : f.actions())
        for (const QKeySequence& k : a->shortcuts()) keys << k.toString();
    // These keys belong to items the menu does not show, yet must still work.
    for (const char* k :
         {"Ctrl+K", "Ctrl+G", "Ctrl+H", "Ctrl+M", "F8", "Ctrl+B", "Ctrl+R", "Ctrl+I", "Ctrl+E"})
        EXPECT_TRUE(keys.contains(k)) << k;
    // No key belongs to two commands (Ctrl+D only to the delete command, though shown beside the calculator).
    for (const QString& k : keys) EXPECT_EQ(keys.count(k), 1) << k.toStdString();
}

// The keyboard alone: F2 opens the pick list, arrows and Enter choose; a key on a text cell opens its editor
// and the rest follows it there, Japanese too; Enter ends each edit and moves on; the day is saved on
// leaving.
TEST_F(MainformTest, AnEntryMadeWithTheKeyboardAloneReachesTheMonthFile) {
    Start();
    // The grid has the focus from the start.
    EXPECT_EQ(Focused(), grid());
    // F2 opens the category pick list on its first entry; Down then Enter chooses the second.
    Press(Qt::Key_F2);
    EXPECT_EQ(TextOf(Focused()), QStringLiteral("食費"));
    Press(Qt::Key_Down);
    Enter();
    EXPECT_EQ(Cell(0, 0), QStringLiteral("日用品"));
    Enter();  // past the description
    // A key typed on the amount cell opens its editor, and the following keys all reach it.
    TypeText(QStringLiteral("800"));
    EXPECT_EQ(TextOf(Focused()), QStringLiteral("800"));
    Enter();
    // Japanese and full-width text reach the memo editor the same way.
    TypeText(QStringLiteral("洗剤 ２本"));
    Enter();
    EXPECT_EQ(Cell(0, 3), QStringLiteral("洗剤 ２本"));
    // Enter on the last memo moves to a new row.
    EXPECT_EQ(grid()->currentIndex(), model()->index(1, 0));
    Press(Qt::Key_PageDown);
    // The memo holds a blank, so it is written in quotes.
    EXPECT_EQ(ReadFileBytes(MonthFile("202405")), Sj("20240531,日用品,,800,\"洗剤 ２本\"\r\n"));
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(MainformTest, ClosingDayIsChosenWithTheKeyboardAlone) {
    Tmainform& f = Start();
    // Down moves to the second choice, and Tab reaches the day field showing 25.
    const ModalScript closing = WhenModal<Tsimeform>([](Tsimeform&) {
        Press(Qt::Key_Down);  // the second choice of the group
        Tab();
        EXPECT_EQ(TextOf(Focused()), QStringLiteral("25"));
        TypeText(QStringLiteral("20"));  // replaces the field, selected on entering it
        // Enter decides; the closing day becomes 20 and no message is shown.
        Enter();
    });
    f.N9Click();
    EXPECT_TRUE(closing.Done());
    EXPECT_EQ(f.ledger().settings().closingDay, 20);
    EXPECT_TRUE(dialogs.shown.empty());
}

}  // namespace
