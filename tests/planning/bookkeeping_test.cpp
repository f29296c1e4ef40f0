// Taking a posting's bookkeeping back and forward on the template list as it stands now: only templates that
// still hold the other side move; the ones edited or deleted since stay as the user left them.
#include <gtest/gtest.h>

#include "planning/FixedCostBookkeeping.h"
#include "support/TestEnv.h"

namespace {

// Every template shares category, day and start month, so two of them differ only in description,
// amount and bookkeeping fields.
FixedCost Template(const char* description, const char* amount) {
    FixedCost c;
    c.category = Sj("住居費");
    c.description = Sj(description);
    c.amount = amount;
    c.day = 20;
    c.startYear = 2024;
    c.startMonth = 3;
    return c;
}

// Takes the template by value and returns a marked copy, so the argument is left unmarked. An
// empty skipped list is the default, so Done(net, may, {}) equals Done(net, may).
FixedCost Done(FixedCost c, Date through, std::vector<Date> skipped = {}) {
    c.doneThrough = through;
    c.skipped = std::move(skipped);
    return c;
}

TEST(Bookkeeping, OnlyTemplatesStillHoldingTheOtherSideMove) {
    const FixedCost rent = Template("家賃", "80000"), net = Template("ネット", "5000"),
                    gas = Template("ガス", "3000");
    const Date may = MakeDate(2024, 5, 20), april = MakeDate(2024, 4, 20);
    // gas was not touched by the posting; rent and net were.
    const BookkeepingChange change{{rent, net, gas}, {Done(rent, may), Done(net, may, {}), gas}};
    // rentEdited carries the posted bookkeeping but a different amount. It therefore equals
    // neither rent's before nor its after entry, and must be left alone.
    FixedCost rentEdited = Done(rent, may);
    rentEdited.amount = "85000";

    struct Case {
        const char* what;
        std::vector<FixedCost> now;
        StepDirection direction;
        std::vector<FixedCost> expected;
    };
    // In the last case the April copy of rent has a doneThrough matching neither side of the
    // change, so only the May entry moves back.
    const Case cases[] = {
        {"undo as posted", change.after, StepDirection::Back, change.before},
        {"redo as taken back", change.before, StepDirection::Forward, change.after},
        {"a template deleted since", {Done(net, may), gas}, StepDirection::Back, {net, gas}},
        {"a template edited since keeps the user's version",
         {rentEdited, Done(net, may), gas},
         StepDirection::Back,
         {rentEdited, net, gas}},
        {"bookkeeping changed since (a later posting) is left",
         {Done(rent, MakeDate(2024, 6, 20)), Done(net, may), gas},
         StepDirection::Back,
         {Done(rent, MakeDate(2024, 6, 20)), net, gas}},
        {"reordered templates are found by their content",
         {gas, Done(net, may), Done(rent, may)},
         StepDirection::Back,
         {gas, net, rent}},
        {"another template of the same line keeps its own bookkeeping",
         {Done(rent, may), Done(net, may), gas, Done(rent, april)},
         StepDirection::Back,
         {rent, net, gas, Done(rent, april)}},
        {"undo twice changes nothing more", change.before, StepDirection::Back, change.before},
    };
    // The whole result list is compared, including its order, against the expected list.
    for (const Case& c : cases) EXPECT_EQ(WithBookkeeping(c.now, change, c.direction), c.expected) << c.what;
}

TEST(Bookkeeping, AFileWithUnreadableLinesIsLeftWhole) {
    TempDir dir;
    const auto file = FixedCostFilePath(dir.path());
    const FixedCost rent = Template("家賃", "80000");
    // A falsy result means the write succeeded.
    ASSERT_FALSE(WriteFixedCosts(file, {Done(rent, MakeDate(2024, 5, 20))}));
    // The appended line fails to parse as a template, which makes the file partly unreadable.
    const std::string damaged = ReadFileBytes(file) + "not a template\r\n";
    WriteFileBytes(file, damaged);
    const MaybeError err =
        ApplyBookkeeping(file, {{rent}, {Done(rent, MakeDate(2024, 5, 20))}}, StepDirection::Back);
    // The error must name the damaged file, and the bytes must stay identical, so even a partial
    // rewrite of the readable line fails the test.
    ASSERT_TRUE(err);
    EXPECT_EQ(err->path, file.string());
    EXPECT_EQ(ReadFileBytes(file), damaged);
}

}  // namespace
