// Month files copied from elsewhere or damaged: loading a day and an accounting period never fails, and a
// page saved into any such file loads back as it was saved.

#include "FuzzSupport.h"
#include "core/AccountingPeriod.h"
#include "core/MonthFile.h"

namespace {

std::string Cell(FuzzedDataProvider& fdp) {
    std::string s = fdp.ConsumeRandomLengthString(24);
    // The grid holds one line of CP932 text per cell.
    if (!IsCleanCp932(s) || s.find_first_of("\r\n") != std::string::npos) s.clear();
    return s;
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

    // Save the page into this file and read the day back: exactly its complete rows, in order.
    PutFile(dataDir / "202403.csv", JoinLines(MergeDayIntoLines(SplitLines(content), day, page)));
    FUZZ_CHECK(!LoadDayPage(dataDir, day, loaded));
    std::vector<DayPage::Row> want;
    for (const DayPage::Row& row : page.Rows())
        if (!row[DayPage::kCategory].empty() && !row[DayPage::kAmount].empty()) want.push_back(row);
    if (want.empty()) want.push_back(DayPage::Row{});
    FUZZ_CHECK(loaded.Rows() == want);
    return 0;
}
