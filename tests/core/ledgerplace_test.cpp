/*
 * Checks where a ledger lives and how it moves. The location file records the chosen folder for
 * this computer, and ResolveFolders turns it into Folders. FoldersAt derives this computer's own
 * local and scratch folders from a ledger path. LastSeen records versions of shared files,
 * CopyLedger copies a ledger to a new folder, and HoldsLedger decides whether a folder is a
 * ledger. TestUserEnv gives each check its own environment root. The copy checks compare snapshots
 * of whole trees, and sweep failures of every system call to show that a failed copy removes all
 * it created.
 */
#include <gtest/gtest.h>

#include "FaultInjection.h"
#include "core/Folders.h"
#include "core/LastSeen.h"
#include "core/LedgerLocation.h"
#include "core/LedgerMove.h"
#include "support/TestEnv.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

namespace fs = std::filesystem;

namespace {

// p counts as under root when the lexical relative path is non-empty and does not start by
// climbing out. p equal to root gives ".", which counts, as the bare-environment check below
// relies on.
bool Under(const fs::path& p, const fs::path& root) {
    const fs::path rel = p.lexically_relative(root);
    return !rel.empty() && *rel.begin() != "..";
}

// WriteLedgerLocation stores the folder normalised, with "." and the trailing separator gone, as
// one CRLF line. ResolveFolders puts data and pacs beneath it. With no file, a relative line, or
// an unreadable file, it falls back to env.userDir().
TEST(LedgerLocationTest, TheChosenFolderIsKeptPerComputerAndResolvedFrom) {
    TestUserEnv env(false);
    const fs::path config = env.root() / "config" / "QMW" / "mimosa_ledger2" / "location";
    EXPECT_EQ(LedgerLocationFile(), config);
    EXPECT_EQ(ResolveFolders("/opt/prog").user, env.userDir());  // nothing chosen: the default place

    const fs::path synced = env.root() / "Sync" / "household";
    ASSERT_FALSE(WriteLedgerLocation(env.root() / "Sync" / "." / "household" / ""));
    EXPECT_EQ(ReadFileBytes(config), synced.string() + "\r\n");
    MaybeError error;
    const Folders f = ResolveFolders("/opt/prog", &error);
    EXPECT_FALSE(error);
    EXPECT_EQ(f.user, synced);
    EXPECT_EQ(f.data, synced / "data");
    EXPECT_EQ(f.pacs, synced / "pacs");

    // A line that names no absolute folder is no choice.
    WriteFileBytes(config, "relative/place\r\n");
    EXPECT_EQ(ResolveFolders("/opt/prog").user, env.userDir());

    // A location file that cannot be read is told, and the default place is used meanwhile.
    fs::remove(config);
    // A directory in place of the location file makes the read fail, so the error names the config
    // path.
    fs::create_directories(config);
    EXPECT_EQ(ResolveFolders("/opt/prog", &error).user, env.userDir());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->path, config.string());
}

// local and scratch sit under the state and cache places, outside the ledger. They are keyed by
// the ledger's normalised path, so an x/.. spelling shares a's place while b gets its own.
TEST(LedgerLocationTest, WhatBelongsToThisComputerStaysOutOfTheLedgerFolder) {
    TestUserEnv env(false);
    const Folders a = FoldersAt(env.root() / "Sync" / "a"), b = FoldersAt(env.root() / "Sync" / "b");
    EXPECT_TRUE(Under(a.local, env.root() / "state" / "QMW" / "mimosa_ledger2")) << a.local;
    EXPECT_TRUE(Under(a.scratch, env.root() / "cache" / "QMW" / "mimosa_ledger2")) << a.scratch;
    EXPECT_FALSE(Under(a.local, a.user));
    EXPECT_FALSE(Under(a.scratch, a.user));
    // One ledger, one place, however its path is written; two ledgers, two places.
    EXPECT_EQ(FoldersAt(env.root() / "Sync" / "x" / ".." / "a").local, a.local);
    EXPECT_NE(a.local, b.local);
    EXPECT_NE(a.scratch, b.scratch);

    // With no variables and no home there is nowhere else: the ledger folder itself.
    for (const char* v : {"XDG_STATE_HOME", "XDG_CACHE_HOME", "HOME"}) unsetenv(v);
    const Folders bare = FoldersAt("/opt/prog");
    EXPECT_TRUE(Under(bare.local, "/opt/prog"));
    EXPECT_EQ(bare.scratch, fs::path("/opt/prog"));
}

