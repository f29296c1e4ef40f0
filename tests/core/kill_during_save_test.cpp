// A child process saves day pages in a loop and is killed with SIGKILL at random moments. After every kill
// each month file must hold exactly the entries before or after the save that was cut short.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <iostream>
#include <map>
#include <random>
#include <thread>

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/CommaText.h"
#include "core/DayPage.h"
#include "core/MonthFile.h"
#include "support/TestEnv.h"

namespace fs = std::filesystem;

namespace {

struct Progress {
    std::atomic<long> started{-1};   // the save the child is in, or last began
    std::atomic<long> finished{-1};  // the last save that returned success
    std::atomic<int> failed{0};      // set when a save reported an error
};

constexpr int kMonths = 3;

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
    // Enough rows per file that a write takes a measurable time.
    for (int r = 0; r < 40; ++r) {
        p.AppendRow();
        p.SetCell(p.RowCount() - 1, 0, "filler");
        p.SetCell(p.RowCount() - 1, 2, std::to_string(r));
        p.SetCell(p.RowCount() - 1, 3, std::string(static_cast<size_t>(r * 7), 'm'));
    }
    return p;
}

std::string MonthName(int m) { return "20240" + std::to_string(m) + ".csv"; }

std::string Apply(const std::string& content, long n) {
    return JoinLines(MergeDayIntoLines(SplitLines(content), DateOfSave(n), PageOfSave(n)));
}

[[noreturn]] void SaveForever(const fs::path& dataDir, long from, Progress* progress) {
    for (long n = from;; ++n) {
        progress->started.store(n);
        if (SaveDayPage(dataDir, DateOfSave(n), PageOfSave(n))) {
            progress->failed.store(1);
            _exit(3);
        }
        progress->finished.store(n);
    }
}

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

TEST(KillDuringSave, MonthFilesAreNeverTornOrLost) {
    TempDir dir;
    const fs::path data = dir.path() / "data";
    fs::create_directories(data);
    std::map<int, std::string> model;
    for (int m = 1; m <= kMonths; ++m) {
        std::vector<std::string> lines;
        for (int d = 1; d <= 28; ++d)
            lines.push_back(
                JoinCommaText({"20240" + std::to_string(m) + (d < 10 ? "0" : "") + std::to_string(d),
                               Sj("食費"), "start", std::to_string(d * 100), ""}));
        model[m] = JoinLines(lines);
        WriteFileBytes(data / MonthName(m), model[m]);
    }

    void* mem = mmap(nullptr, sizeof(Progress), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mem, MAP_FAILED);
    auto* progress = new (mem) Progress;

    // Kill moments spread over about three saves (the first after the fork is the slowest), so that every
    // step of a save gets hit.
    long saveMicros = 0;
    {
        TempDir probe;
        fs::copy(data, probe.path());
        const auto t0 = std::chrono::steady_clock::now();
        for (long n = 0; n < 5; ++n) ASSERT_FALSE(SaveDayPage(probe.path(), DateOfSave(n), PageOfSave(n)));
        saveMicros =
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0)
                .count() /
            5;
    }
    const long window = std::clamp(saveMicros * 3, 1000L, 60000L);

    std::mt19937 rng(12345);
    long next = 0;  // the first save not yet in the model
    int kills = 0, midSave = 0, landed = 0, torn = 0, leftovers = 0;
    const int kKills = 1000;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (kills < kKills && std::chrono::steady_clock::now() < deadline) {
        progress->started.store(next - 1);
        progress->finished.store(next - 1);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) SaveForever(data, next, progress);

        // Wait until the loop runs, then let it go on for up to a few saves.
        for (int i = 0; i < 20000 && progress->started.load() < next; ++i)
            std::this_thread::sleep_for(std::chrono::microseconds(20));
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % window));
        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_EQ(progress->failed.load(), 0) << "a save reported an error";
        ++kills;

        const long started = progress->started.load(), finished = progress->finished.load();
        for (long n = next; n <= finished; ++n) {
            const int m = static_cast<int>(static_cast<unsigned>(DateOfSave(n).month()));
            model[m] = Apply(model[m], n);
        }
        next = std::max(next, finished + 1);
        int cutMonth = 0;
        std::string after;
        if (started == next) {
            ++midSave;
            cutMonth = static_cast<int>(static_cast<unsigned>(DateOfSave(started).month()));
            after = Apply(model[cutMonth], started);
        }
        for (int m = 1; m <= kMonths; ++m) {
            const std::string now = ReadFileBytes(data / MonthName(m));
            const bool ok = Parses(now, m) && (now == model[m] || (m == cutMonth && now == after));
            if (!ok) {
                ++torn;
                ADD_FAILURE() << "kill " << kills << ": " << MonthName(m)
                              << " is neither before nor after save " << started << " (" << now.size()
                              << " bytes)";
                model[m] = now;  // go on from what is there, to count further faults separately
            }
            if (m == cutMonth && now == after && now != model[m]) {
                ++landed;
                model[m] = after;
                next = started + 1;
            }
        }
        if (torn > 5) break;
    }
    for (const auto& e : fs::directory_iterator(data))
        if (e.path().filename().string().find(".tmp-") != std::string::npos) ++leftovers;
    munmap(mem, sizeof(Progress));

    std::cout << "[ kill test ] one save takes about " << saveMicros << " us; kills " << kills
              << ", during a save " << midSave << " (new content in place " << landed
              << "), torn or lost files " << torn << ", saves done " << next
              << ", temporary files left by killed saves " << leftovers << "\n";
    EXPECT_GE(kills, kKills);
    EXPECT_EQ(torn, 0);
    EXPECT_GT(midSave, kills / 4) << "too few kills landed inside a save";
}
