// A child process makes a backup or restores one and dies at a chosen moment: just before or just after each
// system call of its writes and renames, and at random moments by SIGKILL. After every death the next start's
// recovery must leave either the whole data from before or the whole backup, and a backup folder is either
// complete or absent.

#include <map>
#include <random>
#include <string>

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/StaleTempFiles.h"
#include "support/KillPoint.h"
#include "support/TestEnv.h"
#include "tools/Backup.h"

namespace fs = std::filesystem;

namespace {

using Tree = std::map<std::string, std::string>;  // relative path -> bytes; folders end in '/'

Tree Snapshot(const fs::path& root) {
    Tree t;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string rel = fs::relative(it->path(), root).string();
        if (it->is_symlink())
            t[rel + "@"] = "";
        else if (it->is_directory())
            t[rel + "/"] = "";
        else
            t[rel] = ReadFileBytes(it->path());
    }
    return t;
}

void LayOut(const fs::path& dir, const std::string& tag, std::initializer_list<const char*> months) {
    for (const char* m : months)
        WriteFileBytes(dir / "data" / (std::string(m) + ".csv"), std::string(m) + "01,a,," + tag + ",\r\n");
    WriteFileBytes(dir / "ini.ini", "[setting]\r\nsime=" + tag + "\r\n");
    WriteFileBytes(dir / "setting.dat", "setting " + tag + "\r\n");
    WriteFileBytes(dir / "budget.csv", "budget " + tag + "\r\n");
}

class KillDuringRestore : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void Reset() {
        fs::remove_all(tmp_.path());
        fs::create_directories(tmp_.path());
        LayOut(user(), "current", {"202401", "202402", "202405"});
        WriteFileBytes(user() / "data" / "notes.txt", "not a month");
        LayOut(backup(), "backup", {"202401", "202403"});
        fs::remove(backup() / "budget.csv");
        WriteFileBytes(backup() / "fixedcost.csv", "fixed backup\r\n");
    }
    fs::path user() const { return tmp_.path() / "user"; }
    fs::path backup() const { return tmp_.path() / "backup"; }
    TempDir tmp_{TempPlace::Memory};
};

TEST_F(KillDuringRestore, DeathAtEverySystemCallLeavesTheOldDataOrTheWholeBackup) {
    const Tree before = Snapshot(user());
    const auto restore = [&] { return RestoreBackup(backup(), user()).status == RestoreStatus::Restored; };
    const ChildRun whole = RunInChild(restore);
    ASSERT_TRUE(whole.finished) << whole.status;
    const Tree after = Snapshot(user());
    ASSERT_NE(before, after);
    EXPECT_EQ(after.count("data/202403.csv"), 1u);
    EXPECT_EQ(after.count("data/202405.csv"), 0u);

    int undone = 0, completed = 0, untouched = 0;
    const SeamCalls calls =
        KillAtEveryPoint([&] { Reset(); }, restore,
                         [&](const KillPoint&, const SeamCalls&) {
                             // What the next start does: finish the restore, then clear what killed writes
                             // left.
                             const RecoveryReport r = FinishInterruptedRestore(user());
                             RemoveStaleTempFiles(user());
                             RemoveStaleTempFiles(user() / "data");
                             EXPECT_TRUE(r.failures.empty());
                             const Tree now = Snapshot(user());
                             switch (r.outcome) {
                                 // No journal: the restore had not begun, or had finished and was removing
                                 // the journal.
                                 case InterruptedRestore::None:
                                     ++untouched;
                                     EXPECT_TRUE(now == before || now == after);
                                     break;
                                 case InterruptedRestore::Undone:
                                     ++undone;
                                     EXPECT_EQ(now, before);
                                     break;
                                 case InterruptedRestore::Completed:
                                     ++completed;
                                     EXPECT_EQ(now, after);
                                     break;
                                 case InterruptedRestore::Failed:
                                     ADD_FAILURE() << "recovery failed";
                                     break;
                             }
                             EXPECT_EQ(FinishInterruptedRestore(user()).outcome, InterruptedRestore::None);
                         });
    EXPECT_GT(calls.size(), 20u);
    EXPECT_GT(undone, 0);
    EXPECT_GT(completed, 0);
    std::cout << "[ kill points ] restore: " << 2 * calls.size() << " (untouched " << untouched << ", undone "
              << undone << ", completed " << completed << ")\n";
}

// The same with SIGKILL at random moments, restoring two backups in turn over each other.
TEST_F(KillDuringRestore, RandomKillsLeaveOneWholeDataSet) {
    LayOut(tmp_.path() / "other", "other", {"202312", "202402"});
    Tree states[2];
    const fs::path sources[2] = {backup(), tmp_.path() / "other"};
    // "other" brings a budget.csv and the first backup has none, so after one round each state keeps the
    // budget of "other": restore it once before taking the two states.
    ASSERT_EQ(RestoreBackup(sources[1], user()).status, RestoreStatus::Restored);
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(RestoreBackup(sources[i], user()).status, RestoreStatus::Restored);
        states[i] = Snapshot(user());
    }
    std::mt19937 rng(20261213);
    int landed[3] = {0, 0, 0};
    for (int round = 0; round < 40; ++round) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            for (int i = 0;; ++i) RestoreBackup(sources[i % 2], user());
        }
        ::usleep(static_cast<useconds_t>(1000 + rng() % 30000));
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        const RecoveryReport r = FinishInterruptedRestore(user());
        RemoveStaleTempFiles(user());
        RemoveStaleTempFiles(user() / "data");
        ASSERT_NE(r.outcome, InterruptedRestore::Failed) << round;
        const Tree now = Snapshot(user());
        const bool whole = now == states[0] || now == states[1];
        ASSERT_TRUE(whole) << "round " << round << ": a mix of two data sets";
        ++landed[static_cast<int>(r.outcome) == 0 ? 0 : r.outcome == InterruptedRestore::Undone ? 1 : 2];
    }
    std::cout << "[ kills ] restore: 40 (between restores " << landed[0] << ", undone " << landed[1]
              << ", completed " << landed[2] << ")\n";
}

TEST_F(KillDuringRestore, DeathDuringABackupLeavesNoPartialBackupFolder) {
    const fs::path chosen = tmp_.path() / "chosen";
    fs::create_directories(chosen);
    const std::tm now = TmAt(2026, 12, 13, 4, 5, 6);
    const fs::path target = chosen / BackupFolderName(now);
    const auto backUp = [&] { return MakeBackup(user(), chosen, now).failures.empty(); };
    const ChildRun run = RunInChild(backUp);
    ASSERT_TRUE(run.finished) << run.status;
    const Tree whole = Snapshot(target);
    ASSERT_EQ(whole.count("data/202405.csv"), 1u);
    ASSERT_EQ(whole.count("budget.csv"), 1u);
    int complete = 0;
    const auto clear = [&] {
        fs::remove_all(chosen);
        fs::create_directories(chosen);
    };
    KillAtEveryPoint(clear, backUp, [&](const KillPoint&, const SeamCalls&) {
        if (fs::exists(target)) {
            ++complete;
            EXPECT_EQ(Snapshot(target), whole);
        }
    });
    EXPECT_GT(complete, 0);
}

}  // namespace
