// The export, every copy of a backup and the restore, with each system call of their writes made to fail in
// turn: no failure is reported as success, the user's data is never lost, nothing temporary is left.

#include <iostream>
#include <set>

#include <gtest/gtest.h>

#include "core/FaultInjection.h"
#include "core/SmallDisk.h"
#include "core/MonthFile.h"
#include "support/TestEnv.h"
#include "tools/Backup.h"
#include "tools/CsvExport.h"
#include "tools/SearchIndex.h"

namespace fs = std::filesystem;
using namespace fault_tests;

namespace {

const std::vector<std::string> kRows = {"20240301," + Sj("食費") + ",lunch,-800,",
                                        "20240315,x,\"a, b\",5,memo"};

std::vector<SingleFileWriter> ExportWriters() {
    auto save = [](const fs::path& root) { return WriteExportFile(root / "out" / "202403.csv", kRows); };
    return {
        {"export replacing a file",
         [](const fs::path& root) { WriteFileBytes(root / "out" / "202403.csv", "old\r\n"); }, save,
         "out/202403.csv"},
        {"export to a new file", [](const fs::path& root) { fs::create_directories(root / "out"); }, save,
         "out/202403.csv"},
    };
}

void LayUserFolder(const fs::path& user, const std::string& tag) {
    WriteFileBytes(user / "data" / "202401.csv", "20240105,a,,100," + tag + "\r\n");
    WriteFileBytes(user / "data" / "202402.csv", "20240210," + Sj("食費") + ",,200," + tag + "\r\n");
    WriteFileBytes(user / "ini.ini", "[setting]\r\nsime=" + std::to_string(tag.size()) + "\r\n");
    WriteFileBytes(user / "setting.dat", "2,2\r\n1,1," + tag + "\r\n");
}

std::tm Stamp() {
    std::tm t{};
    t.tm_year = 2024 - 1900;
    t.tm_mon = 2;
    t.tm_mday = 15;
    t.tm_hour = 10;
    t.tm_min = 20;
    t.tm_sec = 30;
    return t;
}

std::map<std::string, std::string> Under(const std::map<std::string, std::string>& tree,
                                         const std::string& prefix) {
    std::map<std::string, std::string> out;
    for (const auto& [name, bytes] : tree)
        if (name.rfind(prefix, 0) == 0) out[name] = bytes;
    return out;
}

}  // namespace

TEST(FaultInjectionTools, ExportKeepsTheOldFileOrTheWholeNewOne) {
    int total = 0;
    for (const SingleFileWriter& w : ExportWriters()) {
        int n = 0;
        ExerciseWriter(w, n);
        total += n;
    }
    std::cout << "[ fault points ] CSV export: " << total << "\n";
}

// Every write of a backup, into a new backup folder and over one of the same second: a failure is reported,
// and the chosen folder holds what it held before or, when only the final flush failed, the whole new backup.
TEST(FaultInjectionTools, BackupIsWholeOrAbsentAndEveryFailureIsReported) {
    int tried = 0;
    for (bool sameSecond : {false, true}) {
        auto setup = [&](const fs::path& root) {
            LayUserFolder(root / "user", "now");
            WriteFileBytes(root / "user" / "budget.csv", "budget\r\n");
            fs::create_directories(root / "chosen");
            if (sameSecond) LayUserFolder(root / "chosen" / BackupFolderName(Stamp()), "earlier");
        };
        std::map<std::string, std::string> before, after;
        std::array<int, kSysCallKinds> counts{};
        {
            TempDir dir;
            setup(dir.path());
            before = SnapshotTree(dir.path());
            FaultInjector inj;
            BackupReport r = MakeBackup(dir.path() / "user", dir.path() / "chosen", Stamp());
            ASSERT_TRUE(r.folderCreated);
            ASSERT_TRUE(r.failures.empty());
            counts = inj.Counts();
            after = SnapshotTree(dir.path());
        }
        // Five copies, then the final name (a same-second backup is swapped out by another call).
        ASSERT_EQ(counts[static_cast<int>(SysCall::Rename)], sameSecond ? 5 : 6);

        for (const FaultPoint& p : AllFaultPoints(counts)) {
            const std::string where = (sameSecond ? "same second " : "new folder ") + p.Name();
            TempDir dir;
            setup(dir.path());
            BackupReport r;
            {
                FaultInjector inj;
                inj.Arm(p);
                r = MakeBackup(dir.path() / "user", dir.path() / "chosen", Stamp());
                ASSERT_TRUE(inj.Fired()) << where;
            }
            ++tried;
            ASSERT_FALSE(r.failures.empty()) << where << ": a failed backup was reported as success";
            for (const FileError& f : r.failures) {
                EXPECT_EQ(f.reason, ReasonOf(p.err)) << where;
                EXPECT_EQ(f.path.rfind(r.target.string(), 0), 0u) << where << ": " << f.path;
            }
            const auto now = SnapshotTree(dir.path());
            EXPECT_TRUE(LeftoverTemporaries(now).empty()) << where;
            EXPECT_EQ(Under(now, "user/"), Under(before, "user/")) << where << ": the data itself changed";
            const auto chosen = Under(now, "chosen/");
            EXPECT_TRUE(chosen == Under(before, "chosen/") || chosen == Under(after, "chosen/"))
                << where << ": a partial backup carries the backup's name";
            // Only the chosen folder's flush comes after the final name.
            if (chosen != Under(before, "chosen/")) {
                EXPECT_TRUE(p.call == SysCall::FsyncDir || p.call == SysCall::Open ||
                            p.call == SysCall::Close)
                    << where;
            }
        }
    }
    std::cout << "[ fault points ] backup: " << tried << "\n";
}

