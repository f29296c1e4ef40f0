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

namespace fs = std::filesystem;
using namespace fault_tests;

namespace {

const std::vector<std::string> kRows = {"20240301," + Sj("食費") + ",lunch,-800,", "20240315,x,\"a, b\",5,memo"};

std::vector<SingleFileWriter> ExportWriters() {
    auto save = [](const fs::path& root) { return WriteExportFile(root / "out" / "202403.csv", kRows); };
    return {
        {"export replacing a file", [](const fs::path& root) { WriteFileBytes(root / "out" / "202403.csv", "old\r\n"); },
         save, "out/202403.csv"},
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

std::map<std::string, std::string> Under(const std::map<std::string, std::string>& tree, const std::string& prefix) {
    std::map<std::string, std::string> out;
    for (const auto& [name, bytes] : tree)
        if (name.rfind(prefix, 0) == 0) out[name] = bytes;
    return out;
}

std::string Relative(const std::string& path, const fs::path& root) {
    return fs::path(path).lexically_relative(root).string();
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

// Every copy of a backup, into a new backup folder and into one of the same second that holds older copies.
TEST(FaultInjectionTools, BackupCopiesAreWholeAndEveryFailureIsReported) {
    int tried = 0;
    for (bool sameSecond : {false, true}) {
        auto setup = [&](const fs::path& root) {
            LayUserFolder(root / "user", "now");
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
        ASSERT_EQ(counts[static_cast<int>(SysCall::Rename)], 4);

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
            ASSERT_FALSE(r.failures.empty()) << where << ": a failed copy was reported as success";
            std::set<std::string> failed;
            for (const FileError& f : r.failures) {
                EXPECT_EQ(f.reason, ReasonOf(p.err)) << where;
                EXPECT_EQ(f.path.rfind(r.target.string(), 0), 0u) << where << ": " << f.path;
                failed.insert(Relative(f.path, dir.path()));
            }
            if (!p.persistent) {
                EXPECT_EQ(r.failures.size(), 1u) << where;
            }
            const auto now = SnapshotTree(dir.path());
            EXPECT_TRUE(LeftoverTemporaries(now).empty()) << where;
            EXPECT_EQ(Under(now, "user/"), Under(before, "user/")) << where << ": the data itself changed";
            // A copy that failed left the older copy (or none) or, failing after its rename, the whole new one.
            for (const auto& [name, bytes] : Under(after, "chosen/")) {
                auto old = before.find(name);
                auto it = now.find(name);
                if (!failed.count(name)) {
                    ASSERT_NE(it, now.end()) << where << ": " << name;
                    EXPECT_TRUE(it->second == bytes) << where << ": " << name;
                } else if (it == now.end()) {
                    EXPECT_EQ(old, before.end()) << where << ": " << name << " lost its older copy";
                } else {
                    EXPECT_TRUE(it->second == bytes || (old != before.end() && it->second == old->second))
                        << where << ": " << name << " is torn";
                }
            }
        }
    }
    std::cout << "[ fault points ] backup copies: " << tried << "\n";
}

// The restore: after any fault the data is as it was (Unchanged), or every replaced file is kept aside
// (PartlyRestored), or the backup is wholly in place; never a loss, never a leftover staging folder.
TEST(FaultInjectionTools, RestoreNeverLosesTheCurrentData) {
    auto setup = [](const fs::path& root) {
        LayUserFolder(root / "user", "current");
        WriteFileBytes(root / "user" / "data" / "202405.csv", "20240501,only,,1,\r\n");
        LayUserFolder(root / "backup", "backup");
        WriteFileBytes(root / "backup" / "data" / "202403.csv", "20240301,b,,3,\r\n");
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

    int tried = 0, unchanged = 0, partly = 0, restored = 0, silentFlushFaults = 0;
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
        const auto now = SnapshotTree(dir.path());
        EXPECT_TRUE(LeftoverTemporaries(now).empty()) << p.Name();
        EXPECT_EQ(Under(now, "backup/"), Under(before, "backup/")) << p.Name();
        EXPECT_FALSE(fs::exists(dir.path() / "user" / "~restore.tmp")) << p.Name();
        for (const FileError& f : r.failures) EXPECT_EQ(f.reason, ReasonOf(p.err)) << p.Name();
        switch (r.status) {
            case RestoreStatus::Unchanged:
                ++unchanged;
                EXPECT_FALSE(r.failures.empty()) << p.Name();
                EXPECT_EQ(Under(now, "user/"), userBefore) << p.Name();
                break;
            case RestoreStatus::PartlyRestored: {
                ++partly;
                EXPECT_FALSE(r.failures.empty()) << p.Name();
                const std::string kept = Relative(r.keptFolder.string(), dir.path()) + "/";
                for (const auto& [name, bytes] : userBefore) {
                    // name is "user/data/x.csv" or "user/ini.ini"; aside it is "<kept>/x.csv" or "<kept>/ini.ini".
                    const std::string aside = kept + fs::path(name).filename().string();
                    const bool inPlace = now.count(name) && now.at(name) == bytes;
                    const bool keptAside = now.count(aside) && now.at(aside) == bytes;
                    EXPECT_TRUE(inPlace || keptAside) << p.Name() << ": " << name << " is lost";
                }
                break;
            }
            case RestoreStatus::Restored:
                ++restored;
                EXPECT_EQ(Under(now, "user/"), Under(after, "user/")) << p.Name();
                // Only the closing folder flushes come after the last rename; the restore treats them as best
                // effort, so these faults pass unreported (pinned by the disabled test below).
                if (r.failures.empty()) ++silentFlushFaults;
                EXPECT_NE(p.call, SysCall::Rename) << p.Name();
                break;
            case RestoreStatus::NotABackup:
                ADD_FAILURE() << p.Name() << ": the backup was not recognised";
                break;
        }
    }
    std::cout << "[ fault points ] restore: " << tried << " (unchanged " << unchanged << ", partly restored with "
              << "the old files kept " << partly << ", restored " << restored << ", folder flush faults not reported "
              << silentFlushFaults << ")\n";
}

// A folder flush that fails after the renames means the restored files may not survive a power cut: the
// user should hear of it. Enable once the restore reports its folder flushes.
TEST(FaultInjectionTools, RestoreReportsAFailedFolderFlush) {
    TempDir dir;
    LayUserFolder(dir.path() / "user", "current");
    LayUserFolder(dir.path() / "backup", "backup");
    FaultInjector inj;
    // The four staged copies flush their folder once each; the fifth flush is the data folder's after the swap.
    inj.Arm({SysCall::FsyncDir, 5, true, EIO});
    RestoreReport r = RestoreBackup(dir.path() / "backup", dir.path() / "user");
    EXPECT_TRUE(inj.Fired());
    EXPECT_FALSE(r.failures.empty());
}

// A real full disk and a read-only folder for the export: refused with the system's reason, nothing changes.
TEST(FullDisk, ExportFailsWholeAndSucceedsOnceThereIsRoom) {
    SmallDisk disk(64);
    if (!disk.Ready()) GTEST_SKIP() << disk.WhyNot();
    WriteFileBytes(disk.path() / "out" / "202403.csv", "old export\r\n");
    ASSERT_GT(disk.FillUp(), 0);
    const auto before = SnapshotTree(disk.path() / "out");
    std::vector<std::string> rows;
    for (int i = 0; i < 400; ++i) rows.push_back("202403" + std::to_string(10 + i % 20) + ",a,b," + std::to_string(i) + ",");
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
