// Merging a sync program's conflict copy into its file: which computer merges it, what is stored, and that
// the copy goes only once its lines are safely in the file.
#include <gtest/gtest.h>

#include "FaultInjection.h"
#include "core/AtomicFile.h"
#include "core/ConflictMerging.h"
#include "core/DayPage.h"
#include "core/FileStamp.h"
#include "core/IniFile.h"
#include "core/MonthFile.h"
#include "core/SharedFiles.h"
#include "support/TestEnv.h"

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

const std::string kCopyName = "202412.sync-conflict-20241213-101010-ABCDEFG.csv";

// Two computers' versions of December made apart from the one both had.
const std::string kBase = "20241201,食費,昼食,800,\r\n20241205,交通費,バス,200,\r\n";
const std::string kOurs = kBase + "20241202,食費,夕食,1200,\r\n";     // this computer added the 2nd
const std::string kTheirs = kBase + "20241203,日用品,洗剤,398,\r\n";  // the other added the 3rd

class ConflictMergingTest : public ::testing::Test {
protected:
    ConflictMergingTest() : seen(env.root() / "local") { fs::create_directories(env.dataDir()); }

    ConflictCopy Copy(const std::string& name = kCopyName) {
        return {env.dataDir() / name, env.dataDir() / "202412.csv"};
    }
    // The sync program's doing: the other computer's version under the name, ours set aside as the copy.
    void Conflict(const std::string& file, const std::string& copy) {
        WriteFileBytes(env.dataDir() / "202412.csv", Sj(file));
        WriteFileBytes(env.dataDir() / kCopyName, Sj(copy));
    }
    std::string File() { return ReadFileBytes(env.dataDir() / "202412.csv"); }
    bool CopyThere() { return fs::exists(env.dataDir() / kCopyName); }

    TestUserEnv env;
    LastSeen seen;
};

TEST_F(ConflictMergingTest, TheComputerWhoseVersionWasSetAsideMergesItTheOtherLeavesIt) {
    Conflict(kTheirs, kOurs);
    ASSERT_FALSE(seen.NoteRead("202412.csv", Sj(kBase)));
    ASSERT_FALSE(seen.NoteWritten("202412.csv", Sj(kOurs)));

    // The other computer: its own version holds the name, and the copy is none of its.
    LastSeen other(env.root() / "other");
    ASSERT_FALSE(other.NoteRead("202412.csv", Sj(kBase)));
    ASSERT_FALSE(other.NoteWritten("202412.csv", Sj(kTheirs)));
    EXPECT_EQ(PlanCopyMerge(Copy(), other).step, CopyPlan::Step::Leave);

    CopyPlan plan = PlanCopyMerge(Copy(), seen);
    ASSERT_EQ(plan.step, CopyPlan::Step::Store);
    EXPECT_TRUE(plan.ownCopy);
    EXPECT_EQ(plan.merged, Sj(kTheirs + "20241202,食費,夕食,1200,\r\n"));
    const CopyStore r = StoreCopyMerge(plan, plan.merged, seen);
    EXPECT_TRUE(r.stored);
    EXPECT_FALSE(r.error);
    EXPECT_EQ(File(), plan.merged);
    EXPECT_FALSE(CopyThere());
    EXPECT_FALSE(seen.Claimed(kCopyName));
}