// The restore: after any fault the data is as it was (Unchanged), or wholly the backup's (Restored), or the
// journal stays (Unfinished) and the next start puts the data from before back; never a mix, never a loss.
TEST(FaultInjectionTools, RestoreNeverLosesTheCurrentData) {
    auto setup = [](const fs::path& root) {
        LayUserFolder(root / "user", "current");
        WriteFileBytes(root / "user" / "data" / "202405.csv", "20240501,only,,1,\r\n");
        WriteFileBytes(root / "user" / "importmap.csv", "map current\r\n");
        LayUserFolder(root / "backup", "backup");
        WriteFileBytes(root / "backup" / "data" / "202403.csv", "20240301,b,,3,\r\n");
        WriteFileBytes(root / "backup" / "importmap.csv", "map backup\r\n");
    };
    std::map<std::string, std::string> before, after;
    std::array<int, kSysCallKinds> counts{};
    {
        TempDir dir;
        setup(dir.path());
        before = SnapshotTree(dir.path());
        FaultInjector inj;
        RestoreReport r = RestoreBackup(dir.path() / "backup", dir.path() / "user");
        ASSERT_EQ(r.status, RestoreStatus::Restored);
        counts = inj.Counts();
        after = SnapshotTree(dir.path());
    }
    const auto userBefore = Under(before, "user/");

    int tried = 0, unchanged = 0, unfinished = 0, restored = 0;
    for (const FaultPoint& p : AllFaultPoints(counts)) {
        TempDir dir;
        setup(dir.path());
        RestoreReport r;
        {
            FaultInjector inj;
            inj.Arm(p);
            r = RestoreBackup(dir.path() / "backup", dir.path() / "user");
            ASSERT_TRUE(inj.Fired()) << p.Name();
        }
        ++tried;
        EXPECT_EQ(Under(SnapshotTree(dir.path()), "backup/"), Under(before, "backup/")) << p.Name();
        for (const FileError& f : r.failures) EXPECT_EQ(f.reason, ReasonOf(p.err)) << p.Name();
        switch (r.status) {
            case RestoreStatus::Unchanged:
                ++unchanged;
                EXPECT_FALSE(r.failures.empty()) << p.Name();
                EXPECT_EQ(Under(SnapshotTree(dir.path()), "user/"), userBefore) << p.Name();
                break;
            case RestoreStatus::Unfinished: {
                ++unfinished;
                EXPECT_FALSE(r.failures.empty()) << p.Name();
                EXPECT_TRUE(fs::exists(dir.path() / "user" / "~restore.journal")) << p.Name();
                // Undone, or completed when the files were all in place and only the journal's last stage
                // could not be written.
                RecoveryReport rec = FinishInterruptedRestore(dir.path() / "user");
                ASSERT_NE(rec.outcome, InterruptedRestore::Failed) << p.Name();
                EXPECT_EQ(Under(SnapshotTree(dir.path()), "user/"),
                          rec.outcome == InterruptedRestore::Completed ? Under(after, "user/") : userBefore)
                    << p.Name();
                break;
            }
            case RestoreStatus::Restored:
                ++restored;
                EXPECT_EQ(Under(SnapshotTree(dir.path()), "user/"), Under(after, "user/")) << p.Name();
                // Only the user folder's last flush, after the journal is gone, comes after the swap (a
                // folder's close is not worth a message).
                if (p.call != SysCall::Close) {
                    EXPECT_FALSE(r.failures.empty()) << p.Name();
                }
                EXPECT_NE(p.call, SysCall::Rename) << p.Name();
                break;
            case RestoreStatus::NotABackup:
                ADD_FAILURE() << p.Name() << ": the backup was not recognised";
                break;
        }
        EXPECT_TRUE(LeftoverTemporaries(SnapshotTree(dir.path())).empty()) << p.Name();
        EXPECT_FALSE(fs::exists(dir.path() / "user" / "~restore.journal")) << p.Name();
    }
    std::cout << "[ fault points ] restore: " << tried << " (unchanged " << unchanged
              << ", unfinished and undone "
              << "at the next start " << unfinished << ", restored " << restored << ")\n";
}

