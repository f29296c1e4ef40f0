/*
 * Checks how amounts become totals: PageTotal over one day page, PeriodTotal over the month files
 * between two dates, and the label texts for a result. A row counts only when its category is in
 * the list, matched ignoring case. Incomes add and expenses subtract; with the expense-only flag,
 * only the expenses count. Overflow must be flagged, not wrapped, and an unreadable file must be
 * reported with its path.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "categories/CategoryList.h"
#include "core/MonthFile.h"
#include "core/Totals.h"
#include "support/TestEnv.h"

namespace fs = std::filesystem;

namespace {

// 食費 and Ａｂｃ are expenses, 給料 is income, Gift is income.
CategoryList SmallList() {
    return CategoryListOf({{"支出", "食費"}, {"収入", "給料"}, {"支出", "Ａｂｃ"}, {"収入", "Gift"}});
}

// Each entry after the first appends a row before its cells are set; row 0 is written without an
// append.
DayPage PageOf(const std::vector<std::pair<std::string, std::string>>& rows) {
    DayPage page;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (i) page.AppendRow();
        page.SetCell(static_cast<int>(i), DayPage::kCategory, Sj(rows[i].first));
        page.SetCell(static_cast<int>(i), DayPage::kAmount, rows[i].second);
    }
    return page;
}

// The first test adds 15000 for an amount of 1.5, so one yen is 10000 units.
constexpr Money Yen(long long y) { return y * kMoneyScale; }

TEST(PageTotal, AddsIncomesSubtractsExpensesAndSkipsUnknownCategories) {
    const CategoryList list = SmallList();
    const DayPage page = PageOf({
        {"食費", "800"},
        {"給料", "300000"},
        {"未登録", "500"},  // not in the list: no total
        {"ａＢＣ", "100"},  // full-width letters match ignoring case
        {"gift", "1.5"},    // ASCII letters match ignoring case
        {"食費", "abc"},    // not a number: 0
        {"食費", ""},
        {"", "700"},
    });
    TotalResult t = PageTotal(page, list, false);
    EXPECT_FALSE(t.overflow);
    // 300000 plus 1.5 for gift, minus 800 and 100. The unknown category, the empty category and
    // the amounts abc and empty add nothing.
    EXPECT_EQ(t.total, Yen(300000) + 15000 - Yen(800) - Yen(100));
    t = PageTotal(page, list, true);
    // With expense-only set, the income rows drop out and only minus 800 and 100 remain.
    EXPECT_EQ(t.total, -Yen(900));
    EXPECT_EQ(PageTotal(DayPage{}, list, false).total, 0);
}

TEST(PageTotal, OverflowIsDetectedNotWrapped) {
    const CategoryList list = SmallList();
    const std::string big = "922337203685477";
    TotalResult t = PageTotal(PageOf({{"給料", big}, {"給料", big}}), list, false);
    EXPECT_TRUE(t.overflow);
    t = PageTotal(PageOf({{"食費", big}, {"食費", big}}), list, false);
    EXPECT_TRUE(t.overflow);
    // Subtracting the most negative amount overflows from 0, but not from -1.
    t = PageTotal(PageOf({{"食費", "-922337203685477.5808"}}), list, false);
    EXPECT_TRUE(t.overflow);
    // The first expense makes the running total -1 unit, and -1 minus the most negative value is
    // exactly the largest Money, so nothing overflows.
    t = PageTotal(PageOf({{"食費", "0.0001"}, {"食費", "-922337203685477.5808"}}), list, false);
    EXPECT_FALSE(t.overflow);
    EXPECT_EQ(t.total, std::numeric_limits<Money>::max());
    // Incomes and expenses that cancel out stay exact.
    t = PageTotal(PageOf({{"給料", big}, {"食費", big}, {"給料", "1"}}), list, false);
    EXPECT_FALSE(t.overflow);
    EXPECT_EQ(t.total, Yen(1));
    EXPECT_EQ(DayTotalText(PageTotal(PageOf({{"給料", big}, {"給料", big}}), list, false), false),
              "今日の収支 ---");
}

// gtest builds a fresh fixture for each test, so each test gets its own empty directory and list.
class PeriodTotalTest : public ::testing::Test {
protected:
    void Write(const std::string& ym, const std::vector<std::string>& utf8Lines) {
        std::string body;
        for (const auto& l : utf8Lines) body += Sj(l) + "\r\n";
        WriteFileBytes(tmp.path() / (ym + ".csv"), body);
    }
    TotalResult Total(Date first, Date last, bool expenseOnly = false) {
        return PeriodTotal(tmp.path(), first, last, list, expenseOnly);
    }
    TempDir tmp;
    CategoryList list = SmallList();
};

TEST_F(PeriodTotalTest, SumsTheDaysFromFirstToLastAcrossTwoFiles) {
    Write("202404", {
                        "20240425,食費,before,1000,",
                        "20240426,食費,first_day,100,",
                        "20240430,給料,x,50000,",
                        "2024043x,給料,bad_date,7,",
                    });
    Write("202405", {
                        "20240525,食費,last_day,200,",
                        "20240526,食費,after,4000,",
                        "",
                        "20240510,ａｂｃ,x,30,",
                        "20240511,未登録,x,9999,",
                        "20240512,食費,x,not_a_number,",
                        "20240513,食費",
                        "\"20240514\",Gift,x,\" 5 \",",
                        "x20240515,給料,x,888,",
                    });
    const Date first = MakeDate(2024, 4, 26), last = MakeDate(2024, 5, 25);
    TotalResult t = Total(first, last);
    EXPECT_FALSE(t.error);
    EXPECT_FALSE(t.overflow);
    // Only 26 April to 25 May counts: 50000 and the quoted 5 add, and 100, 200 and 30 subtract.
    // Days outside the window, a date with a letter, the unknown category, a non-number and a line
    // without an amount add nothing.
    EXPECT_EQ(t.total, Yen(50000) + Yen(5) - Yen(100) - Yen(200) - Yen(30));
    EXPECT_EQ(Total(first, last, true).total, -Yen(330));
}

TEST_F(PeriodTotalTest, MissingFilesAddNothing) {
    EXPECT_EQ(Total(MakeDate(2024, 5, 1), MakeDate(2024, 5, 31)).total, 0);
    // With closing day 25, on 1 June before 202406.csv exists: the entries from 26 May on.
    Write("202405", {"20240525,食費,x,1,", "20240526,食費,x,20,", "20240531,給料,x,300,"});
    // Only 202405.csv exists and 25 May falls before the window, leaving 300 minus 20.
    TotalResult t = Total(MakeDate(2024, 5, 26), MakeDate(2024, 6, 25));
    EXPECT_FALSE(t.error);
    EXPECT_EQ(t.total, Yen(280));
}

TEST_F(PeriodTotalTest, UnreadableFileIsReported) {
    // A directory with the month file's name cannot be read as a file, and the error names that
    // path.
    fs::create_directories(tmp.path() / "202406.csv");
    Write("202405", {"20240526,食費,x,20,"});
    TotalResult t = Total(MakeDate(2024, 5, 26), MakeDate(2024, 6, 25));
    ASSERT_TRUE(t.error);
    EXPECT_EQ(t.error->path, (tmp.path() / "202406.csv").string());
}

TEST_F(PeriodTotalTest, OverflowIsDetected) {
    Write("202405", {"20240501,給料,x,922337203685477,", "20240502,給料,x,922337203685477,"});
    EXPECT_TRUE(Total(MakeDate(2024, 5, 1), MakeDate(2024, 5, 31)).overflow);
}

TEST(TotalLabels, ShowTheBalanceOrTheSpending) {
    auto with = [](Money m) {
        TotalResult t;
        t.total = m;
        return t;
    };
    EXPECT_EQ(DayTotalText(with(Yen(800)), false), "今日の収支 ¥800");
    EXPECT_EQ(DayTotalText(with(0), false), "今日の収支 ¥0");
    EXPECT_EQ(DayTotalText(with(-Yen(1000)), true), "今日の支出 ▲ ¥1,000");
    // -12345000 units is minus 1,234.5 yen. A negative shows ▲, then the absolute value with
    // thousands separators and its fraction.
    EXPECT_EQ(MonthTotalText(with(-12345000), false), "今月の収支 ▲ ¥1,234.5");
    EXPECT_EQ(MonthTotalText(with(Yen(298900)), false), "今月の収支 ¥298,900");
    EXPECT_EQ(MonthTotalText(with(-Yen(1000)), true), "今月の総支出 ▲ ¥1,000");

    // Expense-only mode with an income of 300 000 and expenses of 1 000.
    const CategoryList list = SmallList();
    const DayPage page = PageOf({{"給料", "300000"}, {"食費", "600"}, {"食費", "400"}});
    // Expense-only ignores the 300000 income and shows minus 1,000; the full balance is 300000
    // minus 1000.
    EXPECT_EQ(DayTotalText(PageTotal(page, list, true), true), "今日の支出 ▲ ¥1,000");
    EXPECT_EQ(DayTotalText(PageTotal(page, list, false), false), "今日の収支 ¥299,000");
}

}  // namespace