TEST_F(ConflictMergingTest, WhoTakesACopyOn) {
    struct Case {
        const char* what;
        bool noteLast;     // this computer remembers the file at all
        std::string last;  // and as what
        bool claimedBefore;
        CopyPlan::Step expected;
    };
    const Case cases[] = {
        {"the copy is this computer's last version", true, kOurs, false, CopyPlan::Step::Store},
        {"the name holds this computer's last version", true, kTheirs, false, CopyPlan::Step::Leave},
        {"this computer wrote again since, having taken it on", true, kTheirs + "x\r\n", true,
         CopyPlan::Step::Store},
        {"this computer knows nothing of the file", false, "", false, CopyPlan::Step::Store},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir local;
        LastSeen memory(local.path());
        Conflict(kTheirs, kOurs);
        if (c.noteLast) {
            ASSERT_FALSE(memory.NoteWritten("202412.csv", Sj(c.last)));
        }
        if (c.claimedBefore) {
            ASSERT_FALSE(memory.Claim(kCopyName));
        }
        const CopyPlan plan = PlanCopyMerge(Copy(), memory);
        EXPECT_EQ(plan.step, c.expected);
        // Once taken on, it stays this computer's whatever is written meanwhile.
        EXPECT_EQ(memory.Claimed(kCopyName), c.expected != CopyPlan::Step::Leave);
    }
}

TEST_F(ConflictMergingTest, ACopyTheFileAlreadyHoldsIsRemovedByWhoeverSeesItFirst) {
    // The other computer merged it and its merge arrived before the copy's removal; or both posted the same.
    Conflict(kOurs + "20241203,日用品,洗剤,398,\r\n", kOurs);
    LastSeen stranger(env.root() / "stranger");
    ASSERT_FALSE(stranger.NoteWritten("202412.csv", Sj(kBase)));  // neither side's version
    const CopyPlan plan = PlanCopyMerge(Copy(), stranger);
    ASSERT_EQ(plan.step, CopyPlan::Step::Remove);
    const std::string before = File();
    EXPECT_TRUE(StoreCopyMerge(plan, plan.merged, stranger).stored);
    EXPECT_EQ(File(), before);
    EXPECT_FALSE(CopyThere());
}

TEST_F(ConflictMergingTest, AConflictingDayIsAskedAndSettledByTheChoices) {
    // This computer changed the bus fare while the other added a line on the same day.
    const std::string ours = "20241201,食費,昼食,800,\r\n20241205,交通費,バス,220,\r\n";
    const std::string theirs = kBase + "20241205,交通費,電車,300,\r\n";
    Conflict(theirs, ours);
    ASSERT_FALSE(seen.NoteRead("202412.csv", Sj(kBase)));
    ASSERT_FALSE(seen.NoteWritten("202412.csv", Sj(ours)));
    CopyPlan plan = PlanCopyMerge(Copy(), seen);
    ASSERT_EQ(plan.step, CopyPlan::Step::Ask);
    ASSERT_EQ(plan.conflicts.size(), 1u);
    EXPECT_EQ(plan.conflicts[0].day, "20241205");
    // ours is the file (the other computer's), theirs the copy (this computer's).
    EXPECT_EQ(plan.conflicts[0].ours.size(), 2u);
    EXPECT_EQ(plan.conflicts[0].theirs.size(), 1u);
    // Keep the new fare and the train, drop the old fare.
    const std::string settled = SettledBytes(plan, {DayChoice{{false, true}, {true}}});
    EXPECT_EQ(settled, Sj("20241201,食費,昼食,800,\r\n20241205,交通費,電車,300,\r\n"
                          "20241205,交通費,バス,220,\r\n"));
    EXPECT_TRUE(StoreCopyMerge(plan, settled, seen).stored);
    EXPECT_EQ(File(), settled);
    EXPECT_FALSE(CopyThere());
}

