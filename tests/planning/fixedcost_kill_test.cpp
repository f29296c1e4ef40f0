// A child process posts every due fixed cost (month files first, then the bookkeeping) and is killed with
// SIGKILL before and after each system call of its writes. Posting again afterwards, as the next start-up
// does, must leave every due entry in the ledger exactly once.

#include <algorithm>
#include <map>

#include <gtest/gtest.h>

#include "core/CommaText.h"
#include "core/MonthFile.h"
#include "planning/FixedCost.h"
#include "planning/FixedCostPosting.h"
#include "support/KillPoint.h"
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

    // One full posting in this process: the due entries once each, and nothing due afterwards.
    {
        TempDir probe;
        fs::create_directories(probe.path() / "data");
        ASSERT_FALSE(WriteFixedCosts(FixedCostFilePath(probe.path()), templates));
        ASSERT_TRUE(PostAllDue(probe.path()));
        ASSERT_EQ(Ledger(probe.path() / "data"), expected);
        EXPECT_TRUE(
            FindDue(probe.path() / "data", ReadFixedCosts(FixedCostFilePath(probe.path())).list, kToday)
                .entries.empty());
    }

    TempDir dir(TempPlace::Memory);
    const auto layOut = [&] {
        fs::remove_all(dir.path());
        fs::create_directories(dir.path());
        fs::create_directories(dir.path() / "data");
        ASSERT_FALSE(WriteFixedCosts(FixedCostFilePath(dir.path()), templates));
    };
    const SeamCalls calls = KillAtEveryPoint(
        layOut, [&] { return PostAllDue(dir.path()); },
        [&](const KillPoint&, const SeamCalls&) {
            // The next start-up posts what is still due.
            ASSERT_TRUE(PostAllDue(dir.path()));
            EXPECT_EQ(Ledger(dir.path() / "data"), expected)
                << "the ledger does not hold each due entry exactly once";
        });
    // Eighteen month files and the bookkeeping: every one of them is a place to die.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), SysCall::Rename), 19);
}
