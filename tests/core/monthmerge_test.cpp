#include <gtest/gtest.h>

#include "core/CommaText.h"
#include "core/MonthMerge.h"
#include "support/TestEnv.h"

#include <optional>
#include <string>
#include <vector>

namespace {

// Lines of December 2024 as the program stores them (CP932).
const std::string A1 = Sj("20241201,食費,昼食,800,");
const std::string A1x = Sj("20241201,食費,昼食,850,");  // A1 changed on one computer
const std::string A1y = Sj("20241201,食費,昼食,900,");  // A1 changed on the other
const std::string A2 = Sj("20241201,交通費,バス,420,");
const std::string A3 = Sj("20241201,日用品,洗剤,398,特売");
const std::string B1 = Sj("20241202,食費,夕食,1200,");
const std::string B2 = Sj("20241202,交際費,お茶,500,");
const std::string C1 = Sj("20241227,住居費,家賃,80000,");  // a fixed cost, posted by whichever computer runs
// Lines of no day, kept byte for byte: a date that is no day, a NUL first, no date at all.
const std::string kBadDate = Sj("20241232,食費,bad,1,");
const std::string kNulFirst = std::string(
    "\0"
    "20241201,x,y,1,",
    16);
const std::string kNoDate = Sj("メモ,だけ");

std::string File(const std::vector<std::string>& lines) { return JoinLines(lines); }

TEST(MonthMergeTest, CleanMergesKeepEveryLineOnce) {
    struct Case {
        const char* name;
        std::optional<std::vector<std::string>> base;
        std::vector<std::string> ours, theirs, merged;
    };
    const Case cases[] = {
        {"additions on both sides, other days", {{A1}}, {A1, B1}, {A1, C1}, {A1, B1, C1}},
        {"additions on both sides, the same day", {{A1}}, {A1, A2}, {A1, A3}, {A1, A2, A3}},
        {"the same fixed cost posted on both counts once",
         {{A1}},
         {A1, C1, B1},
         {A1, B2, C1},
         {A1, C1, B1, B2}},
        {"a line changed on one side, the day untouched on the other",
         {{A1, B1}},
         {A1x, B1},
         {A1, B1, C1},
         {A1x, B1, C1}},
        {"a day removed on one side, untouched on the other", {{A1, B1}}, {B1}, {A1, B1, C1}, {B1, C1}},
        {"both changed a line the same way", {{A1, B1}}, {A1x, B1, C1}, {A1x, B1}, {A1x, B1, C1}},
        {"a line twice on one side stays twice", {{A1}}, {A1, C1, C1}, {A1, C1}, {A1, C1, C1}},
        {"first meeting: the union", std::nullopt, {A1, B1}, {A1x, B1, C1}, {A1, A1x, B1, C1}},
        {"first meeting: the same lines in another order",
         std::nullopt,
         {A1, A2, B1},
         {B1, A2, A1},
         {A1, A2, B1}},
        {"lines of no day kept byte for byte",
         {{A1, kNoDate}},
         {A1, kNoDate, B1, ""},
         {kBadDate, A1, kNoDate, kNulFirst},
         {A1, kNoDate, B1, "", kBadDate, kNulFirst}},
        {"a line of no day removed on one side", {{A1, kNoDate}}, {A1, B1}, {A1, kNoDate, C1}, {A1, B1, C1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<std::string> base =
            c.base ? std::optional<std::string>(File(*c.base)) : std::nullopt;
        const std::string ours = File(c.ours), theirs = File(c.theirs);
        const MonthMerge m =
            MonthMerge::Of(base ? std::optional<std::string_view>(*base) : std::nullopt, ours, theirs);
        EXPECT_TRUE(m.Clean());
        EXPECT_EQ(SplitLines(m.Build()), c.merged);
    }
}

TEST(MonthMergeTest, ASideThatWinsWholeComesBackByteForByte) {
    // Bare LF line ends, a last line without one: the bytes are not rewritten when one side wins whole.
    const std::string base = A1 + "\n" + B1, changed = A1x + "\n" + B1 + "\n" + kNulFirst;
    EXPECT_EQ(MonthMerge::Of(base, base, changed).Build(), changed);
    EXPECT_EQ(MonthMerge::Of(base, changed, base).Build(), changed);
    EXPECT_EQ(MonthMerge::Of(std::nullopt, changed, changed).Build(), changed);
}

TEST(MonthMergeTest, ADayChangedOnOneSideAndKeptOrChangedOnTheOtherIsAConflict) {
    struct Case {
        const char* name;
        std::vector<std::string> base, ours, theirs;
        std::vector<std::string> conflictOurs, conflictTheirs;
    };
    const Case cases[] = {
        {"changed on one side, another line added on the other",
         {A1, B1},
         {A1x, B1},
         {A1, A2, B1},
         {A1x},
         {A1, A2}},
        {"removed on one side, another line added on the other",
         {A1, A2, B1},
         {A2, B1},
         {A1, A2, A3, B1},
         {A2},
         {A1, A2, A3}},
        {"the same line changed two ways", {A1, B1}, {A1x, B1}, {A1y, B1}, {A1x}, {A1y}},
        {"removed on one side, changed on the other", {A1, A2, B1}, {A2, B1}, {A1x, A2, B1}, {A2}, {A1x, A2}},
        {"removed on both sides, another line added on one",
         {A1, A2, B1},
         {A2, B1},
         {A2, A3, B1},
         {A2},
         {A2, A3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string base = File(c.base);
        const MonthMerge m = MonthMerge::Of(base, File(c.ours), File(c.theirs));
        ASSERT_EQ(m.Conflicts().size(), 1u);
        const DayConflict& day = m.Conflicts()[0];
        EXPECT_EQ(day.day, "20241201");
        EXPECT_EQ(day.ours, c.conflictOurs);
        EXPECT_EQ(day.theirs, c.conflictTheirs);
    }
}

TEST(MonthMergeTest, TheUsersChoicesSettleAConflictAndTheOtherDaysStayMerged) {
    const std::string base = File({A1, B1}), ours = File({A1x, B1, C1}), theirs = File({A1, A2, B1, kNoDate});
    const MonthMerge m = MonthMerge::Of(base, ours, theirs);
    ASSERT_EQ(m.Conflicts().size(), 1u);
    EXPECT_EQ(m.Conflicts()[0].ours, (std::vector<std::string>{A1x}));
    EXPECT_EQ(m.Conflicts()[0].theirs, (std::vector<std::string>{A1, A2}));

    // The changed line instead of the old one, and the other computer's new line.
    EXPECT_EQ(m.Build({DayChoice{{true}, {false, true}}}), File({A1x, A2, B1, C1, kNoDate}));
    // Without a choice nothing is dropped.
    EXPECT_EQ(m.Build(), File({A1x, A1, A2, B1, C1, kNoDate}));
}

TEST(SettleDayTest, KeptLinesInOrderTheSameLineOnce) {
    const DayConflict day{"20241201", {A1, A2, A3}, {A2, A1x}};
    EXPECT_EQ(SettleDay(day, {{true, true, false}, {true, true}}), (std::vector<std::string>{A1, A2, A1x}));
    EXPECT_EQ(SettleDay(day, {{false, false, false}, {true, false}}), (std::vector<std::string>{A2}));
    EXPECT_TRUE(SettleDay(day, {{false, false, false}, {false, false}}).empty());
}

// Saving a page while the other computer's lines arrived in the file since it was loaded.
TEST(PageMergeTest, TheOtherComputersLinesSurviveASave) {
    const Date day = MakeDate(2024, 12, 1);
    auto page = [](const std::vector<DayPage::Row>& rows) {
        DayPage p;
        for (size_t i = 0; i < rows.size(); ++i) {
            if (i) p.AppendRow();
            p.RowAt(static_cast<int>(i)) = rows[i];
        }
        return p;
    };
    const DayPage::Row lunch{Sj("食費"), Sj("昼食"), "800", ""},
        lunchChanged{Sj("食費"), Sj("昼食"), "850", ""}, soap{Sj("日用品"), Sj("洗剤"), "398", Sj("特売")};
    const std::vector<std::string> loaded{A1};  // the day's lines when the page was loaded

    // The other computer added a line on the same day and one on another day.
    const std::string fileNow = File({B1, A1, A2});
    PageMerge m = MergePageIntoFile(fileNow, day, loaded, page({lunch, soap}));
    ASSERT_FALSE(m.conflict);
    EXPECT_EQ(m.fileLines, (std::vector<std::string>{B1, A1, A3, A2}));

    // The user changed a line the other computer kept, while it added one: the user chooses.
    m = MergePageIntoFile(fileNow, day, loaded, page({lunchChanged}));
    ASSERT_TRUE(m.conflict);
    EXPECT_EQ(m.conflict->ours, (std::vector<std::string>{A1x}));
    EXPECT_EQ(m.conflict->theirs, (std::vector<std::string>{A1, A2}));

    // The other computer left the day alone: the page is saved as it is, a removal included.
    m = MergePageIntoFile(File({A1, B1}), day, loaded, page({soap}));
    ASSERT_FALSE(m.conflict);
    EXPECT_EQ(m.fileLines, (std::vector<std::string>{B1, A3}));
}

}  // namespace