TEST_F(ConflictMergingTest, TheCopyStaysWhenTheMergedFileCannotBeWrittenOrTheFilesMovedOn) {
    Conflict(kTheirs, kOurs);
    ASSERT_FALSE(seen.NoteWritten("202412.csv", Sj(kOurs)));
    CopyPlan plan = PlanCopyMerge(Copy(), seen);
    ASSERT_EQ(plan.step, CopyPlan::Step::Store);
    {
        FaultInjector faults;
        faults.Arm({SysCall::Rename, 1, false, ENOSPC});
        const CopyStore r = StoreCopyMerge(plan, plan.merged, seen);
        EXPECT_FALSE(r.stored);
        ASSERT_TRUE(r.error);
        EXPECT_EQ(r.error->path, (env.dataDir() / "202412.csv").string());
    }
    EXPECT_EQ(File(), Sj(kTheirs));
    EXPECT_TRUE(CopyThere());
    EXPECT_TRUE(seen.Claimed(kCopyName));  // still this computer's, asked about again

    // The sync program brought another version meanwhile: nothing is stored from the stale plan.
    WriteFileBytes(env.dataDir() / "202412.csv", Sj(kTheirs + "20241206,食費,朝食,300,\r\n"));
    const CopyStore r = StoreCopyMerge(plan, plan.merged, seen);
    EXPECT_TRUE(r.changedMeanwhile);
    EXPECT_FALSE(r.stored);
    EXPECT_TRUE(CopyThere());
    plan = PlanCopyMerge(Copy(), seen);
    ASSERT_EQ(plan.step, CopyPlan::Step::Store);
    EXPECT_NE(plan.merged.find(Sj("朝食")), std::string::npos);
    EXPECT_NE(plan.merged.find(Sj("夕食")), std::string::npos);
}