// A folder flush that fails means the files may not survive a power cut: the user hears of it.
TEST(FaultInjectionTools, RestoreReportsAFailedFolderFlush) {
    TempDir dir;
    LayUserFolder(dir.path() / "user", "current");
    LayUserFolder(dir.path() / "backup", "backup");
    FaultInjector inj;
    inj.Arm({SysCall::FsyncDir, 5, true, EIO});
    RestoreReport r = RestoreBackup(dir.path() / "backup", dir.path() / "user");
    EXPECT_TRUE(inj.Fired());
    EXPECT_FALSE(r.failures.empty());
}

// The search index file is a scratch file: any fault while it is created or written loses no line of the
// index, leaks no descriptor and follows no link.
TEST(FaultInjectionTools, SearchIndexFileFaultsLoseNoLine) {
    auto setup = [](const fs::path& root) {
        WriteFileBytes(root / "data" / "200901.csv", "20090105,a,,1,\r\n20090102,b,,2,\r\n");
        WriteFileBytes(root / "victim", "victim");
        fs::create_symlink(root / "victim", root / "~searchindex.tmp");
    };
    std::array<int, kSysCallKinds> counts{};
    {
        TempDir dir;
        setup(dir.path());
        FaultInjector inj;
        SearchIndex index;
        EXPECT_TRUE(index.Build(dir.path() / "data", dir.path() / "~searchindex.tmp").empty());
        counts = inj.Counts();
    }
    ASSERT_GT(counts[static_cast<int>(SysCall::Write)], 0);
    int tried = 0;
    for (const FaultPoint& p : AllFaultPoints(counts)) {
        TempDir dir;
        setup(dir.path());
        const int fds = OpenDescriptorCount();
        SearchIndex index;
        {
            FaultInjector inj;
            inj.Arm(p);
            index.Build(dir.path() / "data", dir.path() / "~searchindex.tmp");
            ASSERT_TRUE(inj.Fired()) << p.Name();
        }
        ++tried;
        ASSERT_EQ(index.Size(), 2u) << p.Name();
        EXPECT_EQ(index.Line(0), "20090102,b,,2,") << p.Name();
        EXPECT_EQ(OpenDescriptorCount(), fds) << p.Name();
        EXPECT_EQ(ReadFileBytes(dir.path() / "victim"), "victim") << p.Name();
    }
    std::cout << "[ fault points ] search index file: " << tried << "\n";
}

// A real full disk and a read-only folder for the export: refused with the system's reason, nothing changes.
TEST(FullDisk, ExportFailsWholeAndSucceedsOnceThereIsRoom) {
    SmallDisk disk(64);
    if (!disk.Ready()) GTEST_SKIP() << disk.WhyNot();
    WriteFileBytes(disk.path() / "out" / "202403.csv", "old export\r\n");
    ASSERT_GT(disk.FillUp(), 0);
    const auto before = SnapshotTree(disk.path() / "out");
    std::vector<std::string> rows;
    for (int i = 0; i < 400; ++i)
        rows.push_back("202403" + std::to_string(10 + i % 20) + ",a,b," + std::to_string(i) + ",");
    MaybeError e = WriteExportFile(disk.path() / "out" / "202403.csv", rows);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->path, (disk.path() / "out" / "202403.csv").string());
    EXPECT_EQ(e->reason, ReasonOf(ENOSPC));
    EXPECT_EQ(SnapshotTree(disk.path() / "out"), before);

    ASSERT_TRUE(disk.Free(32 * 1024));
    ASSERT_FALSE(WriteExportFile(disk.path() / "out" / "202403.csv", rows));
    EXPECT_EQ(ReadFileBytes(disk.path() / "out" / "202403.csv").size(), JoinLines(rows).size());
}

TEST(ReadOnlyFolder, ExportIsRefusedAndNothingChanges) {
    auto check = [](const fs::path& out, int expectedErr) {
        const auto before = SnapshotTree(out);
        MaybeError e = WriteExportFile(out / "202403.csv", kRows);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->path, (out / "202403.csv").string());
        EXPECT_EQ(e->reason, ReasonOf(expectedErr));
        EXPECT_EQ(SnapshotTree(out), before);
    };
    if (::geteuid() == 0) {
        SmallDisk disk(64);
        if (!disk.Ready()) GTEST_SKIP() << disk.WhyNot();
        WriteFileBytes(disk.path() / "out" / "202403.csv", "old\r\n");
        ASSERT_TRUE(disk.MakeReadOnly());
        check(disk.path() / "out", EROFS);
    } else {
        TempDir dir;
        WriteFileBytes(dir.path() / "out" / "202403.csv", "old\r\n");
        fs::permissions(dir.path() / "out", fs::perms::owner_read | fs::perms::owner_exec);
        check(dir.path() / "out", EACCES);
    }
}
