// The running program in a folder a sync program keeps in step with another computer: a month file changed
// from outside reaches the page (or waits for the user's save, which keeps it), conflict copies are merged at
// start-up or through the merge window with the keyboard alone, and a copy stays whenever its merge does not
// reach the disk. Then the data-location window, driven with the keyboard alone.
#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <gtest/gtest.h>

#include <cerrno>
#include <string_view>

#include "MainformStart.h"
#include "ModalScript.h"
#include "ScriptedDialogs.h"
#include "TestEnv.h"
#include "WindowDriver.h"
#include "core/AtomicFile.h"
#include "core/Folders.h"
#include "core/LastSeen.h"
#include "categories/IconPack.h"
#include "core/LedgerLocation.h"
#include "planning/FixedCost.h"
#include "ui/main/DayPageModel.h"
#include "ui/main/DayPageView.h"
#include "ui/main/Ledger.h"
#include "ui/main/Tmainform.h"
#include "ui/planning/Tfixedpostform.h"
#include "ui/sync/Tlocationform.h"
#include "ui/sync/Tmergeform.h"

namespace fs = std::filesystem;

namespace {

const std::string kCopyName = "202405.sync-conflict-20240531-101010-ABCDEFG.csv";
const std::string kLunch = "20240531,食費,昼食,800,\r\n";
const std::string kLunch900 = "20240531,食費,昼食,900,\r\n";
const std::string kSoap = "20240531,日用品,洗剤,398,\r\n";
const std::string kBus = "20240531,交通費,バス,200,\r\n";
const std::string kOtherDay = "20240510,食費,夕食,1200,\r\n";
constexpr long long kYen = 10000;  // a stored amount's unit in yen

class SyncUiTest : public ::testing::Test {
protected:
    SyncUiTest() { fs::create_directories(env.dataDir()); }
    void TearDown() override {
        form.reset();
        ActiveFileSysCalls() = RealFileSysCalls();
    }

    Tmainform& Start() {
        form = StartMainform();
        return *form;
    }
    Ledger& ledger() { return form->ledger(); }
    fs::path Month() { return env.dataDir() / "202405.csv"; }
    fs::path Copy() { return env.dataDir() / kCopyName; }
    std::string MonthBytes() { return ReadFileBytes(Month()); }
    // What the other computer's save does to the file: a new file renamed over it.
    void OutsideWrite(const std::string& utf8) {
        WriteFileBytes(env.dataDir() / ".incoming", Sj(utf8));
        fs::rename(env.dataDir() / ".incoming", Month());
    }
    QString Cell(int row, int col) {
        DayPageModel* m = form->grid()->pageModel();
        return m->data(m->index(row, col), Qt::DisplayRole).toString();
    }
    // This computer's memory of December's file as two computers had it (base) and as this one last wrote it.
    void Remember(const std::string& base, const std::string& ownLast) {
        LastSeen seen(ResolveFolders("/nonexistent").local);
        ASSERT_FALSE(seen.NoteRead("202405.csv", Sj(base)));
        ASSERT_FALSE(seen.NoteWritten("202405.csv", Sj(ownLast)));
    }
    // The sync program kept the other computer's version under the name and set this one's aside.
    void Conflict(const std::string& file, const std::string& copy) {
        WriteFileBytes(Month(), Sj(file));
        WriteFileBytes(Copy(), Sj(copy));
    }

