// A child process saves a series of day pages and is killed with SIGKILL before and after each system call of
// its writes. After every kill each month file must hold exactly what the saves whose rename went through
// made of it: never a torn file, never a lost save, never a save that landed before its rename.

#include <algorithm>
#include <map>
#include <random>

#include <gtest/gtest.h>

#include "core/AtomicFile.h"
#include "core/CommaText.h"
#include "core/DayPage.h"
#include "core/MonthFile.h"
#include "core/StaleTempFiles.h"
#include "support/KillPoint.h"
#include "support/TestEnv.h"

namespace fs = std::filesystem;

namespace {

constexpr int kMonths = 3;
constexpr long kSaves = 12;

Date DateOfSave(long n) {
    std::mt19937 rng(static_cast<unsigned>(n * 7919 + 17));
    return MakeDate(2024, 1 + rng() % kMonths, 1 + rng() % 28);
}

// Deterministic page for save n: 0 to 5 complete rows (0 clears the day), text that needs quoting, CP932.
DayPage PageOfSave(long n) {
    std::mt19937 rng(static_cast<unsigned>(n * 104729 + 3));
    static const std::string cats[] = {Sj("食費"), Sj("交通費"), Sj("給料"), "misc", Sj("ｶﾀｶﾅ")};
    static const std::string texts[] = {"", Sj("昼ご飯"), "a, \"quoted\" b", Sj("表示"), "  spaced  "};
    DayPage p;
    const int rows = static_cast<int>(rng() % 6);
    for (int r = 0; r < rows; ++r) {
        if (r) p.AppendRow();
        p.SetCell(r, 0, cats[rng() % 5]);
        p.SetCell(r, 1, texts[rng() % 5]);
        p.SetCell(r, 2, std::to_string(static_cast<int>(rng() % 200000) - 50000));
        p.SetCell(r, 3, texts[rng() % 5] + std::to_string(n));
    }
    return p;
}

int MonthOf(long n) { return static_cast<int>(static_cast<unsigned>(DateOfSave(n).month())); }
std::string MonthName(int m) { return "20240" + std::to_string(m) + ".csv"; }

// Every line of a month file splits into a dated entry of that month.
bool Parses(const std::string& bytes, int month) {
    const std::string prefix = "20240" + std::to_string(month);
    for (const std::string& line : SplitLines(bytes)) {
        auto f = SplitCommaText(line);
        if (f.size() < 4 || f[0].rfind(prefix, 0) != 0) return false;
    }
    return true;
}

}  // namespace

TEST(KillDuringSave, MonthFilesHoldExactlyTheSavesWhoseRenameWentThrough) {
    using Months = std::map<int, std::string>;
    Months start;
    for (int m = 1; m <= kMonths; ++m) {
        std::vector<std::string> lines;
        for (int d = 1; d <= 28; ++d)
            lines.push_back(
                JoinCommaText({"20240" + std::to_string(m) + (d < 10 ? "0" : "") + std::to_string(d),
                               Sj("食費"), "start", std::to_string(d * 100), ""}));
        start[m] = JoinLines(lines);
    }
    // The files after each save that changes something: a save that changes nothing writes nothing, so the
    // k-th rename brings states[k].
    std::vector<Months> states{start};
    for (long n = 0; n < kSaves; ++n) {
        Months next = states.back();
        const int m = MonthOf(n);
        next[m] = JoinLines(MergeDayIntoLines(SplitLines(next[m]), DateOfSave(n), PageOfSave(n)));
        if (next != states.back()) states.push_back(next);
    }
    ASSERT_GT(states.size(), 8u);

    TempDir dir(TempPlace::Memory);
    const fs::path data = dir.path() / "data";
    const auto layOut = [&] {
        fs::remove_all(data);
        fs::create_directories(data);
        for (const auto& [m, bytes] : start) WriteFileBytes(data / MonthName(m), bytes);
    };
    const auto saveAll = [&] {
        for (long n = 0; n < kSaves; ++n)
            if (SaveDayPage(data, DateOfSave(n), PageOfSave(n))) return false;
        return true;
    };
    int withLeftover = 0;
    const SeamCalls calls = KillAtEveryPoint(layOut, saveAll, [&](const KillPoint& at, const SeamCalls& all) {
        const int renamed = CallsDone(all, at, SysCall::Rename);
        ASSERT_LT(renamed, static_cast<int>(states.size()));
        for (int m = 1; m <= kMonths; ++m) {
            const std::string now = ReadFileBytes(data / MonthName(m));
            EXPECT_TRUE(Parses(now, m)) << MonthName(m) << " is torn";
            EXPECT_TRUE(now == states[static_cast<size_t>(renamed)].at(m))
                << MonthName(m) << " is not the file after " << renamed << " renames (" << now.size()
                << " bytes)";
        }
        // A killed save leaves at most its own temporary file, which the next start removes.
        int left = 0;
        for (const auto& e : fs::directory_iterator(data))
            if (e.path().filename().string().find(".tmp-") != std::string::npos) ++left;
        EXPECT_LE(left, 1);
        withLeftover += left;
        RemoveStaleTempFiles(data);
        EXPECT_EQ(std::distance(fs::directory_iterator(data), fs::directory_iterator()), kMonths);
    });
    EXPECT_EQ(std::count(calls.begin(), calls.end(), SysCall::Rename), static_cast<long>(states.size()) - 1)
        << "one rename per save that changes its file";
    EXPECT_GT(withLeftover, 0) << "no kill fell between a temporary file's creation and its rename";
}

// Points counted over the calls of one kind land on that kind: the file is new exactly once its rename has
// returned, whichever call of whichever kind the child dies at.
TEST(KillDuringSave, DeathAtTheCallsOfEachKindLeavesTheOldOrTheNewFile) {
    TempDir dir(TempPlace::Memory);
    const fs::path file = dir.path() / "202401.csv";
    const std::string before = "20240101,a,,1,\r\n", after = std::string(20000, 'x') + "\r\n";
    const auto layOut = [&] { WriteFileBytes(file, before); };
    const auto save = [&] { return !WriteFileAtomic(file, after); };
    for (int k = 0; k < kSysCallKinds; ++k) {
        const SysCall kind = static_cast<SysCall>(k);
        SCOPED_TRACE(SysCallName(kind));
        int points = 0;
        KillAtEveryPoint(
            layOut, save,
            [&](const KillPoint& at, const SeamCalls& calls) {
                ++points;
                EXPECT_EQ(at.kind, kind);
                EXPECT_EQ(ReadFileBytes(file), CallsDone(calls, at, SysCall::Rename) ? after : before);
            },
            kind);
        // open: the temporary file and the folder for its flush; every other kind once.
        EXPECT_EQ(points, kind == SysCall::Open ? 4 : 2);
    }
}
