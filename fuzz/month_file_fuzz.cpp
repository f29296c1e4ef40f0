// Month files copied from elsewhere or damaged: loading a day and an accounting period never fails, and a
// page saved into any such file loads back as it was saved.

#include "FuzzSupport.h"
#include "core/AccountingPeriod.h"
#include "core/Amount.h"
#include "core/CommaText.h"
#include "core/Cp932.h"
#include "core/Totals.h"
#include "core/MonthFile.h"

namespace {

// A cell as the grid may hold it, and as it is stored: line breaks and NULs become blanks.
std::string Stored(std::string s) {
    for (char& c : s)
        if (c == '\r' || c == '\n' || c == '\0') c = ' ';
    return s;
}

std::string Cell(FuzzedDataProvider& fdp) {
    std::string s = fdp.ConsumeRandomLengthString(24);
    if (!IsCleanCp932(Stored(s))) s.clear();
    return s;
}

// "a" is an expense and "b" an income, in any letter case; every other name is in no total.
class TwoKinds : public CategoryKinds {
public:
    CategoryKind KindOf(std::string_view name) const override {
        if (SameTextCI(name, "a")) return CategoryKind::Expense;
        if (SameTextCI(name, "b")) return CategoryKind::Income;
        return CategoryKind::None;
    }
};

// The period balance computed from the files' text: whole lines, whole fields, one file after the other.
TotalResult ModelTotal(const std::vector<std::string>& files, int lo, int hi, bool expenseOnly) {
    TotalResult res;
    TwoKinds kinds;
    for (const std::string& bytes : files) {
        for (const std::string& line : SplitLines(bytes)) {
            const auto f = SplitCommaText(line);
            std::int32_t d = 0;
            if (f.size() < 2 || !IsWholeNumber(f[0], &d) || d < lo || d > hi) continue;
            const CategoryKind k = kinds.KindOf(f[1]);
            const Money v = AmountValue(f.size() > 3 ? f[3] : std::string());
            bool ok = true;
            if (k == CategoryKind::Expense)
                ok = !__builtin_sub_overflow(res.total, v, &res.total);
            else if (k == CategoryKind::Income && !expenseOnly)
                ok = CheckedAdd(res.total, v);
            if (!ok) {
                res.overflow = true;
                return res;
            }
        }
    }
    return res;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace fs = std::filesystem;
    static const fs::path dataDir = [] {
        fs::create_directories(ScratchDir() / "data");
        return ScratchDir() / "data";
    }();

    FuzzedDataProvider fdp(data, size);
    const Date day = MakeDate(2024, 3, fdp.ConsumeIntegralInRange(1u, 31u));
    const int closingDay = fdp.ConsumeIntegralInRange(0, 28);
    const bool before15 = fdp.ConsumeBool();
    DayPage page;
    const int rows = fdp.ConsumeIntegralInRange(0, 4);
    for (int r = 0; r < rows; ++r) {
        if (r) page.AppendRow();
        for (int c = 0; c < 4; ++c) page.SetCell(r, c, Cell(fdp));
    }
    const std::string neighbour = fdp.ConsumeRandomLengthString(200);
    const std::string content = fdp.ConsumeRemainingBytesAsString();
    PutFile(dataDir / "202402.csv", neighbour);
    PutFile(dataDir / "202403.csv", content);
    PutFile(dataDir / "202404.csv", neighbour);

    DayPage loaded;
    FUZZ_CHECK(!LoadDayPage(dataDir, day, loaded));
    FUZZ_CHECK(loaded.RowCount() >= 1);
    std::vector<std::string> lines;
    const AccountingPeriod period = PeriodOf(day, closingDay, before15);
    FUZZ_CHECK(!LoadPeriodLines(dataDir, period, closingDay, lines));
    for (const std::string& l : lines) FUZZ_CHECK(!l.empty());

    // The period balance agrees with one computed from the files' text by hand.
    std::vector<std::string> files{Month(period.firstDay) == 2 ? neighbour : content};
    if (Month(period.lastDay) != Month(period.firstDay))
        files.push_back(Month(period.lastDay) == 4 ? neighbour : content);
    for (bool expenseOnly : {false, true}) {
        const TotalResult total =
            PeriodTotal(dataDir, period.firstDay, period.lastDay, TwoKinds(), expenseOnly);
        const TotalResult model =
            ModelTotal(files, YmdNumber(period.firstDay), YmdNumber(period.lastDay), expenseOnly);
        FUZZ_CHECK(!total.error && total.overflow == model.overflow);
        if (!model.overflow) FUZZ_CHECK(total.total == model.total);
    }

    // Save the page into this file and read the day back: exactly its complete rows, in order.
    PutFile(dataDir / "202403.csv", JoinLines(MergeDayIntoLines(SplitLines(content), day, page)));
    FUZZ_CHECK(!LoadDayPage(dataDir, day, loaded));
    std::vector<DayPage::Row> want;
    for (const DayPage::Row& row : page.Rows())
        if (!row[DayPage::kCategory].empty() && !row[DayPage::kAmount].empty())
            want.push_back({Stored(row[0]), Stored(row[1]), Stored(row[2]), Stored(row[3])});
    if (want.empty()) want.push_back(DayPage::Row{});
    FUZZ_CHECK(loaded.Rows() == want);
    return 0;
}
