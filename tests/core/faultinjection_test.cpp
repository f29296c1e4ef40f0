// Every system call of every save, made to fail in turn: the old file stays whole (or the new one is
// complete), the caller hears of it with the file and the reason, and nothing is left behind.

#include <functional>
#include <iostream>
#include <set>

#include <gtest/gtest.h>

#include "FaultInjection.h"
#include "categories/SettingDat.h"
#include "core/AtomicFile.h"
#include "core/DayPage.h"
#include "core/IniFile.h"
#include "core/MonthFile.h"
#include "core/Settings.h"
#include "support/TestEnv.h"

namespace fs = std::filesystem;

namespace {

// One save of one file, laid out afresh in an empty folder for every fault point.
struct SingleFileWriter {
    std::string name;
    std::function<void(const fs::path& root)> setup;
    std::function<MaybeError(const fs::path& root)> save;
    std::string target;  // relative to root
};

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
    const DayPage page = PageOf({{Sj("食費"), Sj("夕食"), "1200", ""}, {Sj("雑費"), "", "-30.5", "note, with comma"}});
    return {
        {"month file replaced",
         [](const fs::path& root) { WriteFileBytes(root / "data" / "202403.csv", OldMonthFile()); },
         [=](const fs::path& root) { return SaveDayPage(root / "data", day, page); }, "data/202403.csv"},
        {"month file created",
         [](const fs::path& root) {
             WriteFileBytes(root / "data" / "202402.csv", "20240201,a,,1,\r\n");
         },
         [=](const fs::path& root) { return SaveDayPage(root / "data", day, page); }, "data/202403.csv"},
        {"setting.dat",
         [](const fs::path& root) { WriteFileBytes(root / "setting.dat", SerializeSettingDat(SmallTable("a"))); },
         [](const fs::path& root) { return SaveSettingDat(root / "setting.dat", SmallTable(Sj("食費"))); },
         "setting.dat"},
        {"ini.ini key",
         [](const fs::path& root) { WriteFileBytes(root / "ini.ini", "[setting]\r\nsime=0\r\nsime15before=1\r\n"); },
         [](const fs::path& root) {
             IniFile ini(root / "ini.ini");
             if (auto e = ini.Load()) return e;
             return ini.WriteInteger("setting", "sime", 25);
         },
         "ini.ini"},
    };
}

void ExpectSameTree(const std::map<std::string, std::string>& want, const std::map<std::string, std::string>& got,
                    const std::string& where) {
    EXPECT_EQ(want.size(), got.size()) << where;
    for (const auto& [name, bytes] : want) {
        auto it = got.find(name);
        if (it == got.end()) {
            ADD_FAILURE() << where << ": " << name << " is gone";
            continue;
        }
        EXPECT_TRUE(it->second == bytes) << where << ": " << name << " changed";
    }
    for (const auto& [name, bytes] : got)
        if (!want.count(name)) ADD_FAILURE() << where << ": unexpected file " << name;
}

// Runs one writer under every fault point its calls reach (whole writes and writes cut into small pieces);
// counts the points tried.
void ExerciseWriter(const SingleFileWriter& w, int& tried) {
    for (unsigned long piece : {0UL, 7UL}) {
        std::map<std::string, std::string> before, after;
        std::array<int, kSysCallKinds> counts{};
        {
            TempDir dir;
            w.setup(dir.path());
            before = SnapshotTree(dir.path());
            FaultInjector inj;
            inj.SetMaxWrite(piece);
            MaybeError e = w.save(dir.path());
            EXPECT_FALSE(e) << w.name << ": " << (e ? e->reason : "");
            counts = inj.Counts();
            after = SnapshotTree(dir.path());
        }
        EXPECT_NE(before, after) << w.name << ": the save changes nothing, the test proves nothing";
        EXPECT_EQ(counts[static_cast<int>(SysCall::Rename)], 1) << w.name;
        if (piece) {
            EXPECT_GT(counts[static_cast<int>(SysCall::Write)], 3) << w.name;
        }

        for (const FaultPoint& p : AllFaultPoints(counts)) {
            const std::string where = w.name + (piece ? " (small writes) " : " ") + p.Name();
            TempDir dir;
            w.setup(dir.path());
            const int fds = OpenDescriptorCount();
            MaybeError e;
            bool fired = false;
            {
                FaultInjector inj;
                inj.SetMaxWrite(piece);
                inj.Arm(p);
                e = w.save(dir.path());
                fired = inj.Fired();
            }
            ++tried;
            ASSERT_TRUE(fired) << where;
            ASSERT_TRUE(e) << where << ": a failed save was reported as success";
            EXPECT_EQ(e->path, (dir.path() / w.target).string()) << where;
            EXPECT_EQ(e->reason, ReasonOf(p.err)) << where;
            EXPECT_EQ(OpenDescriptorCount(), fds) << where << ": a descriptor leaked";
            const auto now = SnapshotTree(dir.path());
            EXPECT_TRUE(LeftoverTemporaries(now).empty()) << where;
            // Only a folder flush comes after the rename: then the new content is whole in place.
            ExpectSameTree(p.call == SysCall::FsyncDir ? after : before, now, where);
        }
    }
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
    const std::string old = "[setting]\r\nsime=5\r\nsime15before=0\r\n[ExtImg]\r\nnum=2\r\n0=a.pac\r\n1=b.bmp\r\n";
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
    const std::set<std::string> allowed(states.begin(), states.end());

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
            renames = inj.Counts()[static_cast<int>(SysCall::Rename)];
        }
        ++tried;
        ASSERT_TRUE(e) << p.Name();
        EXPECT_EQ(e->path, (dir.path() / "ini.ini").string()) << p.Name();
        EXPECT_EQ(e->reason, ReasonOf(p.err)) << p.Name();
        const auto now = SnapshotTree(dir.path());
        EXPECT_EQ(now.size(), 1u) << p.Name();
        EXPECT_TRUE(allowed.count(now.at("ini.ini"))) << p.Name() << ": a file no write ever produced";
        // Nothing is written after the first failure.
        EXPECT_LE(renames, counts[static_cast<int>(SysCall::Rename)]) << p.Name();
        if (p.call != SysCall::FsyncDir) {
            EXPECT_EQ(ini.Serialize(), now.at("ini.ini")) << p.Name();
        }
    }
    std::cout << "[ fault points ] ini.ini closing steps: " << tried << "\n";
}

TEST(FaultInjection, ShortWritesStillProduceTheWholeFile) {
    TempDir dir;
    std::string big;
    for (int i = 0; i < 3000; ++i) big += "2024031" + std::to_string(i % 10) + ",a,b," + std::to_string(i) + ",\r\n";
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
    EXPECT_EQ(fs::status(f).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_FALSE(WriteFileAtomic(dir.path() / "new.csv", "x\r\n"));
    EXPECT_EQ(fs::status(dir.path() / "new.csv").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}