TEST_F(ConflictMergingTest, FilesWithoutDaysTakeTheOneSideThatChangedElseAskForTheirLines) {
    const fs::path user = env.userDir();
    const std::string base = "食費,30000\r\n交通費,8000\r\n";
    const ConflictCopy copy{user / "budget.sync-conflict-20241213-101010-ABCDEFG.csv", user / "budget.csv"};
    struct Case {
        const char* what;
        std::string file, copy;
        CopyPlan::Step expected;
        std::string merged;
    };
    const Case cases[] = {
        {"only the copy's side changed", base, "食費,35000\r\n交通費,8000\r\n", CopyPlan::Step::Store,
         "食費,35000\r\n交通費,8000\r\n"},
        {"only the file's side changed", "食費,30000\r\n交通費,9000\r\n", base, CopyPlan::Step::Remove,
         "食費,30000\r\n交通費,9000\r\n"},
        {"both changed", "食費,30000\r\n交通費,9000\r\n", "食費,35000\r\n交通費,8000\r\n",
         CopyPlan::Step::Ask, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir local;
        LastSeen memory(local.path());
        ASSERT_FALSE(memory.NoteRead("budget.csv", Sj(base)));
        ASSERT_FALSE(memory.NoteWritten("budget.csv", Sj(c.copy)));
        WriteFileBytes(copy.original, Sj(c.file));
        WriteFileBytes(copy.copy, Sj(c.copy));
        const CopyPlan plan = PlanCopyMerge(copy, memory);
        EXPECT_EQ(plan.step, c.expected);
        if (c.expected != CopyPlan::Step::Ask) {
            EXPECT_EQ(plan.merged, Sj(c.merged));
            continue;
        }
        // The whole file's lines, side by side; the user keeps one budget of each.
        ASSERT_EQ(plan.conflicts.size(), 1u);
        EXPECT_EQ(plan.conflicts[0].day, "");
        EXPECT_EQ(SettledBytes(plan, {DayChoice{{true, false}, {false, true}}}),
                  Sj("食費,30000\r\n交通費,8000\r\n"));
    }
}

TEST(MergeShownDayTest, AStoredLineInAnotherFormIsNoChange) {
    const Date day = MakeDate(2024, 12, 5);
    // Stored by hand or by an older program: quotes a save would not write.
    const std::string loaded = "\"20241205\",\"食費\",\"昼食\",\"800\",\"\"\r\n20241206,食費,夕食,900,\r\n";
    const DayPage base = DayPageFromMonthBytes(Sj(loaded), day);
    DayPage page = base;
    page.AppendRow();
    page.SetCell(1, 0, Sj("交通費"));
    page.SetCell(1, 2, "200");
    // Meanwhile the other computer added its own line to the same day.
    const std::string now = Sj(loaded + "20241205,日用品,洗剤,398,\r\n");
    const PageMerge m = MergeShownDay(now, day, base, page);
    ASSERT_FALSE(m.conflict);
    EXPECT_EQ(JoinLines(m.fileLines),
              Sj("20241206,食費,夕食,900,\r\n20241205,食費,昼食,800,\r\n20241205,交通費,,200,\r\n"
                 "20241205,日用品,洗剤,398,\r\n"));
}

TEST(SharedFilesTest, StampsOfSharedFilesAndCopiesOnlyAndWhatChanged) {
    TestUserEnv env;
    WriteFileBytes(env.dataDir() / "202412.csv", "a\r\n");
    WriteFileBytes(env.dataDir() / "notes.csv", "mine\r\n");  // a stray file: never a shared one
    WriteFileBytes(env.userDir() / "budget.csv", "b\r\n");
    const SharedFiles before = ScanSharedFiles(env.userDir(), env.dataDir());
    EXPECT_EQ(before.stamps.count("data/notes.csv"), 0u);
    EXPECT_EQ(before.stamps.count("setting.dat"), 1u);

    ASSERT_FALSE(WriteFileAtomic(env.dataDir() / "202412.csv", "a\r\nb\r\n"));
    WriteFileBytes(env.dataDir() / kCopyName, "a\r\nc\r\n");
    fs::remove(env.userDir() / "budget.csv");
    WriteFileBytes(env.dataDir() / "notes.csv", "changed\r\n");
    const SharedFiles now = ScanSharedFiles(env.userDir(), env.dataDir());
    EXPECT_EQ(ChangedFiles(before, now),
              (std::vector<std::string>{"budget.csv", "data/202412.csv", "data/" + kCopyName}));
    ASSERT_EQ(now.copies.size(), 1u);
    EXPECT_EQ(now.copies[0].original, env.dataDir() / "202412.csv");
}

TEST(WriteObserverTest, EveryWriteIsHeardWithItsBytesAndCounted) {
    TempDir dir;
    std::vector<std::pair<fs::path, std::string>> heard;
    int key = 0;
    AddWriteObserver(&key, [&](const fs::path& p, std::string_view b) { heard.emplace_back(p, b); });
    const WriteActivity before = CurrentWriteActivity();
    ASSERT_FALSE(WriteFileAtomic(dir.path() / "a.csv", "one"));
    {
        FaultInjector faults;
        faults.Arm({SysCall::Rename, 1, false, ENOSPC});
        EXPECT_TRUE(WriteFileAtomic(dir.path() / "a.csv", "two"));  // not written: not heard
    }
    RemoveWriteObserver(&key);
    ASSERT_FALSE(WriteFileAtomic(dir.path() / "a.csv", "three"));
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].first, dir.path() / "a.csv");
    EXPECT_EQ(heard[0].second, "one");
    const WriteActivity after = CurrentWriteActivity();
    EXPECT_EQ(after.inProgress, 0u);
    EXPECT_EQ(after.finished, before.finished + 3);
}

TEST(IniFileTest, AValueWrittenAsItStandsLeavesTheFileAlone) {
    TempDir dir;
    const fs::path path = dir.path() / "ini.ini";
    IniFile ini(path);
    ASSERT_FALSE(ini.WriteInteger("setting", "sime", 25));
    const auto stamp = ReadStamp(path);
    ASSERT_FALSE(ini.WriteInteger("setting", "sime", 25));
    EXPECT_EQ(ReadStamp(path), stamp);  // the same inode: no new file was renamed over it
    ASSERT_FALSE(ini.WriteInteger("setting", "sime", 20));
    EXPECT_NE(ReadStamp(path), stamp);
    EXPECT_EQ(ReadFileBytes(path), "[setting]\r\nsime=20\r\n");
}

}  // namespace
