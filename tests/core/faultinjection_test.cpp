// Every system call of every save, made to fail in turn: the old file stays whole (or the new one is
// complete), the caller hears of it with the file and the reason, and nothing is left behind.

#include <functional>
#include <iostream>
#include <set>

#include <gtest/gtest.h>

#include "FaultInjection.h"
#include "SmallDisk.h"
#include "categories/SettingDat.h"
#include "core/AtomicFile.h"
#include "core/DayPage.h"
#include "core/IniFile.h"
#include "core/MonthFile.h"
#include "core/Settings.h"
#include "support/TestEnv.h"

namespace fs = std::filesystem;
using namespace fault_tests;

namespace {

DayPage PageOf(std::vector<DayPage::Row> rows) {
    DayPage p;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (i) p.AppendRow();
        for (int c = 0; c < 4; ++c) p.SetCell(static_cast<int>(i), c, rows[i][static_cast<size_t>(c)]);
    }
    return p;
}

std::string OldMonthFile() {
    return JoinLines({"20240301," + Sj("食費") + ",lunch,800,", "20240315," + Sj("交通費") + ",bus,220,memo",
                      "20240320," + Sj("給料") + ",,250000,", "20240315,x,\"a, b\",5,"});
}

CellTable SmallTable(const std::string& firstName) {
    CellTable t;
    t.Resize(4, 3);
    t.At(0, 1) = Sj("支出");
    t.At(1, 1) = firstName;
    t.At(2, 1) = Sj("お弁当");
    t.At(1, 2) = Sj("給料");
    t.At(0, 2) = Sj("収入");
    return t;
}

std::vector<SingleFileWriter> Writers() {
    const Date day = MakeDate(2024, 3, 15);
    const DayPage page =
        PageOf({{Sj("食費"), Sj("夕食"), "1200", ""}, {Sj("雑費"), "", "-30.5", "note, with comma"}});
    return {
        {"month file replaced",
         [](const fs::path& root) { WriteFileBytes(root / "data" / "202403.csv", OldMonthFile()); },
         [=](const fs::path& root) { return SaveDayPage(root / "data", day, page); }, "data/202403.csv"},
        {"month file created",
         [](const fs::path& root) { WriteFileBytes(root / "data" / "202402.csv", "20240201,a,,1,\r\n"); },
         [=](const fs::path& root) { return SaveDayPage(root / "data", day, page); }, "data/202403.csv"},
        {"setting.dat",
         [](const fs::path& root) {
             WriteFileBytes(root / "setting.dat", SerializeSettingDat(SmallTable("a")));
         },
         [](const fs::path& root) { return SaveSettingDat(root / "setting.dat", SmallTable(Sj("食費"))); },
         "setting.dat"},
        {"ini.ini key",
         [](const fs::path& root) {
             WriteFileBytes(root / "ini.ini", "[setting]\r\nsime=0\r\nsime15before=1\r\n");
         },
         [](const fs::path& root) {
             IniFile ini(root / "ini.ini");
             if (auto e = ini.Load()) return e;
             return ini.WriteInteger("setting", "sime", 25);
         },
         "ini.ini"},
    };
}

}  // namespace

TEST(FaultInjection, EveryWriterKeepsTheOldFileOrTheWholeNewOne) {
    int total = 0;
    for (const SingleFileWriter& w : Writers()) {
        int n = 0;
        ExerciseWriter(w, n);
        std::cout << "[ fault points ] " << w.name << ": " << n << "\n";
        total += n;
    }
    std::cout << "[ fault points ] total: " << total << "\n";
    ::testing::Test::RecordProperty("faultPoints", total);
}

