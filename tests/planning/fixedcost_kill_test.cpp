// A child process posts every due fixed cost (month files first, then the bookkeeping) and is killed with
// SIGKILL at random moments. Posting again afterwards, as the next start-up does, must leave every due entry
// in the ledger exactly once.

#include <chrono>
#include <iostream>
#include <map>
#include <random>
#include <thread>

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/CommaText.h"
#include "core/MonthFile.h"
#include "planning/FixedCost.h"
#include "planning/FixedCostPosting.h"
#include "support/TestEnv.h"

namespace fs = std::filesystem;

namespace {

const Date kToday = MakeDate(2024, 6, 30);

std::vector<FixedCost> Templates() {
    std::vector<FixedCost> list;
    const char* names[] = {"家賃", "電気", "ネット"};
    const int days[] = {FixedCost::kLastDay, 15, 15};
    for (int i = 0; i < 3; ++i) {
        FixedCost c;
        c.category = Sj("住居");
        c.description = Sj(names[i]);
        c.amount = std::to_string(1000 * (i + 1));
        c.day = days[i];
        c.startYear = 2023;
        c.startMonth = 1;
        list.push_back(c);
    }
    return list;
}

// What the confirmation does when everything is checked: each month written whole, then the bookkeeping.
bool PostAllDue(const fs::path& user) {
    const fs::path data = user / "data";
    FixedCostRead read = ReadFixedCosts(FixedCostFilePath(user));
    if (read.Damaged()) return false;
    const DueList due = FindDue(data, read.list, kToday);
    if (due.error) return false;
    std::map<int, std::map<Date, std::vector<DayPage::Row>>> months;
    for (const DueEntry& e : due.entries)
        months[Year(e.date) * 100 + static_cast<int>(Month(e.date))][e.date].push_back(
            read.list[e.templateIndex].Row());
    std::vector<DayRows> rows;
    for (const auto& [ym, days] : months)
        for (const auto& [date, r] : days) rows.push_back({date, r});
    if (AppendRowsToStoredDays(data, rows).error) return false;
    RecordHandled(read.list, due.entries, {}, {});
    return !WriteFixedCosts(FixedCostFilePath(user), read.list);
}

// How many times each (description, date) stands in the ledger.
std::map<std::pair<std::string, std::string>, int> Ledger(const fs::path& data) {
    std::map<std::pair<std::string, std::string>, int> out;
    for (const auto& f : fs::directory_iterator(data)) {
        if (f.path().extension() != ".csv") continue;
        for (const std::string& line : SplitLines(ReadFileBytes(f.path()))) {
            const auto fields = SplitCommaText(line);
            if (fields.size() >= 3) ++out[{fields[2], fields[0]}];
        }
    }
    return out;
}

}  // namespace

TEST(KillDuringFixedCostPosting, NothingIsEverPostedTwice) {
    const std::vector<FixedCost> templates = Templates();
    std::map<std::pair<std::string, std::string>, int> expected;
    for (const FixedCost& c : templates)
        for (const Date& d : DueDates(c, kToday)) expected[{c.description, FormatYmd(d)}] = 1;
    ASSERT_EQ(expected.size(), 54u);

    // One full posting, timed, to spread the kills over it.
    long postMicros = 0;
    {
        TempDir probe;
        fs::create_directories(probe.path() / "data");
        ASSERT_FALSE(WriteFixedCosts(FixedCostFilePath(probe.path()), templates));
        const auto t0 = std::chrono::steady_clock::now();
        ASSERT_TRUE(PostAllDue(probe.path()));
        postMicros =
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0)
                .count();
        ASSERT_EQ(Ledger(probe.path() / "data"), expected);
        EXPECT_TRUE(
            FindDue(probe.path() / "data", ReadFixedCosts(FixedCostFilePath(probe.path())).list, kToday)
                .entries.empty());
    }
    const long window = std::max(postMicros * 2, 1000L);

    std::mt19937 rng(4711);
    int kills = 0, cut = 0, doubled = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (kills < 60 && std::chrono::steady_clock::now() < deadline) {
        TempDir dir;
        fs::create_directories(dir.path() / "data");
        ASSERT_FALSE(WriteFixedCosts(FixedCostFilePath(dir.path()), templates));
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) _exit(PostAllDue(dir.path()) ? 0 : 3);
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % window));
        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ++kills;
        if (WIFSIGNALED(status)) ++cut;
        ASSERT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << "the posting reported an error";

        // The next start-up posts what is still due.
        ASSERT_TRUE(PostAllDue(dir.path()));
        const auto ledger = Ledger(dir.path() / "data");
        if (ledger != expected) {
            ++doubled;
            ADD_FAILURE() << "kill " << kills << ": the ledger does not hold each due entry exactly once";
            if (doubled > 3) break;
        }
    }
    std::cout << "[ kill test ] one posting of 54 entries takes about " << postMicros << " us; kills "
              << kills << ", cut short " << cut << ", wrong ledgers " << doubled << "\n";
    EXPECT_EQ(doubled, 0);
    EXPECT_GT(cut, kills / 4) << "too few kills landed inside a posting";
}