    FixedClock today{2024, 5, 31};
    TestUserEnv env;
    ScriptedDialogs dialogs;
    std::unique_ptr<Tmainform> form;
};

// The icon scratch files are this computer's own: they go to its scratch folder, never into the ledger folder
// a sync program carries.
TEST_F(SyncUiTest, IconScratchFilesStayOutOfTheLedgerFolder) {
    QImage icon(16, 16, QImage::Format_RGB32);
    icon.fill(qRgb(0, 0, 200));
    WriteFileBytes(env.userDir() / "pacs" / "blue.bmp", EncodeBmp(icon));
    WriteFileBytes(env.userDir() / "ini.ini", "[ExtImg]\r\nnum=1\r\n0=blue.bmp\r\n");
    Start();
    EXPECT_TRUE(fs::exists(ledger().folders().scratch / "~temp.tmp"));
    EXPECT_TRUE(fs::exists(ledger().folders().scratch / "~tempM.tmp"));
    EXPECT_FALSE(fs::exists(env.userDir() / "~temp.tmp"));
    EXPECT_FALSE(fs::exists(env.userDir() / "~tempM.tmp"));
}

// ---- a month file changed from outside ----

TEST_F(SyncUiTest, AnOutsideChangeReachesThePageTheTotalsAndTheMemoryOfTheFile) {
    WriteFileBytes(Month(), Sj(kOtherDay + kLunch));
    Start();
    form->LookAtSharedFiles();
    OutsideWrite(kOtherDay + kLunch + kSoap);

    const SharedFilesCheck check = ledger().CheckSharedFiles();
    EXPECT_EQ(check.changed, std::vector<std::string>{"data/202405.csv"});
    EXPECT_TRUE(check.pageReloaded);
    EXPECT_EQ(Cell(1, 1), QStringLiteral("洗剤"));
    // The watch's way: the page is shown anew and the cursor stays where the user left it.
    form->grid()->setCurrentIndex(form->grid()->pageModel()->index(0, 2));
    OutsideWrite(kOtherDay + kLunch);
    form->LookAtSharedFiles();
    EXPECT_EQ(form->grid()->currentIndex(), form->grid()->pageModel()->index(0, 2));
    OutsideWrite(kOtherDay + kLunch + kSoap);
    form->LookAtSharedFiles();
    EXPECT_EQ(ledger().DayTotal().total, -1198 * kYen);
    EXPECT_EQ(ledger().MonthTotal().total, -2398 * kYen);
    // Seen once: the next look finds nothing new, and a save of the untouched page writes nothing else.
    EXPECT_TRUE(ledger().CheckSharedFiles().changed.empty());
    ASSERT_FALSE(ledger().SavePage());
    EXPECT_EQ(MonthBytes(), Sj(kOtherDay + kLunch + kSoap));
    EXPECT_TRUE(dialogs.shown.empty());
}

// The watch on the folders finds a change with no call from the test: the folder's change or the look every
// second, whichever comes first.
TEST_F(SyncUiTest, TheWatchNoticesARenamedInFileByItself) {
    WriteFileBytes(Month(), Sj(kLunch));
    Start();
    form->LookAtSharedFiles();
    ledger().StartWatching();
    OutsideWrite(kLunch + kSoap);
    WaitUntil([&] { return Cell(1, 1) == QStringLiteral("洗剤"); });
    EXPECT_EQ(ledger().MonthTotal().total, -1198 * kYen);
}

// An unsaved edit keeps the page as the user has it; its save keeps the other computer's lines too, those of
// the shown day and those of other days.
TEST_F(SyncUiTest, AnUnsavedEditStaysAndItsSaveKeepsTheOtherComputersLines) {
    WriteFileBytes(Month(), Sj(kOtherDay));
    Start();
    form->LookAtSharedFiles();
    Pick(form->grid(), 0, 0, QStringLiteral("交通費"));
    Pick(form->grid(), 0, 1, QStringLiteral("バス"));
    TypeInto(form->grid(), 0, 2, QStringLiteral("200"));
    OutsideWrite(kOtherDay + kLunch + kSoap);

    const SharedFilesCheck check = ledger().CheckSharedFiles();
    EXPECT_FALSE(check.pageReloaded);
    EXPECT_EQ(Cell(0, 1), QStringLiteral("バス"));
    EXPECT_EQ(ledger().MonthTotal().total, -2398 * kYen);  // the totals follow the file meanwhile
    ASSERT_FALSE(ledger().SavePage());
    EXPECT_EQ(MonthBytes(), Sj(kOtherDay + kBus + kLunch + kSoap));
    EXPECT_EQ(Cell(2, 1), QStringLiteral("洗剤"));  // the page shows what its day now holds
    EXPECT_TRUE(dialogs.shown.empty());
}

// The user changed a line the other computer changed too: the merge window asks, and the choice is stored.
TEST_F(SyncUiTest, AnEditOverALineChangedOutsideIsSettledInTheMergeWindow) {
    WriteFileBytes(Month(), Sj(kLunch));
    Start();
    form->LookAtSharedFiles();
    TypeInto(form->grid(), 0, 2, QStringLiteral("900"));
    OutsideWrite("20240531,食費,昼食,850,\r\n");
    ModalScript script = WhenModal<Tmergeform>([](Tmergeform& w) {
        EXPECT_EQ(w.oursTable()->rowCount(), 1);
        EXPECT_EQ(w.theirsTable()->rowCount(), 1);
        EXPECT_EQ(Focused(), w.oursTable());
        Tab();
        Space();  // the other computer's 850 goes
        Enter();
    });
    ASSERT_FALSE(ledger().SavePage());
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(MonthBytes(), Sj(kLunch900));
}

// A step on the shown day, then the other computer's line on it, taken in by the page: undoing the step would
// drop that line, so it is refused as for any outside change, and the file keeps both computers' lines.
TEST_F(SyncUiTest, AnUndoOverADayTheOtherComputerChangedIsRefused) {
    WriteFileBytes(Month(), Sj(kLunch));
    Start();
    form->LookAtSharedFiles();
    TypeInto(form->grid(), 0, 2, QStringLiteral("900"));
    ASSERT_FALSE(ledger().SavePage());
    OutsideWrite(kLunch900 + kSoap);
    ASSERT_TRUE(ledger().CheckSharedFiles().pageReloaded);

    Press(form.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(MonthBytes(), Sj(kLunch900 + kSoap));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_TRUE(dialogs.shown[0].text.contains(QStringLiteral("元に戻せません")));
    EXPECT_EQ(Cell(1, 1), QStringLiteral("洗剤"));
}

// ---- conflict copies ----

// At start-up with no memory of the file (a ledger just switched to, say): the lines of both sides, once.
TEST_F(SyncUiTest, ACleanConflictCopyIsMergedAtStartUpWithNoQuestion) {
    Conflict(kOtherDay + kLunch + kSoap, kLunch + kBus);
    Start();
    form->LookAtSharedFiles();
    EXPECT_EQ(MonthBytes(), Sj(kOtherDay + kLunch + kSoap + kBus));
    EXPECT_FALSE(fs::exists(Copy()));
    EXPECT_EQ(Cell(2, 1), QStringLiteral("バス"));
    EXPECT_EQ(ledger().MonthTotal().total, -2598 * kYen);
    EXPECT_TRUE(dialogs.shown.empty());
}

// This computer changed 昼食 to 900 while the other kept 800 and added 洗剤: a change beside a removal, so
// the user chooses, with the keyboard alone (Space takes a line out, Enter decides).
TEST_F(SyncUiTest, AConflictingDayIsSettledInTheMergeWindowWithTheKeyboard) {
    Remember(kLunch, kLunch900);
    Conflict(kLunch + kSoap, kLunch900);
    Start();
    ModalScript script = WhenModal<Tmergeform>([](Tmergeform& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("記入の統合"));
        EXPECT_TRUE(w.heading()->text().startsWith(QStringLiteral("2024/05/31")));
        EXPECT_EQ(w.oursTable()->accessibleName(), QStringLiteral("ほかのコンピューターの記入"));
        EXPECT_EQ(w.theirsTable()->accessibleName(), QStringLiteral("このコンピューターの記入"));
        ASSERT_EQ(w.oursTable()->rowCount(), 2);
        EXPECT_EQ(w.oursTable()->item(0, 3)->text(), QStringLiteral("800"));
        EXPECT_EQ(Focused(), w.oursTable());
        Space();  // 800 goes
        Press(Qt::Key_Down);
        Space();
        Space();  // 洗剤 taken out and back in
        Tab();
        EXPECT_EQ(Focused(), w.theirsTable());
        Enter();
    });
    form->LookAtSharedFiles();
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(MonthBytes(), Sj(kSoap + kLunch900));
    EXPECT_FALSE(fs::exists(Copy()));
    EXPECT_EQ(Cell(1, 2), QStringLiteral("900"));
    EXPECT_TRUE(dialogs.shown.empty());
}

// Both computers posted the rent due while they were apart: the merge keeps it once, and the fixed costs
// asked about after the merge find it posted, so nothing is offered again.
TEST_F(SyncUiTest, ARentPostedOnBothComputersIsKeptOnceAndNotOfferedAgain) {
    const std::string rent = "20240531,住居費,家賃,80000,\r\n";
    FixedCost c;
    c.category = Sj("住居費");
    c.description = Sj("家賃");
    c.amount = "80000";
    c.day = 31;
    c.startYear = 2024;
    c.startMonth = 5;
    ASSERT_FALSE(WriteFixedCosts(FixedCostFilePath(env.userDir()), {c}));
    Conflict(kLunch + rent, rent + kSoap);
    Start();
    bool offered = false;
    ModalScript script = WhenModal<Tfixedpostform>([&](Tfixedpostform&) {
        offered = true;
        Escape();
    });
    form->LookAtSharedFiles();
    form->FixedCostCheck();
    EXPECT_EQ(MonthBytes(), Sj(kLunch + rent + kSoap));
    EXPECT_FALSE(fs::exists(Copy()));
    EXPECT_FALSE(offered);
}

// Put off (Esc), the copy stays and the file is as it was; the same run does not ask again, the next start
// does, and a choice then merges it.
TEST_F(SyncUiTest, APutOffMergeKeepsTheCopyAndAsksAgainAtTheNextStart) {
    Remember(kLunch, kLunch900);
    Conflict(kLunch + kSoap, kLunch900);
    Start();
    {
        ModalScript script = WhenModal<Tmergeform>([](Tmergeform&) { Escape(); });
        form->LookAtSharedFiles();
        EXPECT_TRUE(script.Done());
    }
    EXPECT_EQ(MonthBytes(), Sj(kLunch + kSoap));
    EXPECT_EQ(ReadFileBytes(Copy()), Sj(kLunch900));
    EXPECT_EQ(ledger().CheckSharedFiles().putOff, 0);

    form.reset();
    Start();
    ModalScript script = WhenModal<Tmergeform>([](Tmergeform&) { Enter(); });  // every line kept
    form->LookAtSharedFiles();
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(MonthBytes(), Sj(kLunch + kSoap + kLunch900));
    EXPECT_FALSE(fs::exists(Copy()));
}

// A merge whose write fails leaves the file and the copy as they were, and the user is told which file and
// why; the next look tries again.
TEST_F(SyncUiTest, AFailedWriteOfTheMergeKeepsTheCopyAndNamesTheFile) {
    Conflict(kLunch + kSoap, kLunch + kBus);
    Start();
    ActiveFileSysCalls().rename = [](const char* from, const char* to) {
        if (std::string_view(to).ends_with("/data/202405.csv")) {
            errno = ENOSPC;
            return -1;
        }
        return RealFileSysCalls().rename(from, to);
    };
    form->LookAtSharedFiles();
    EXPECT_EQ(MonthBytes(), Sj(kLunch + kSoap));
    EXPECT_EQ(ReadFileBytes(Copy()), Sj(kLunch + kBus));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_TRUE(dialogs.shown[0].text.contains(QString::fromStdString(Month().string())));

    // The next look, with the disk taking writes again, merges it.
    ActiveFileSysCalls() = RealFileSysCalls();
    EXPECT_EQ(ledger().CheckSharedFiles().merged, 1);
    EXPECT_EQ(MonthBytes(), Sj(kLunch + kSoap + kBus));
    EXPECT_FALSE(fs::exists(Copy()));
}

// ---- the data-location window ----

class DataLocationTest : public SyncUiTest {
protected:
    // A move or switch ends the program as a restore does (QCoreApplication::exit with no loop running,
    // which makes every later event loop return at once): the application's loop is run once to clear it
    // for the next test.
    void TearDown() override {
        SyncUiTest::TearDown();
        QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
    }
    // Opens the window from the main menu; the step runs on it.
    bool Open(std::function<void(Tlocationform&)> step) {
        ModalScript script = WhenModal<Tlocationform>(std::move(step));
        QAction* item = MenuItem(form->mainMenu(), QStringLiteral("データの場所"));
        EXPECT_NE(item, nullptr);
        if (item) item->trigger();
        return script.Done();
    }
    // Every file under root, by path inside it.
    static std::map<std::string, std::string> Tree(const fs::path& root) {
        std::map<std::string, std::string> out;
        for (const auto& e : fs::recursive_directory_iterator(root))
            if (e.is_regular_file()) out[fs::relative(e.path(), root).string()] = ReadFileBytes(e.path());
        return out;
    }
};

TEST_F(DataLocationTest, TheWindowShowsThePlaceAndIsUsedWithTheKeyboardAlone) {
    Start();
    EXPECT_TRUE(Open([&](Tlocationform& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("データの場所"));
        EXPECT_EQ(w.TitleLabel()->text(), QStringLiteral("データの場所"));
        EXPECT_EQ(w.folderField()->text(), QString::fromStdString(env.userDir().string()));
        EXPECT_EQ(Focused(), w.moveButton());
        Tab();
        EXPECT_EQ(Focused(), w.switchButton());
        Tab();
        EXPECT_EQ(Focused(), w.closeButton());
        BackTab(2);
        EXPECT_EQ(Focused(), w.moveButton());
        Escape();
        EXPECT_FALSE(w.isVisible());
    }));
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_FALSE(ReadLedgerLocation().folder);
}