// The closing steps write ini.ini several times; each write is whole, so after a fault the file is the one
// before the closing or the one left by the last write that succeeded, and later steps are not attempted.
TEST(FaultInjection, ClosingStepsStopAtTheFirstFailedWrite) {
    const std::string old =
        "[setting]\r\nsime=5\r\nsime15before=0\r\n[ExtImg]\r\nnum=2\r\n0=a.pac\r\n1=b.bmp\r\n";
    Settings s;
    s.closingDay = 20;
    s.sime15before = true;
    s.slotCount = 2;
    s.slotNames[0] = "a.pac";
    s.slotNames[1] = Sj("猫.bmp");

    std::vector<std::string> states{old};
    std::array<int, kSysCallKinds> counts{};
    {
        TempDir dir;
        WriteFileBytes(dir.path() / "ini.ini", old);
        FaultInjector inj;
        inj.OnRenamed([&](const char* to) { states.push_back(ReadFileBytes(to)); });
        IniFile ini(dir.path() / "ini.ini");
        ASSERT_FALSE(ini.Load());
        ASSERT_FALSE(WriteSettingsAtClose(ini, s));
        counts = inj.Counts();
    }
    ASSERT_GT(states.size(), 3u);

    int tried = 0;
    for (const FaultPoint& p : AllFaultPoints(counts)) {
        TempDir dir;
        WriteFileBytes(dir.path() / "ini.ini", old);
        IniFile ini(dir.path() / "ini.ini");
        ASSERT_FALSE(ini.Load());
        MaybeError e;
        int renames = 0;
        {
            FaultInjector inj;
            inj.Arm(p);
            e = WriteSettingsAtClose(ini, s);
            ASSERT_TRUE(inj.Fired()) << p.Name();
            renames = inj.Renamed();
        }
        ++tried;
        ASSERT_TRUE(e) << p.Name();
        EXPECT_EQ(e->path, (dir.path() / "ini.ini").string()) << p.Name();
        EXPECT_EQ(e->reason, ReasonOf(p.err)) << p.Name();
        const auto now = SnapshotTree(dir.path());
        EXPECT_EQ(now.size(), 1u) << p.Name();
        // Each write that got through left the next state; nothing is written after the first failure.
        ASSERT_LT(static_cast<size_t>(renames), states.size()) << p.Name();
        EXPECT_TRUE(now.at("ini.ini") == states[static_cast<size_t>(renames)]) << p.Name();
        // The object holds the file as its last completed write left it.
        EXPECT_TRUE(ini.Serialize() == now.at("ini.ini") ||
                    (renames > 0 && ini.Serialize() == states[static_cast<size_t>(renames) - 1]))
            << p.Name();
    }
    std::cout << "[ fault points ] ini.ini closing steps: " << tried << "\n";
}

// The folder holding the new file is opened for its flush after the rename; when that open fails the save
// is not durable and must not be reported as done.
TEST(FaultInjection, FolderThatCannotBeOpenedForTheFlushIsReported) {
    TempDir dir;
    const fs::path f = dir.path() / "setting.dat";
    WriteFileBytes(f, "1,1\r\n");
    FaultInjector inj;
    inj.Arm({SysCall::Open, 2, false, EMFILE});
    MaybeError e = WriteFileAtomic(f, "2,2\r\n");
    ASSERT_TRUE(inj.Fired());
    ASSERT_TRUE(e);
    EXPECT_EQ(e->path, f.string());
    EXPECT_EQ(e->reason, ReasonOf(EMFILE));
    EXPECT_EQ(ReadFileBytes(f), "2,2\r\n");
    EXPECT_TRUE(LeftoverTemporaries(SnapshotTree(dir.path())).empty());
}

TEST(FaultInjection, ShortWritesStillProduceTheWholeFile) {
    TempDir dir;
    std::string big;
    for (int i = 0; i < 3000; ++i)
        big += "2024031" + std::to_string(i % 10) + ",a,b," + std::to_string(i) + ",\r\n";
    FaultInjector inj;
    inj.SetMaxWrite(1);
    ASSERT_FALSE(WriteFileAtomic(dir.path() / "202403.csv", big));
    EXPECT_EQ(ReadFileBytes(dir.path() / "202403.csv"), big);
    EXPECT_EQ(inj.Counts()[static_cast<int>(SysCall::Write)], static_cast<int>(big.size()));
}

// A save that cannot read the month file it would rewrite must not replace it: its other days would be lost.
TEST(FaultInjection, UnreadableMonthFileIsNotReplaced) {
    TempDir dir;
    fs::create_directories(dir.path() / "data" / "202403.csv");  // a folder where the file should be
    DayPage page = PageOf({{"a", "", "1", ""}});
    MaybeError e = SaveDayPage(dir.path() / "data", MakeDate(2024, 3, 15), page);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->path, (dir.path() / "data" / "202403.csv").string());
    EXPECT_TRUE(fs::is_directory(dir.path() / "data" / "202403.csv"));
    EXPECT_TRUE(LeftoverTemporaries(SnapshotTree(dir.path())).empty());
}

