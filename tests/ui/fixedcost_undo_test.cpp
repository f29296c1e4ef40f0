// Taking a fixed-cost posting back and making it again: the templates' bookkeeping moves with the entries, so
// undone dates are due again and a redo posts them once. Kills at every write of the posting, its undo and
// its redo leave each entry in the ledger at most once, none lost, and exactly once after the next start.
#include <QApplication>
#include <QPushButton>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <map>

#include "KillPoint.h"
#include "MainformStart.h"
#include "ModalScript.h"
#include "ScriptedDialogs.h"
#include "TestEnv.h"
#include "WindowDriver.h"
#include "core/CommaText.h"
#include "core/MonthFile.h"
#include "planning/FixedCost.h"
#include "planning/FixedCostPosting.h"
#include "ui/main/DayPageView.h"
#include "ui/main/Ledger.h"
#include "ui/main/Tmainform.h"
#include "ui/planning/PlanningCommands.h"
#include "ui/planning/Tfixedpostform.h"

namespace fs = std::filesystem;

namespace {

const Date kToday = MakeDate(2024, 5, 31);

// Rent on the 20th and the net on the last day, from March: six dates due by 31 May, the last on the shown
// day, over three month files.
std::vector<FixedCost> Templates() {
    FixedCost rent;
    rent.category = Sj("住居費");
    rent.description = Sj("家賃");
    rent.amount = "80000";
    rent.day = 20;
    rent.startYear = 2024;
    rent.startMonth = 3;
    FixedCost net = rent;
    net.category = Sj("通信費");
    net.description = Sj("ネット");
    net.amount = "5000";
    net.day = FixedCost::kLastDay;
    return {rent, net};
}

using Entry = std::pair<std::string, std::string>;  // description, yyyymmdd

// How many times each template's line stands in the month files, by date.
std::map<Entry, int> Posted(const fs::path& data) {
    std::map<Entry, int> out;
    std::error_code ec;
    for (const auto& f : fs::directory_iterator(data, ec)) {
        if (f.path().extension() != ".csv") continue;
        for (const std::string& line : SplitLines(ReadFileBytes(f.path()))) {
            const auto fields = SplitCommaText(line);
            if (fields.size() < 3) continue;
            for (const FixedCost& c : Templates())
                if (fields[2] == c.description) ++out[{c.description, fields[0]}];
        }
    }
    return out;
}

// Every date each template comes due on by today, once each.
std::map<Entry, int> EachOnce() {
    std::map<Entry, int> out;
    for (const FixedCost& c : Templates())
        for (Date d : DueDates(c, kToday)) out[{c.description, FormatYmd(d)}] = 1;
    return out;
}

// The dates the bookkeeping and the month files together still offer.
std::vector<Entry> Due(const fs::path& user) {
    const FixedCostRead read = ReadFixedCosts(FixedCostFilePath(user));
    std::vector<Entry> out;
    for (const DueEntry& e : FindDue(user / "data", read.list, kToday).entries)
        out.push_back({read.list[e.templateIndex].description, FormatYmd(e.date)});
    return out;
}

// Posts every due entry when the confirmation opens while the script lives; nothing due, it never opens.
[[nodiscard]] ModalScript PostAllWhenAsked() {
    return WhenModal<Tfixedpostform>([](Tfixedpostform& w) { w.postButton()->click(); });
}

class FixedCostUndoTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(WriteFixedCosts(FixedCostFilePath(env.userDir()), Templates()));
        fs::create_directories(env.dataDir());
        WriteFileBytes(env.dataDir() / "202405.csv", Sj("20240520,食費,昼食,700,\r\n"));
    }
    std::string Bookkeeping() { return ReadFileBytes(FixedCostFilePath(env.userDir())); }

    FixedClock today{2024, 5, 31};
    TestUserEnv env;
    ScriptedDialogs dialogs;
};

TEST_F(FixedCostUndoTest, UndoMakesTheDatesDueAgainAndRedoPostsThemOnce) {
    const std::string templates = Bookkeeping();
    std::unique_ptr<Tmainform> main = StartMainform();
    ASSERT_NE(main, nullptr);
    const ModalScript post = PostAllWhenAsked();
    main->FixedCostCheck();
    ASSERT_EQ(Posted(env.dataDir()), EachOnce());
    ASSERT_TRUE(Due(env.userDir()).empty());
    const std::string posted = Bookkeeping();
    ASSERT_NE(posted, templates);

    auto key = [&](Qt::Key k) {
        Activate(main.get());  // offscreen, nobody gives the activation back
        Press(main->grid(), k, Qt::ControlModifier);
    };
    key(Qt::Key_Z);
    EXPECT_TRUE(Posted(env.dataDir()).empty());
    EXPECT_EQ(Bookkeeping(), templates);
    EXPECT_EQ(Due(env.userDir()).size(), 6u);

    key(Qt::Key_Y);
    EXPECT_EQ(Posted(env.dataDir()), EachOnce());
    EXPECT_EQ(Bookkeeping(), posted);
    EXPECT_TRUE(Due(env.userDir()).empty());

    // Taken back once more and the program started again: the start asks for all six and posts each once.
    key(Qt::Key_Z);
    main.reset();
    main = StartMainform();
    ASSERT_NE(main, nullptr);
    const ModalScript again = PostAllWhenAsked();
    main->FixedCostCheck();
    EXPECT_EQ(Posted(env.dataDir()), EachOnce());
    EXPECT_TRUE(Due(env.userDir()).empty());
    EXPECT_TRUE(dialogs.shown.empty());
}