// What this computer saw: its own writes, and the versions that came from the other computer.
TEST(LastSeenTest, ReadsThatDifferFromTheLastVersionBecomeTheAgreedOne) {
    // Last is the newest version read or written. Agreed is the last version read that differed
    // from Last at that moment, so a read of this computer's own save leaves Agreed alone.
    TestUserEnv env(false);
    const fs::path local = FoldersAt(env.userDir()).local;
    LastSeen seen(local);
    EXPECT_EQ(seen.Last("202412.csv").status, ReadStatus::Missing);
    EXPECT_EQ(seen.Agreed("202412.csv").status, ReadStatus::Missing);

    ASSERT_FALSE(seen.NoteRead("202412.csv", "v1\r\n"));     // first seen: as it came
    ASSERT_FALSE(seen.NoteWritten("202412.csv", "v2\r\n"));  // this computer's save
    ASSERT_FALSE(seen.NoteRead("202412.csv", "v2\r\n"));     // reading its own save back changes nothing
    EXPECT_EQ(seen.Last("202412.csv").bytes, "v2\r\n");
    EXPECT_EQ(seen.Agreed("202412.csv").bytes, "v1\r\n");

    ASSERT_FALSE(seen.NoteRead("202412.csv", "v3\r\n"));  // the other computer's change
    EXPECT_EQ(seen.Last("202412.csv").bytes, "v3\r\n");
    EXPECT_EQ(seen.Agreed("202412.csv").bytes, "v3\r\n");

    // NoteWritten keeps the bytes under local/last, using the file's own name.
    ASSERT_FALSE(seen.NoteWritten("fixedcost.csv", "f\r\n"));
    EXPECT_EQ(ReadFileBytes(local / "last" / "fixedcost.csv"), "f\r\n");
    // Only the shared files' names: nothing can be written outside the folder.
    EXPECT_TRUE(seen.NoteWritten("../x.csv", "x"));
    EXPECT_TRUE(seen.NoteRead("notes.csv", "x"));
    EXPECT_FALSE(fs::exists(local / "x.csv"));
}

// SetUp builds an old ledger with settings, month files, a conflict copy, an icon, an empty pacs
// subfolder and two further root files, then snapshots it so each check can prove the source is
// unchanged.
class LedgerCopyTest : public ::testing::Test {
protected:
    void SetUp() override {
        from = tmp.path() / "old";
        to = tmp.path() / "Sync" / "ledger";
        for (const auto& [name, bytes] : std::map<std::string, std::string>{
                 {"setting.dat", "20,2\r\n"},
                 {"ini.ini", "[setting]\r\nsime=0\r\n"},
                 {"fixedcost.csv", Sj("住居費,家賃,80000,,0,0,202404,,") + "\r\n"},
                 {"data/202411.csv", Sj("20241101,食費,昼食,800,") + "\r\n"},
                 {"data/202412.csv", ""},
                 {"data/202412.sync-conflict-20241213-101010-ABCDEFG.csv", "20241201,x,y,1,\r\n"},
                 {"pacs/cat.pac", std::string("BM\0\1", 4)},
             })
            WriteFileBytes(from / name, bytes);
        fs::create_directories(from / "pacs" / "sub");  // only the files of pacs/ are icons
        WriteFileBytes(from / "~searchindex.tmp", "scratch");
        WriteFileBytes(from / "jlpzreil86.lock", "");
        before = SnapshotTree(from);
    }

    TempDir tmp;
    fs::path from, to;
    std::map<std::string, std::string> before;
};

// Everything but the two extra root files is copied, including the conflict copy and the empty
// month. Progress starts at (0, total) and ends at (total, total), where total is the number of
// copied files.
TEST_F(LedgerCopyTest, EveryFileOfTheLedgerIsCopiedAndTheOldPlaceLeftAsItWas) {
    std::vector<std::pair<size_t, size_t>> progress;
    const LedgerCopyReport r =
        CopyLedger(from, to, [&](size_t n, size_t total) { progress.emplace_back(n, total); });
    ASSERT_EQ(r.status, LedgerCopyStatus::Copied);
    std::map<std::string, std::string> expected = before;
    expected.erase("~searchindex.tmp");
    expected.erase("jlpzreil86.lock");
    EXPECT_EQ(SnapshotTree(to), expected);
    EXPECT_EQ(SnapshotTree(from), before);
    EXPECT_TRUE(HoldsLedger(to));
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.front(), std::make_pair(size_t{0}, expected.size()));
    EXPECT_EQ(progress.back(), std::make_pair(expected.size(), expected.size()));
}