// The replaced file keeps its permissions; a new one is private to the user.
TEST(FaultInjection, PermissionsOfTheReplacedFileAreKept) {
    TempDir dir;
    const fs::path f = dir.path() / "setting.dat";
    WriteFileBytes(f, "1,1\r\n");
    fs::permissions(f, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_FALSE(WriteFileAtomic(f, "2,2\r\n"));
    EXPECT_EQ(fs::status(f).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_FALSE(WriteFileAtomic(dir.path() / "new.csv", "x\r\n"));
    EXPECT_EQ(fs::status(dir.path() / "new.csv").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

// A real full disk: the save fails with the system's reason, the month file and its neighbours stay as
// they were, and once space is given back the same save goes through.
TEST(FullDisk, MonthSaveFailsWholeAndSucceedsOnceThereIsRoom) {
    SmallDisk disk(64);
    if (!disk.Ready()) GTEST_SKIP() << disk.WhyNot();
    const fs::path data = disk.path() / "data";
    fs::create_directories(data);
    std::string old;
    for (int d = 1; d <= 28; ++d)
        old += "202403" + std::string(d < 10 ? "0" : "") + std::to_string(d) + "," + Sj("食費") + ",x," +
               std::to_string(d) + ",\r\n";
    WriteFileBytes(data / "202403.csv", old);
    WriteFileBytes(data / "202402.csv", "20240201,a,,1,\r\n");
    ASSERT_GT(disk.FillUp(), 0);
    const auto before = SnapshotTree(data);

    DayPage page;
    for (int r = 0; r < 200; ++r) {
        if (r) page.AppendRow();
        page.SetCell(r, 0, Sj("食費"));
        page.SetCell(r, 2, std::to_string(r));
        page.SetCell(r, 3, std::string(40, 'm'));
    }
    MaybeError e = SaveDayPage(data, MakeDate(2024, 3, 15), page);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->path, (data / "202403.csv").string());
    EXPECT_EQ(e->reason, ReasonOf(ENOSPC));
    EXPECT_EQ(SnapshotTree(data), before);

    ASSERT_TRUE(disk.Free(32 * 1024));
    ASSERT_FALSE(SaveDayPage(data, MakeDate(2024, 3, 15), page));
    DayPage back;
    ASSERT_FALSE(LoadDayPage(data, MakeDate(2024, 3, 15), back));
    EXPECT_EQ(back.RowCount(), 200);
    ASSERT_FALSE(LoadDayPage(data, MakeDate(2024, 3, 14), back));
    EXPECT_EQ(back.Cell(0, 2), "14");
    EXPECT_TRUE(LeftoverTemporaries(SnapshotTree(data)).empty());
}

// A data folder that cannot be written (a read-only mount for root, a folder without write permission
// otherwise): the save reports it and changes nothing.
TEST(ReadOnlyFolder, MonthSaveIsRefusedAndNothingChanges) {
    const std::string old = "20240315,a,,1,\r\n";
    const DayPage page = PageOf({{"b", "", "2", ""}});
    auto check = [&](const fs::path& data, int expectedErr) {
        const auto before = SnapshotTree(data);
        MaybeError e = SaveDayPage(data, MakeDate(2024, 3, 15), page);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->path, (data / "202403.csv").string());
        EXPECT_EQ(e->reason, ReasonOf(expectedErr));
        EXPECT_EQ(SnapshotTree(data), before);
        e = SaveDayPage(data, MakeDate(2024, 4, 1), page);  // a month file that does not exist yet
        ASSERT_TRUE(e);
        EXPECT_FALSE(fs::exists(data / "202404.csv"));
    };
    if (::geteuid() == 0) {
        SmallDisk disk(64);
        if (!disk.Ready()) GTEST_SKIP() << disk.WhyNot();
        WriteFileBytes(disk.path() / "data" / "202403.csv", old);
        ASSERT_TRUE(disk.MakeReadOnly());
        check(disk.path() / "data", EROFS);
    } else {
        TempDir dir;
        WriteFileBytes(dir.path() / "data" / "202403.csv", old);
        fs::permissions(dir.path() / "data", fs::perms::owner_read | fs::perms::owner_exec);
        check(dir.path() / "data", EACCES);
    }
}