// The same with the ledger alone: commands need no main window.
TEST_F(FixedCostUndoTest, APostingThroughTheLedgerIsOneStep) {
    Ledger ledger(ResolveFolders("/nonexistent"));
    ASSERT_EQ(ledger.Open({}).stop, Ledger::Stop::None);
    ASSERT_FALSE(ledger.LoadPage());
    const ModalScript post = PostAllWhenAsked();
    RunFixedCostCheck(ledger, nullptr);
    EXPECT_EQ(Posted(env.dataDir()), EachOnce());
    EXPECT_EQ(ledger.history().UndoText(), QStringLiteral("固定費の記帳"));
    EXPECT_EQ(ledger.page().RowCount(), 1);  // 31 May: the net, through the page
    EXPECT_EQ(ledger.page().Cell(0, 1), Sj("ネット"));

    EXPECT_TRUE(ledger.Undo().applied);
    EXPECT_EQ(Due(env.userDir()).size(), 6u);
    EXPECT_EQ(ledger.page().Cell(0, 1), "");
    EXPECT_TRUE(ledger.Redo().applied);
    EXPECT_EQ(Posted(env.dataDir()), EachOnce());
    EXPECT_TRUE(Due(env.userDir()).empty());
    EXPECT_TRUE(dialogs.shown.empty());
}

// ---- kills ----

TEST(FixedCostUndoKill, AKillAtAnyWriteOfThePostingItsUndoOrItsRedoLeavesEachEntryOnce) {
    FixedClock today{2024, 5, 31};
    TestUserEnv env(true, TempPlace::Memory);
    ScriptedDialogs dialogs;
    const auto layOut = [&] {
        fs::remove_all(env.dataDir());
        fs::remove_all(ResolveFolders("/nonexistent").local);  // this computer's memory of the files too
        fs::create_directories(env.dataDir());
        WriteFileBytes(env.dataDir() / "202405.csv", Sj("20240520,食費,昼食,700,\r\n"));
        ASSERT_FALSE(WriteFixedCosts(FixedCostFilePath(env.userDir()), Templates()));
    };
    const auto startLedger = [](Ledger& ledger) {
        return ledger.Open({}).stop == Ledger::Stop::None && !ledger.LoadPage();
    };
    // One run posts, takes the posting back and makes it again: a death at any of its writes leaves one of
    // the states a kill during a posting, an undo or a redo can leave.
    const SeamCalls calls = KillAtEveryPoint(
        layOut,
        [&] {
            Ledger ledger(ResolveFolders("/nonexistent"));
            if (!startLedger(ledger)) return false;
            const ModalScript post = PostAllWhenAsked();
            RunFixedCostCheck(ledger, nullptr);
            return ledger.history().CanUndo() && ledger.Undo().applied && ledger.Redo().applied;
        },
        [&](const KillPoint& at, const SeamCalls& run) {
            const std::string where = KillPointName(at, run);
            // No entry twice, and none lost: what is not in the month files is offered again.
            std::map<Entry, int> found = Posted(env.dataDir());
            for (const auto& [entry, n] : found) EXPECT_EQ(n, 1) << where;
            for (const Entry& e : Due(env.userDir())) ++found[e];
            EXPECT_EQ(found, EachOnce()) << where << ": the bookkeeping and the month files disagree";

            // The next start posts what is due.
            {
                Ledger ledger(ResolveFolders("/nonexistent"));
                ASSERT_TRUE(startLedger(ledger)) << where;
                const ModalScript post = PostAllWhenAsked();
                RunFixedCostCheck(ledger, nullptr);
            }
            EXPECT_EQ(Posted(env.dataDir()), EachOnce()) << where;
            EXPECT_TRUE(Due(env.userDir()).empty()) << where;
        },
        SysCall::Rename);
    // The posting writes four month files and the bookkeeping; the undo and the redo each write the
    // bookkeeping and three month files. Each write also keeps this computer's memory of the file.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), SysCall::Rename), 2 * 13);
    EXPECT_TRUE(dialogs.shown.empty());
}

}  // namespace