// A copy onto the same folder is refused, even when spelled with '.'. A target already holding a
// ledger file is refused, its clashing paths are listed, and it is left untouched.
TEST_F(LedgerCopyTest, NeverOverAnotherLedgerNorOntoItself) {
    EXPECT_EQ(CopyLedger(from, from).status, LedgerCopyStatus::SameFolder);
    EXPECT_EQ(CopyLedger(from, tmp.path() / "." / "old").status, LedgerCopyStatus::SameFolder);

    WriteFileBytes(to / "data" / "202411.csv", "the other computer's month\r\n");
    const LedgerCopyReport r = CopyLedger(from, to);
    EXPECT_EQ(r.status, LedgerCopyStatus::TargetHoldsFiles);
    EXPECT_EQ(r.clashes, std::vector<fs::path>{to / "data" / "202411.csv"});
    EXPECT_EQ(SnapshotTree(to),
              (std::map<std::string, std::string>{{"data/202411.csv", "the other computer's month\r\n"}}));

    // Another folder's files are no clash; a ledger already there is.
    fs::remove_all(to);
    WriteFileBytes(to / "notes.txt", "mine");
    EXPECT_EQ(CopyLedger(from, to).status, LedgerCopyStatus::Copied);
    EXPECT_EQ(ReadFileBytes(to / "notes.txt"), "mine");
    // The old place holds a ledger, so copying the new one back onto it is a clash.
    EXPECT_EQ(CopyLedger(tmp.path() / "Sync" / "ledger", from).status, LedgerCopyStatus::TargetHoldsFiles);
}

TEST_F(LedgerCopyTest, AFailedOrChangedCopyLeavesNothingAtTheTarget) {
    // A small ledger keeps the sweep over every failing call short.
    for (const char* name : {"ini.ini", "fixedcost.csv", "data/202412.csv",
                             "data/202412.sync-conflict-20241213-101010-ABCDEFG.csv"})
        fs::remove(from / name);
    before = SnapshotTree(from);
    std::array<int, kSysCallKinds> counts{};
    {
        // A first run with a counting injector records how many calls of each kind a successful
        // copy makes. AllFaultPoints then yields one point for each call that can be failed.
        FaultInjector counting;
        ASSERT_EQ(CopyLedger(from, to).status, LedgerCopyStatus::Copied);
        counts = counting.Counts();
    }
    for (const FaultPoint& p : AllFaultPoints(counts)) {
        SCOPED_TRACE(p.Name());
        // Each point starts with no Sync folder, so the check below proves this run removed even
        // the parent folders it created.
        fs::remove_all(tmp.path() / "Sync");
        FaultInjector faults;
        faults.Arm(p);
        const LedgerCopyReport r = CopyLedger(from, to);
        ASSERT_TRUE(faults.Fired());
        EXPECT_EQ(r.status, LedgerCopyStatus::Failed);
        EXPECT_FALSE(r.failures.empty());
        EXPECT_EQ(SnapshotTree(from), before);
        EXPECT_FALSE(fs::exists(tmp.path() / "Sync"));
    }

    // A month file the sync program changes while the ledger is copied is not left behind in its old form.
    fs::remove_all(tmp.path() / "Sync");
    // The callback fires once every file is copied, so the change lands after 202411.csv was read.
    // The copy must then fail, report that one target path, and remove the whole target.
    const LedgerCopyReport r = CopyLedger(from, to, [&](size_t n, size_t total) {
        if (n == total) WriteFileBytes(from / "data" / "202411.csv", "changed meanwhile\r\n");
    });
    EXPECT_EQ(r.status, LedgerCopyStatus::Failed);
    ASSERT_EQ(r.failures.size(), 1u);
    EXPECT_EQ(r.failures[0].path, (to / "data" / "202411.csv").string());
    EXPECT_FALSE(fs::exists(tmp.path() / "Sync"));
}

// A ledger needs setting.dat as a regular file and data as a directory; a directory named
// setting.dat does not count.
TEST(HoldsLedgerTest, SettingDatAFileAndDataAFolder) {
    TempDir tmp;
    EXPECT_FALSE(HoldsLedger(tmp.path()));
    fs::create_directories(tmp.path() / "data");
    EXPECT_FALSE(HoldsLedger(tmp.path()));
    fs::create_directories(tmp.path() / "setting.dat");
    EXPECT_FALSE(HoldsLedger(tmp.path()));
    fs::remove(tmp.path() / "setting.dat");
    WriteFileBytes(tmp.path() / "setting.dat", "20,2\r\n");
    EXPECT_TRUE(HoldsLedger(tmp.path()));
}

}  // namespace
