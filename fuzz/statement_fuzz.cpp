// Bank and card statements of any shape (CSV in any encoding, OFX): reading never fails, every line that
// reads whole has a date and an amount, the rows stored are texts the program can hold and amounts the day
// page accepts, and a remembered mapping reads back as it was written.

#include "FuzzSupport.h"
#include "categories/CategoryList.h"
#include "core/Amount.h"
#include "core/Cp932.h"
#include "importing/ColumnMapping.h"
#include "importing/ImportMapFile.h"
#include "importing/ImportRows.h"
#include "importing/LedgerIndex.h"
#include "importing/OfxStatement.h"
#include "importing/StatementTable.h"
#include "importing/StatementValues.h"

namespace {

const CategoryList& Categories() {
    static const CategoryList list = [] {
        CellTable t;
        t.Resize(3, 3);
        t.At(0, 1) = *Utf8ToCp932("支出");
        t.At(1, 1) = "a";
        t.At(0, 2) = *Utf8ToCp932("収入");
        t.At(1, 2) = "b";
        CategoryList l;
        l.LoadFrom(t);
        return l;
    }();
    return list;
}

void CheckRows(std::vector<StatementLine> lines) {
    for (const StatementLine& l : lines) {
        if (l.problem == ImportProblem::None) FUZZ_CHECK(l.date && l.outflow && *l.outflow != 0);
    }
    LedgerIndex ledger;
    ledger.AddEntry("20240101", "a", "x", "1");
    std::vector<ReviewRow> rows = MakeReviewRows(std::move(lines), ledger, Categories());
    for (size_t i = 0; i < rows.size(); ++i) {
        rows[i].category = i % 2 ? "b" : "a";
        rows[i].checked = true;
    }
    for (const auto& [date, dayRows] : RowsByDay(rows, Categories())) {
        for (const DayPage::Row& r : dayRows) {
            FUZZ_CHECK(ParseAmount(r[DayPage::kAmount]).has_value());
            for (const std::string& cell : r) FUZZ_CHECK(IsCleanCp932(cell));
            FUZZ_CHECK(r[DayPage::kMemo].find_first_of("\r\n") == std::string::npos);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    if (size < 64) {
        const std::string text(bytes);
        if (auto v = ReadStatementAmount(text)) FUZZ_CHECK(ParseAmount(PlainAmountText(*v)) == *v);
        (void)ReadStatementDate(text);
    }

    OfxStatementResult ofx = ReadOfxStatement(bytes);
    CheckRows(std::move(ofx.lines));

    StatementTableResult read = ReadStatementTable(bytes);
    if (read.error) return 0;
    const StatementTable& table = read.table;
    FUZZ_CHECK(table.records.size() == table.recordLines.size());
    const ColumnMapping m = GuessMapping(table);
    CheckRows(ApplyMapping(table, m));

    ImportMapFile file;
    if (MappingProblem(m, table.columns) == ImportProblem::None && file.Put(table, m)) {
        ImportMapFile back;
        back.Parse(file.Serialize());
        FUZZ_CHECK(back.Find(table) == m);
    }
    return 0;
}
