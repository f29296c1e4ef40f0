/*
 * Tests making and restoring backups of the user folder. MakeBackup is expected to copy month
 * files, ini.ini, setting.dat and optional user files into a time-stamped folder, and
 * RestoreBackup to swap them back all at once or not at all. Snapshot turns a folder tree into a
 * map of paths to bytes, so whole trees can be compared. FaultGuard replaces the atomic-write
 * seam's rename and write with counting versions that fail at a chosen call, which lets the tests
 * sweep every failure point. SmallDisk provides a tiny separate file system for the full-disk and
 * linked-folder cases.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/AtomicFile.h"
#include "core/SmallDisk.h"
#include "support/TestEnv.h"
#include "tools/Backup.h"

namespace fs = std::filesystem;

namespace {

using Tree = std::map<std::string, std::string>;  // relative path -> bytes; folders end in '/'

// Folders are stored as "name/" with empty bytes, so an empty folder still shows up and cannot be
// confused with an empty file; the ordered map makes comparisons independent of iteration order.
Tree Snapshot(const fs::path& root) {
    Tree t;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        const std::string rel = fs::relative(e.path(), root).string();
        if (e.is_directory())
            t[rel + "/"] = "";
        else
            t[rel] = ReadFileBytes(e.path());
    }
    return t;
}

std::tm At(int y, int mo, int d, int h, int mi, int s) { return TmAt(y, mo, d, h, mi, s); }

// Makes chosen system calls of the atomic write path and of the restore's renames fail.
struct Faults {
    // The state is static so that the plain function pointers of the seam, which cannot capture,
    // can reach it; FaultGuard resets it.
    static inline int renames = 0, writes = 0;
    static inline int failRenameAt = 0;  // 1-based call number; 0: never
    static inline bool failLaterRenames = false;
    static inline int failWriteAt = 0;

    static int Rename(const char* from, const char* to) {
        ++renames;
        // With failLaterRenames, every call from failRenameAt onwards fails: for failRenameAt 3,
        // calls 1 and 2 succeed and calls 3, 4 and so on fail; without it, only call 3 fails.
        if (failRenameAt > 0 && (renames == failRenameAt || (failLaterRenames && renames > failRenameAt))) {
            // errno is set as a real failing call would set it, so the code under test has a cause
            // to report.
            errno = EIO;
            return -1;
        }
        return RealFileSysCalls().rename(from, to);
    }
    static long Write(int fd, const void* buf, unsigned long n) {
        // The pre-increment counts this call first: failWriteAt 2 fails exactly the second write,
        // and 0 never matches because the first call already counts 1.
        if (++writes == failWriteAt) {
            errno = ENOSPC;
            return -1;
        }
        return RealFileSysCalls().write(fd, buf, n);
    }
};

class FaultGuard {
public:
    // The whole seam table is saved, so the destructor restores every entry, including the two
    // flush calls replaced below.
    FaultGuard() : saved_(ActiveFileSysCalls()) {
        Faults::renames = Faults::writes = 0;
        Faults::failRenameAt = Faults::failWriteAt = 0;
        Faults::failLaterRenames = false;
        ActiveFileSysCalls().rename = Faults::Rename;
        ActiveFileSysCalls().write = Faults::Write;
        // Flushing to disk plays no part in these checks and makes the sweeps slow.
        ActiveFileSysCalls().fdatasync = [](int) { return 0; };
        ActiveFileSysCalls().fsyncDir = [](int) { return 0; };
    }
    ~FaultGuard() { ActiveFileSysCalls() = saved_; }

private:
    FileSysCalls saved_;
};

// Fixtures are CP932 with CRLF line ends, matching the files the program reads.
const std::string kJan = Sj("20090105,食費,パン,300,\r\n20090125,給与,一月分,200000,振込\r\n");
const std::string kFeb = Sj("20090201,食費,弁当,500,\r\n");

// A user folder with month files and files that a backup leaves out.
void MakeUserFolder(const fs::path& user) {
    WriteFileBytes(user / "data" / "200901.csv", kJan);
    WriteFileBytes(user / "data" / "200902.csv", kFeb);
    // notes.txt, the old subfolder, ~searchindex.tmp, pacs and other.txt are expected to be left
    // out of a backup; only the two month files, ini.ini and setting.dat are copied.
    WriteFileBytes(user / "data" / "notes.txt", "not a month file");
    WriteFileBytes(user / "data" / "old" / "200801.csv", "in a subfolder");
    WriteFileBytes(user / "ini.ini", "[setting]\r\nsime=25\r\nsime15before=1\r\n");
    WriteFileBytes(user / "setting.dat", Sj("4,3\r\n0,1,食費\r\n"));
    WriteFileBytes(user / "~searchindex.tmp", "20090105\r\n");
    WriteFileBytes(user / "pacs" / "icons.pac", "PAC");
    WriteFileBytes(user / "other.txt", "other");
}

// A backup folder as MakeBackup writes it, with other contents than the user folder.
void MakeBackupFolder(const fs::path& backup) {
    WriteFileBytes(backup / "data" / "200901.csv", Sj("20090107,食費,米,2000,\r\n"));
    // 200812.csv exists only in the backup and 200902.csv only in the user folder, so a restore
    // must both add and remove month files.
    WriteFileBytes(backup / "data" / "200812.csv", Sj("20081231,食費,蕎麦,800,\r\n"));
    WriteFileBytes(backup / "ini.ini", "[setting]\r\nsime=0\r\n");
    WriteFileBytes(backup / "setting.dat", Sj("4,3\r\n0,1,交通費\r\n"));
}

TEST(BackupTest, FolderNameCarriesTheTimeStamp) {
    // The name ends in the date and time as yyyymmdd_hhmmss, zero-padded: midnight gives 000000.
    EXPECT_EQ(BackupFolderName(At(2009, 1, 5, 13, 45, 2)),
              "ミモザ出納帳2 バックアップデータ 20090105_134502");
    EXPECT_EQ(BackupFolderName(At(2024, 12, 31, 0, 0, 0)),
              "ミモザ出納帳2 バックアップデータ 20241231_000000");
}

TEST(BackupTest, CopiesMonthFilesIniAndSettingDatByteForByte) {
    TempDir tmp;
    const fs::path user = tmp.path() / "user";
    MakeUserFolder(user);
    // Neither level of this path exists yet; MakeBackup is expected to create both.
    const fs::path chosen = tmp.path() / "not yet" / "backups";

    std::vector<std::pair<size_t, size_t>> progress;
    BackupReport r = MakeBackup(user, chosen, At(2009, 1, 5, 13, 45, 2),
                                [&](size_t copied, size_t total) { progress.emplace_back(copied, total); });
    ASSERT_TRUE(r.folderCreated);
    EXPECT_TRUE(r.failures.empty());
    EXPECT_EQ(r.target, chosen / "ミモザ出納帳2 バックアップデータ 20090105_134502");
    // Told before the first file and after each one.
    EXPECT_EQ(progress, (std::vector<std::pair<size_t, size_t>>{{0, 4}, {1, 4}, {2, 4}, {3, 4}, {4, 4}}));

    const Tree source = Snapshot(user);
    // Only the data folder appears in the target, with no copy of the old subfolder.
    EXPECT_EQ(Snapshot(r.target), (Tree{{"data/", ""},
                                        {"data/200901.csv", source.at("data/200901.csv")},
                                        {"data/200902.csv", source.at("data/200902.csv")},
                                        {"ini.ini", source.at("ini.ini")},
                                        {"setting.dat", source.at("setting.dat")}}));
}

TEST(BackupTest, SameSecondReusesTheFolderAndReplacesItsFiles) {
    TempDir tmp;
    const fs::path user = tmp.path() / "user";
    MakeUserFolder(user);
    const std::tm now = At(2009, 1, 5, 13, 45, 2);
    BackupReport first = MakeBackup(user, tmp.path(), now);
    ASSERT_TRUE(first.failures.empty());

    // The month file is changed so that the second backup, made in the same second, has to
    // overwrite the copy rather than keep it.
    WriteFileBytes(user / "data" / "200901.csv", kJan + Sj("20090131,食費,追加,1,\r\n"));
    BackupReport second = MakeBackup(user, tmp.path(), now);
    // folderCreated stays true even though the folder already existed.
    EXPECT_TRUE(second.folderCreated);
    EXPECT_TRUE(second.failures.empty());
    EXPECT_EQ(second.target, first.target);
    EXPECT_EQ(ReadFileBytes(second.target / "data" / "200901.csv"),
              ReadFileBytes(user / "data" / "200901.csv"));
}

TEST(BackupTest, PlaceWhereNoFolderCanBeMadeIsRefused) {
    TempDir tmp;
    const fs::path user = tmp.path() / "user";
    MakeUserFolder(user);
    WriteFileBytes(tmp.path() / "a file", "x");

    // A path that is a file cannot hold a folder; the file itself must stay untouched.
    BackupReport r = MakeBackup(user, tmp.path() / "a file", At(2009, 1, 5, 13, 45, 2));
    EXPECT_FALSE(r.folderCreated);
    EXPECT_EQ(ReadFileBytes(tmp.path() / "a file"), "x");
}

// A backup is whole or absent: a copy that fails leaves no folder under the backup's name and nothing of
// the attempt beside it.
TEST(BackupTest, FailedCopyIsNamedAndLeavesNoBackupFolder) {
    TempDir tmp;
    const fs::path user = tmp.path() / "user";
    MakeUserFolder(user);
    const fs::path chosen = tmp.path() / "chosen";
    fs::create_directories(chosen);
    FaultGuard guard;
    Faults::failWriteAt = 2;  // files are copied in name order: 200901.csv, 200902.csv, ini.ini, setting.dat

    BackupReport r = MakeBackup(user, chosen, At(2009, 1, 5, 13, 45, 2));
    EXPECT_TRUE(r.folderCreated);
    ASSERT_EQ(r.failures.size(), 1u);
    // The failure names the destination path, not the source file.
    EXPECT_EQ(r.failures[0].path, (r.target / "data" / "200902.csv").string());
    EXPECT_FALSE(r.failures[0].reason.empty());
    EXPECT_FALSE(fs::exists(r.target));
    // Nothing at all is left in the chosen folder, not even a partially written folder.
    EXPECT_TRUE(fs::is_empty(chosen));
}

// The user folder's other stored files travel with a backup when present; a restore brings back each one
// the backup holds and leaves alone each one it lacks (a backup made before the file existed).
TEST(BackupTest, OptionalUserFilesAreCopiedWhenPresentAndRestoredOnlyWhenTheBackupHasThem) {
    TempDir tmp;
    const fs::path user = tmp.path() / "user";
    MakeUserFolder(user);
    WriteFileBytes(user / "budget.csv", "budget then\r\n");
    WriteFileBytes(user / "importmap.csv", "map then\r\n");
    BackupReport r = MakeBackup(user, tmp.path(), At(2009, 1, 5, 13, 45, 2));
    ASSERT_TRUE(r.failures.empty());
    EXPECT_EQ(ReadFileBytes(r.target / "budget.csv"), "budget then\r\n");
    EXPECT_EQ(ReadFileBytes(r.target / "importmap.csv"), "map then\r\n");
    // fixedcost.csv did not exist in the user folder when the backup was made, so it is absent
    // from it.
    EXPECT_FALSE(fs::exists(r.target / "fixedcost.csv"));

    fs::remove(r.target / "importmap.csv");  // as if the backup were older than the remembered mappings
    WriteFileBytes(user / "budget.csv", "budget now\r\n");
    WriteFileBytes(user / "importmap.csv", "map now\r\n");
    WriteFileBytes(user / "fixedcost.csv", "fixed now\r\n");
    ASSERT_EQ(RestoreBackup(r.target, user).status, RestoreStatus::Restored);
    EXPECT_EQ(ReadFileBytes(user / "budget.csv"), "budget then\r\n");
    // Files the backup lacks keep their current contents, whether or not they existed when the
    // backup was made.
    EXPECT_EQ(ReadFileBytes(user / "importmap.csv"), "map now\r\n");
    EXPECT_EQ(ReadFileBytes(user / "fixedcost.csv"), "fixed now\r\n");
}

class RestoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        MakeUserFolder(user());
        MakeBackupFolder(backup());
    }
    fs::path user() const { return tmp_.path() / "user"; }
    fs::path backup() const { return tmp_.path() / "backup"; }

    TempDir tmp_;
};

TEST_F(RestoreTest, RefusesFoldersThatAreNoBackupAndTouchesNothing) {
    struct Case {
        const char* name;
        fs::path remove;
    } cases[] = {
        {"backup without data folder", backup() / "data"},
        {"user folder without data folder", user() / "data"},
        {"backup without ini.ini", backup() / "ini.ini"},
        {"backup without setting.dat", backup() / "setting.dat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case rebuilds both folders, because the previous case removed a part of one of
        // them.
        fs::remove_all(user());
        fs::remove_all(backup());
        SetUp();
        fs::remove_all(c.remove);
        const Tree userBefore = Snapshot(user()), backupBefore = Snapshot(backup());

        // The check and the restore must agree; a user folder without a data folder is refused
        // too.
        EXPECT_FALSE(IsRestorableBackup(backup(), user()));
        RestoreReport r = RestoreBackup(backup(), user());
        EXPECT_EQ(r.status, RestoreStatus::NotABackup);
        EXPECT_EQ(Snapshot(user()), userBefore);
        EXPECT_EQ(Snapshot(backup()), backupBefore);
    }
}

TEST_F(RestoreTest, DataFolderHoldsExactlyTheBackupsMonthFiles) {
    const Tree before = Snapshot(user());
    RestoreReport r = RestoreBackup(backup(), user());
    ASSERT_EQ(r.status, RestoreStatus::Restored);
    EXPECT_TRUE(r.failures.empty());

    Tree expected = before;
    // Month files that exist only in the user folder are removed; notes.txt and the old subfolder
    // stay because they are not month files.
    expected.erase("data/200902.csv");
    expected["data/200901.csv"] = ReadFileBytes(backup() / "data" / "200901.csv");
    expected["data/200812.csv"] = ReadFileBytes(backup() / "data" / "200812.csv");
    expected["ini.ini"] = ReadFileBytes(backup() / "ini.ini");
    expected["setting.dat"] = ReadFileBytes(backup() / "setting.dat");
    EXPECT_EQ(Snapshot(user()), expected);  // no staging folder left behind either
}

TEST_F(RestoreTest, BackupWithoutMonthFilesEmptiesTheDataFolder) {
    // An empty data folder still counts as a backup, and restoring it removes every month file.
    fs::remove_all(backup() / "data");
    fs::create_directories(backup() / "data");
    ASSERT_EQ(RestoreBackup(backup(), user()).status, RestoreStatus::Restored);
    EXPECT_FALSE(fs::exists(user() / "data" / "200901.csv"));
    EXPECT_FALSE(fs::exists(user() / "data" / "200902.csv"));
    EXPECT_TRUE(fs::exists(user() / "data" / "notes.txt"));
}

TEST_F(RestoreTest, RestoringTheUserFolderOntoItselfKeepsEverything) {
    const Tree before = Snapshot(user());
    // Source and target are the same folder, so the staging must not destroy what it copies from.
    ASSERT_EQ(RestoreBackup(user(), user()).status, RestoreStatus::Restored);
    EXPECT_EQ(Snapshot(user()), before);
}

// Every single failing write or rename, wherever it falls, either leaves the current data exactly as it was
// or (once the fault lies beyond the last call) lets the restore finish.
TEST_F(RestoreTest, AnySingleFailureLeavesTheCurrentDataAsItWas) {
    const Tree before = Snapshot(user());
    const Tree backupBefore = Snapshot(backup());
    for (const bool failRename : {false, true}) {
        // k grows until the fault number passes the number of calls actually made; once calls < k
        // the fault never fired and the restore must succeed, and k > 3 proves that at least three
        // such calls were swept.
        for (int k = 1;; ++k) {
            SCOPED_TRACE((failRename ? "rename " : "write ") + std::to_string(k));
            fs::remove_all(user());
            MakeUserFolder(user());
            // The guard lives in the loop body, so the counters and fault settings start fresh for
            // each k.
            FaultGuard guard;
            (failRename ? Faults::failRenameAt : Faults::failWriteAt) = k;

            RestoreReport r = RestoreBackup(backup(), user());
            const int calls = failRename ? Faults::renames : Faults::writes;
            EXPECT_EQ(Snapshot(backup()), backupBefore);
            if (calls < k) {
                EXPECT_EQ(r.status, RestoreStatus::Restored);
                EXPECT_GT(k, 3);
                break;
            }
            EXPECT_EQ(r.status, RestoreStatus::Unchanged);
            EXPECT_FALSE(r.failures.empty());
            EXPECT_EQ(Snapshot(user()), before);
            // Bounds the sweep so that a restore that keeps failing cannot loop forever.
            ASSERT_LT(k, 100);
        }
    }
}

// When the undo fails too, the journal stays and the next start puts every file from before back.
TEST_F(RestoreTest, FailedUndoIsFinishedAtTheNextStart) {
    const Tree before = Snapshot(user());
    int unfinished = 0;
    // Renames fail from call k onwards, so the undo's own renames fail too.
    for (int k = 1; k < 100; ++k) {
        SCOPED_TRACE("renames fail from " + std::to_string(k));
        fs::remove_all(user());
        MakeUserFolder(user());
        RestoreReport r;
        {
            FaultGuard guard;
            Faults::failRenameAt = k;
            Faults::failLaterRenames = true;
            r = RestoreBackup(backup(), user());
            // No rename reached k, so the fault never fired and every later k would behave the
            // same.
            if (Faults::renames < k) break;
        }
        // Unchanged means that either nothing needed undoing or the undo succeeded before renames
        // began to fail.
        if (r.status == RestoreStatus::Unchanged) {
            EXPECT_EQ(Snapshot(user()), before);
            continue;
        }
        ASSERT_EQ(r.status, RestoreStatus::Unfinished);
        ++unfinished;
        EXPECT_FALSE(r.failures.empty());
        RecoveryReport rec = FinishInterruptedRestore(user());
        EXPECT_EQ(rec.outcome, InterruptedRestore::Undone);
        EXPECT_EQ(Snapshot(user()), before);
        // A second call finds nothing left to finish.
        EXPECT_EQ(FinishInterruptedRestore(user()).outcome, InterruptedRestore::None);
    }
    // At least one k must leave the restore unfinished, or recovery was never exercised.
    EXPECT_GT(unfinished, 0);
}

// The month files may live on another file system through a link: the staging sits beside them, so the
// swap is still made of renames.
TEST_F(RestoreTest, DataFolderLinkedToAnotherFileSystem) {
    SmallDisk disk(256);
    // Skipped where a small separate file system cannot be made.
    if (!disk.Ready()) GTEST_SKIP() << disk.WhyNot();
    fs::copy(user() / "data", disk.path() / "data", fs::copy_options::recursive);
    fs::remove_all(user() / "data");
    fs::create_directory_symlink(disk.path() / "data", user() / "data");
    ASSERT_EQ(RestoreBackup(backup(), user()).status, RestoreStatus::Restored);
    // The link itself must survive; only the files inside its target are replaced.
    EXPECT_TRUE(fs::is_symlink(user() / "data"));
    EXPECT_EQ(ReadFileBytes(user() / "data" / "200812.csv"), ReadFileBytes(backup() / "data" / "200812.csv"));
    EXPECT_FALSE(fs::exists(user() / "data" / "200902.csv"));
    EXPECT_TRUE(fs::exists(user() / "data" / "notes.txt"));
    EXPECT_EQ(ReadFileBytes(user() / "setting.dat"), ReadFileBytes(backup() / "setting.dat"));
}

// A full disk: a backup that does not fit leaves no backup folder; a restore that does not fit changes
// nothing; both succeed once there is room.
TEST(FullDisk, BackupAndRestoreAreWholeOrNothing) {
    SmallDisk disk(1024);
    if (!disk.Ready()) GTEST_SKIP() << disk.WhyNot();
    const fs::path user = disk.path() / "user";
    MakeUserFolder(user);
    // A 61440-byte month file (60 * 1024), too large to fit once the disk is nearly full.
    WriteFileBytes(user / "data" / "200903.csv", std::string(60 * 1024, 'x'));
    const fs::path chosen = disk.path() / "chosen";
    fs::create_directories(chosen);
    WriteFileBytes(disk.path() / "backup" / "data" / "200812.csv", std::string(60 * 1024, 'b'));
    WriteFileBytes(disk.path() / "backup" / "ini.ini", "[setting]\r\n");
    WriteFileBytes(disk.path() / "backup" / "setting.dat", "b");
    ASSERT_GT(disk.FillUp(), 0);
    // FillUp takes every free byte, then a little room is given back: enough for small files, but,
    // as the checks below expect, not for this backup or restore.
    ASSERT_TRUE(disk.Free(20 * 1024));
    const Tree before = Snapshot(user);

    BackupReport b = MakeBackup(user, chosen, At(2009, 1, 5, 13, 45, 2));
    EXPECT_FALSE(b.failures.empty());
    // The report still names the target even though the folder is gone.
    EXPECT_FALSE(fs::exists(b.target));
    EXPECT_TRUE(fs::is_empty(chosen));

    RestoreReport r = RestoreBackup(disk.path() / "backup", user);
    EXPECT_EQ(r.status, RestoreStatus::Unchanged);
    EXPECT_FALSE(r.failures.empty());
    EXPECT_EQ(Snapshot(user), before);

    // With room given back, the same backup and restore must now succeed in full.
    ASSERT_TRUE(disk.Free(1024 * 1024));
    b = MakeBackup(user, chosen, At(2009, 1, 5, 13, 45, 2));
    EXPECT_TRUE(b.failures.empty());
    EXPECT_EQ(ReadFileBytes(b.target / "data" / "200903.csv"), std::string(60 * 1024, 'x'));
    EXPECT_EQ(RestoreBackup(disk.path() / "backup", user).status, RestoreStatus::Restored);
    EXPECT_EQ(ReadFileBytes(user / "data" / "200812.csv"), std::string(60 * 1024, 'b'));
}

}  // namespace
