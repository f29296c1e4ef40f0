/*
 * Tests the CSV export path on CP932 bytes, with test text written in UTF-8 and converted by Sj
 * before every comparison. ConvertExportRows rewrites stored month rows for an ExportMode, asking
 * a CategoryKinds which rows are expenses or incomes, and NegateAmountText turns the sign of the
 * amount text. ExportFileName and ExportMessage name the output from an AccountingPeriod.
 * WriteExportFile writes CR LF lines through the replaceable ActiveFileSysCalls table, and
 * OwnFileAt maps a target to a program file it would overwrite.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/AtomicFile.h"
#include "core/Cp932.h"
#include "support/TestEnv.h"
#include "tools/CsvExport.h"

namespace {

// 食費 and 日用品 are expenses, 給与 an income; anything else is in no list.
class FakeKinds : public CategoryKinds {
public:
    // Linear scan with SameTextCI, so case is ignored and the first match wins; an unmatched name
    // gives None, which the unknown-category tests rely on.
    CategoryKind KindOf(std::string_view name) const override {
        for (const auto& [n, k] : kinds_) {
            if (SameTextCI(n, name)) return k;
        }
        return CategoryKind::None;
    }

private:
    // Stored already converted with Sj, because KindOf is handed CP932 fields taken from converted
    // rows.
    std::vector<std::pair<std::string, CategoryKind>> kinds_{{Sj("食費"), CategoryKind::Expense},
                                                             {Sj("日用品"), CategoryKind::Expense},
                                                             {Sj("給与"), CategoryKind::Income}};
};

// Used on inputs and expected outputs alike, so comparisons are byte for byte in CP932.
std::vector<std::string> SjAll(const std::vector<std::string>& utf8) {
    std::vector<std::string> out;
    for (const std::string& s : utf8) out.push_back(Sj(s));
    return out;
}

std::vector<std::string> Convert(const std::vector<std::string>& utf8Lines, ExportMode mode) {
    return ConvertExportRows(SjAll(utf8Lines), mode, FakeKinds());
}

TEST(ExportRowsTest, WrittenExampleInEachMode) {
    // In ExpenseNegative the expense row "…,300," is rejoined as "…,-300", dropping its empty last
    // field, while the untouched income row keeps its stored form.
    const std::vector<std::string> stored{"20090105,食費,パン,300,", "20090125,給与,一月分,200000,振込"};
    struct Case {
        ExportMode mode;
        std::vector<std::string> expected;
    } cases[] = {
        {ExportMode::ExpenseNegative, {"20090105,食費,パン,-300", "20090125,給与,一月分,200000,振込"}},
        {ExportMode::IncomeNegative, {"20090105,食費,パン,300,", "20090125,給与,一月分,-200000,振込"}},
        {ExportMode::SplitColumns, {"20090105,食費,パン,300,,", "20090125,給与,一月分,,200000,振込"}},
    };
    for (const Case& c : cases) {
        // The mode is printed as a number to tell which case failed.
        EXPECT_EQ(Convert(stored, c.mode), SjAll(c.expected)) << static_cast<int>(c.mode);
    }
}

TEST(ExportRowsTest, UnknownCategoryKeepsItsAmountUnsignedAndGetsSevenFields) {
    const std::vector<std::string> stored{"20090110,旅行,温泉,12000,", "20090111,旅行,宿,8000,二泊"};
    // A category in no list has no sign to turn, so both signed modes return the row byte for
    // byte.
    EXPECT_EQ(Convert(stored, ExportMode::ExpenseNegative), SjAll(stored));
    EXPECT_EQ(Convert(stored, ExportMode::IncomeNegative), SjAll(stored));
    // Known categories split into six fields, unknown ones into seven, with the amount after the
    // two empty expense and income columns.
    EXPECT_EQ(Convert(stored, ExportMode::SplitColumns),
              SjAll({"20090110,旅行,温泉,,,12000,", "20090111,旅行,宿,,,8000,二泊"}));
}

TEST(ExportRowsTest, UnchangedRowsKeepTheirStoredForm) {
    // An unchanged row keeps even a stored form the joining rule would not produce.
    const std::vector<std::string> stored{"20090105,食費,パン,300,", "20090106,給与,\"bonus\",50000,,"};
    // The income row's extra trailing empty field survives because ExpenseNegative leaves income
    // rows as stored.
    EXPECT_EQ(Convert(stored, ExportMode::ExpenseNegative),
              SjAll({"20090105,食費,パン,-300", "20090106,給与,\"bonus\",50000,,"}));
}

TEST(ExportRowsTest, QuotedFieldsStayQuotedInEveryMode) {
    // The memo holds a comma and doubled quotes; its quoting must survive, or the comma would
    // become a field separator.
    const std::string line = "20090105,食費,\"バス 往復\",420,\"傘, \"\"小\"\"\"";
    EXPECT_EQ(Convert({line}, ExportMode::ExpenseNegative),
              SjAll({"20090105,食費,\"バス 往復\",-420,\"傘, \"\"小\"\"\""}));
    EXPECT_EQ(Convert({line}, ExportMode::IncomeNegative), SjAll({line}));
    EXPECT_EQ(Convert({line}, ExportMode::SplitColumns),
              SjAll({"20090105,食費,\"バス 往復\",420,,\"傘, \"\"小\"\"\""}));
}

TEST(ExportRowsTest, SignedAmountsNeverGetASecondMinus) {
    const std::vector<std::string> stored{"20090105,食費,返品,-500,", "20090125,給与,返金,-1000,"};
    // "-500" negated is "500", so a refund is exported positive rather than as "--500".
    EXPECT_EQ(Convert(stored, ExportMode::ExpenseNegative),
              SjAll({"20090105,食費,返品,500", "20090125,給与,返金,-1000,"}));
    EXPECT_EQ(Convert(stored, ExportMode::IncomeNegative),
              SjAll({"20090105,食費,返品,-500,", "20090125,給与,返金,1000"}));
}

TEST(NegateAmountTextTest, TurnsTheSignOfTheStoredText) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"500", "-500"},   {"-500", "500"}, {"+500", "-500"}, {"12.5", "-12.5"}, {" 800", " -800"},
        {" -800", " 800"}, {"1e3", "-1e3"}, {"abc", "-abc"},  {"0", "-0"},       {"--5", "-5"},
    };
    for (const Case& c : cases) EXPECT_EQ(NegateAmountText(c.in), c.out) << c.in;
}

TEST(ExportRowsTest, ShortLinesNeitherCrashNorLoseColumns) {
    const std::vector<std::string> stored{"20090105,食費,パン", "20090105,食費", "20090105"};
    // Without an amount there is no sign to turn: written as stored.
    EXPECT_EQ(Convert(stored, ExportMode::ExpenseNegative), SjAll(stored));
    EXPECT_EQ(Convert(stored, ExportMode::IncomeNegative), SjAll(stored));
    // Padding follows the six and seven rule: the last line has an empty category, so it counts as
    // unknown and gets seven fields.
    EXPECT_EQ(Convert(stored, ExportMode::SplitColumns),
              SjAll({"20090105,食費,パン,,,", "20090105,食費,,,,", "20090105,,,,,,"}));
}

TEST(ExportRowsTest, ExtraFieldsAreKeptOnlyWhereTheRowIsRejoined) {
    const std::vector<std::string> stored{"20090105,食費,パン,300,メモ,余分"};
    // A rejoined row keeps every field, including the sixth; SplitColumns writes only up to the
    // memo and drops it.
    EXPECT_EQ(Convert(stored, ExportMode::ExpenseNegative), SjAll({"20090105,食費,パン,-300,メモ,余分"}));
    EXPECT_EQ(Convert(stored, ExportMode::SplitColumns), SjAll({"20090105,食費,パン,300,,メモ"}));
}

TEST(ExportNamingTest, JanuaryNamingDate) {
    AccountingPeriod jan{MakeDate(2008, 12, 26), MakeDate(2009, 1, 25), MakeDate(2009, 1, 25)};
    EXPECT_EQ(ExportFileName(jan), "200901.csv");
    EXPECT_EQ(ExportMessage(jan), "1月分をcsvファイルに書き出します。");

    AccountingPeriod dec = PeriodOf(MakeDate(2009, 12, 31), 0, true);
    EXPECT_EQ(ExportFileName(dec), "200912.csv");
    EXPECT_EQ(ExportMessage(dec), "12月分をcsvファイルに書き出します。");
}

// Makes the second write call of the atomic path fail with no space left.
long FailSecondWrite(int fd, const void* buf, unsigned long n) {
    // The counter persists across calls and resets when it fires, so each export starts counting
    // afresh.
    static int calls = 0;
    if (++calls == 2) {
        calls = 0;
        errno = ENOSPC;
        return -1;
    }
    // Real writes are capped at 4 bytes so one line needs several calls and the failure lands part
    // way through the file.
    return RealFileSysCalls().write(fd, buf, n < 4 ? n : 4);
}

TEST(ExportFileTest, WritesCp932WithCrLfAndKeepsTheOldFileOnFailure) {
    TempDir dir;
    const auto target = dir.path() / "200901.csv";
    ASSERT_FALSE(
        WriteExportFile(target, SjAll({"20090105,食費,パン,-300", "20090125,給与,一月分,200000,振込"})));
    EXPECT_EQ(ReadFileBytes(target), Sj("20090105,食費,パン,-300\r\n20090125,給与,一月分,200000,振込\r\n"));

    // An empty row list yields an empty file, not an error.
    ASSERT_FALSE(WriteExportFile(target, {}));
    EXPECT_EQ(ReadFileBytes(target), "");

    WriteFileBytes(target, "old");
    FileSysCalls saved = ActiveFileSysCalls();
    ActiveFileSysCalls().write = FailSecondWrite;
    MaybeError err = WriteExportFile(target, SjAll({"20090105,食費,パン,-300"}));
    // The global table is put back before the assertions, since a failing ASSERT returns early and
    // would leave the fault active for later tests.
    ActiveFileSysCalls() = saved;
    ASSERT_TRUE(err);
    EXPECT_EQ(err->path, target.string());
    // The old bytes remain because the failed write never replaced the target.
    EXPECT_EQ(ReadFileBytes(target), "old");
}

}  // namespace

namespace {

// The export never writes over the program's own files, whatever name, link or path leads to them.
TEST(ExportTarget, OwnFilesAreRecognisedThroughLinksAndOtherNames) {
    namespace fs = std::filesystem;
    TempDir dir;
    const fs::path user = dir.path() / "user";
    const fs::path data = user / "data";
    fs::create_directories(data);
    const fs::path month = data / "200901.csv";
    WriteFileBytes(month, "20090105,a,b,1,\r\n");
    WriteFileBytes(user / "setting.dat", "s");
    WriteFileBytes(user / "ini.ini", "i");
    WriteFileBytes(user / "budget.csv", "b");
    const fs::path elsewhere = dir.path() / "out";
    fs::create_directories(elsewhere);
    fs::create_symlink(month, elsewhere / "link.csv");
    fs::create_hard_link(month, elsewhere / "hard.csv");
    fs::create_symlink(user / "setting.dat", elsewhere / "setting-link.csv");
    fs::create_directory_symlink(data, elsewhere / "datalink");

    struct Case {
        fs::path target;
        std::optional<fs::path> own;
    };
    // Hard links, file links, folder links and ".." all resolve to the stored month; a month not
    // yet stored counts by its place in the data folder.
    const Case cases[] = {
        {month, month},
        {data / ".." / "data" / "200901.csv", month},
        {elsewhere / "link.csv", month},
        {elsewhere / "hard.csv", month},
        {elsewhere / "datalink" / "200902.csv", data / "200902.csv"},  // a month not stored yet
        {data / "notes.CSV", data / "notes.CSV"},
        {elsewhere / "setting-link.csv", user / "setting.dat"},
        {user / "setting.dat", user / "setting.dat"},
        {user / "ini.ini", user / "ini.ini"},
        {user / "budget.csv", user / "budget.csv"},
        {user / "fixedcost.csv", user / "fixedcost.csv"},
        {user / "importmap.csv", user / "importmap.csv"},
        {user / "200901.csv", std::nullopt},
        {elsewhere / "200901.csv", std::nullopt},
        {data / "200901.txt", std::nullopt},
    };
    // OwnFileAt returns the program file the target would reach, or nullopt when it reaches none.
    for (const Case& c : cases) EXPECT_EQ(OwnFileAt(c.target, user), c.own) << c.target;
}

}  // namespace