// Moving copies every file, leaves the old place as it was, keeps the choice on this computer and ends the
// program; a folder that already holds a ledger is offered as a switch instead, never mixed with this one.
TEST_F(DataLocationTest, MovingCopiesEveryFileKeepsTheOldPlaceAndTheChoice) {
    WriteFileBytes(Month(), Sj(kLunch));
    Start();
    const fs::path target = env.root() / "synced";
    fs::create_directories(target);
    dialogs.AnswerPath(QString::fromStdString(target.string()));
    dialogs.Answer(QMessageBox::Ok);
    EXPECT_TRUE(Open([](Tlocationform&) { Enter(); }));

    // What the move saved first is in both places, byte for byte.
    const auto moved = Tree(target);
    EXPECT_EQ(moved, Tree(env.userDir()));
    EXPECT_EQ(moved.at("data/202405.csv"), Sj(kLunch));
    EXPECT_TRUE(moved.count("setting.dat") && moved.count("ini.ini"));
    EXPECT_EQ(ReadLedgerLocation().folder, target);
    ASSERT_FALSE(dialogs.shown.empty());
    EXPECT_TRUE(dialogs.shown.back().text.contains(QStringLiteral("再起動")));
    EXPECT_TRUE(form->isHidden());
}

TEST_F(DataLocationTest, SwitchingNeedsAFolderHoldingALedger) {
    const fs::path other = env.root() / "other";
    const fs::path empty = env.root() / "empty";
    fs::create_directories(other / "data");
    fs::create_directories(empty);
    fs::copy_file(env.userDir() / "setting.dat", other / "setting.dat");
    Start();
    // A folder with no ledger is refused and nothing is kept.
    dialogs.AnswerPath(QString::fromStdString(empty.string()));
    EXPECT_TRUE(Open([](Tlocationform&) {
        Tab();
        Enter();
    }));
    EXPECT_FALSE(ReadLedgerLocation().folder);
    EXPECT_FALSE(form->isHidden());

    // Moving into the other computer's ledger becomes a switch to it.
    dialogs.AnswerPath(QString::fromStdString(other.string()));
    dialogs.Answer(QMessageBox::Yes);
    dialogs.Answer(QMessageBox::Ok);
    EXPECT_TRUE(Open([](Tlocationform&) { Enter(); }));
    EXPECT_EQ(ReadLedgerLocation().folder, other);
    EXPECT_FALSE(fs::exists(other / "data" / "202405.csv"));
    EXPECT_TRUE(form->isHidden());
}

}  // namespace
