#include <gtest/gtest.h>

#include "TestEnv.h"
#include "core/CommaText.h"
#include "core/Cp932.h"
#include "importing/ColumnMapping.h"
#include "importing/ImportMapFile.h"
#include "importing/ImportRows.h"
#include "importing/LedgerIndex.h"
#include "importing/OfxStatement.h"
#include "importing/StatementTable.h"

namespace {

std::string Fixture(const char* name) {
    return ReadFileBytes(std::filesystem::path(MIMOSA_FIXTURES) / "importing" / name);
}

CategoryList Household() {
    CategoryList list = CategoryListOf({{"支出", "食費"},
                                        {"支出", "水道光熱費"},
                                        {"支出", "医療費"},
                                        {"支出", "交通費"},
                                        {"支出", "外食"},
                                        {"収入", "給料"},
                                        {"収入", "その他収入"}});
    return list;
}

Money Yen(long long v) { return v * kMoneyScale; }

TEST(StatementTable, FindsEncodingAndSeparatorAndReadsQuotedFields) {
    struct Case {
        std::string bytes;
        StatementTable::Encoding enc;
        char sep;
        std::vector<std::vector<std::string>> records;
    };
    const Case cases[] = {
        {"a,b\r\n1,2\r\n", StatementTable::Encoding::Utf8, ',', {{"a", "b"}, {"1", "2"}}},
        {"\xEF\xBB\xBF日付,金額\n", StatementTable::Encoding::Utf8, ',', {{"日付", "金額"}}},
        {Sj("日付,金額\r\n"), StatementTable::Encoding::ShiftJis, ',', {{"日付", "金額"}}},
        {"日付\t摘要\t金額\n2024/5/1\tA, B\t1,000\n",
         StatementTable::Encoding::Utf8,
         '\t',
         {{"日付", "摘要", "金額"}, {"2024/5/1", "A, B", "1,000"}}},
        {"\"x,\"\"y\"\"\",2\n", StatementTable::Encoding::Utf8, ',', {{"x,\"y\"", "2"}}},
        // A quoted line end stays inside the field; blank lines are no records; the last line may lack an
        // end.
        {"\"a\r\nb\",1\r\n\r\n,\rc,2",
         StatementTable::Encoding::Utf8,
         ',',
         {{"a\r\nb", "1"}, {"", ""}, {"c", "2"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        StatementTableResult r = ReadStatementTable(c.bytes);
        ASSERT_FALSE(r.error);
        EXPECT_EQ(r.table.encoding, c.enc);
        EXPECT_EQ(r.table.separator, c.sep);
        EXPECT_EQ(r.table.records, c.records);
    }
}

TEST(StatementTable, RefusesWhatIsNoStatement) {
    struct Case {
        std::string bytes;
        ImportError error;
    };
    const Case cases[] = {
        {std::string("PK\x03\x04\0\0binary", 12), {ImportProblem::NotText, 1}},  // a zip, say
        {std::string("a,b\r\n1,2\r\n\0", 11), {ImportProblem::NotText, 3}},
        {"one column only\r\nand again\r\n", {ImportProblem::TooFewColumns, 0}},
        {"\r\n\r\n   \r\n", {ImportProblem::NoRecords, 0}},
        {"", {ImportProblem::NoRecords, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.substr(0, 20));
        StatementTableResult r = ReadStatementTable(c.bytes);
        EXPECT_EQ(r.error, c.error);
        EXPECT_TRUE(r.table.records.empty());
    }
}

TEST(StatementImport, BankShiftJisWithOutAndInColumnsAndEraDates) {
    StatementTableResult read = ReadStatementTable(Fixture("bank_sjis.csv"));
    ASSERT_FALSE(read.error);
    EXPECT_EQ(read.table.encoding, StatementTable::Encoding::ShiftJis);
    const ColumnMapping m = GuessMapping(read.table);
    EXPECT_EQ(m.skipLines, 1);
    EXPECT_EQ(m.date, 0);
    EXPECT_EQ(m.out, 2);
    EXPECT_EQ(m.in, 3);
    EXPECT_EQ(m.amount, -1);
    EXPECT_EQ(m.description, std::vector<int>{1});
    EXPECT_EQ(m.memo, 5);
    EXPECT_EQ(HeadingKey(read.table, m.skipLines), "取引日\t摘要\tお引出し\tお預入れ\t残高\tメモ");

    const std::vector<StatementLine> lines = ApplyMapping(read.table, m);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[1].date, MakeDate(2024, 5, 10));
    EXPECT_EQ(lines[2].outflow, -Yen(285000));
    EXPECT_EQ(lines[2].memo, "5月分");
    EXPECT_EQ(lines[4].outflow, Yen(4860));
    EXPECT_EQ(lines[5].problem, ImportProblem::NoDate);
    EXPECT_EQ(lines[5].sourceLine, 7);

    // The ledger: the electricity bill filed under 水道光熱費 twice and once under 食費 by mistake; the ATM
    // withdrawal of 10 May is already there; the refund's description is a suggestion of 医療費.
    CategoryList categories = Household();
    LedgerIndex ledger;
    for (const char* day : {"20240301", "20240401"})
        ledger.AddEntry(day, Sj("水道光熱費"), Sj("ﾃﾞﾝｷﾘｮｳｷﾝ"), "3000");
    ledger.AddEntry("20240315", Sj("食費"), Sj("ﾃﾞﾝｷﾘｮｳｷﾝ"), "10");
    ledger.AddEntry("20240510", Sj("交通費"), Sj("ＡＴＭ　駅前"), "10000");
    ledger.AddEntry("20240425", Sj("給料"), Sj("給与　ミモザ商事"), "280000");
    std::vector<ReviewRow> rows = MakeReviewRows(lines, ledger, categories);
    EXPECT_EQ(rows[0].category, "水道光熱費");
    EXPECT_TRUE(rows[0].checked);
    EXPECT_TRUE(rows[1].duplicate);
    EXPECT_FALSE(rows[1].checked);
    EXPECT_EQ(BlockingProblem(rows[1], categories), ImportProblem::None);
    EXPECT_EQ(rows[2].category, "給料");
    EXPECT_EQ(rows[3].category, "");
    EXPECT_EQ(BlockingProblem(rows[3], categories), ImportProblem::NoCategory);
    EXPECT_FALSE(rows[3].checked);
    EXPECT_FALSE(rows[5].checked);

    // The user files the refund under 医療費 and ticks it: it lowers that expense.
    rows[3].category = "医療費";
    rows[3].checked = true;
    rows[4].category = "水道光熱費";
    rows[4].checked = true;
    const auto days = RowsByDay(rows, categories);
    ASSERT_EQ(days.size(), 4u);
    EXPECT_EQ(days[0].first, MakeDate(2024, 5, 1));
    EXPECT_EQ(days[0].second[0], (DayPage::Row{Sj("水道光熱費"), Sj("ﾃﾞﾝｷﾘｮｳｷﾝ"), "3240", ""}));
    EXPECT_EQ(days[1].second[0], (DayPage::Row{Sj("給料"), Sj("給与　ミモザ商事"), "285000", Sj("5月分")}));
    EXPECT_EQ(days[2].second[0], (DayPage::Row{Sj("医療費"), Sj("ﾄﾞﾗｯｸﾞｽﾄｱ ﾍﾝｷﾝ"), "-1200", ""}));
    EXPECT_EQ(days[3].second[0][2], "4860");
}

TEST(StatementImport, CardUtf8WithHeadingBlockSignedAmountsAndUnstorableText) {
    StatementTableResult read = ReadStatementTable(Fixture("card_utf8.csv"));
    ASSERT_FALSE(read.error);
    EXPECT_EQ(read.table.encoding, StatementTable::Encoding::Utf8);
    ColumnMapping m = GuessMapping(read.table);
    EXPECT_EQ(m.skipLines, 4);  // the blank line is no record
    EXPECT_EQ(m.date, 0);
    EXPECT_EQ(m.amount, 2);
    EXPECT_TRUE(m.plusIsPayment);
    EXPECT_EQ(m.description, std::vector<int>{1});
    EXPECT_EQ(m.memo, 4);

    const std::vector<StatementLine> lines = ApplyMapping(read.table, m);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0].outflow, Yen(4321));
    EXPECT_EQ(lines[2].outflow, -Yen(1200));
    EXPECT_EQ(lines[3].date, MakeDate(2024, 5, 12));
    EXPECT_EQ(lines[3].outflow, Yen(160));
    EXPECT_EQ(lines[4].description, "レストラン \"花\"");
    EXPECT_EQ(lines[4].memo, "家族 で食事");  // one line, as the page keeps memos

    CategoryList categories = Household();
    LedgerIndex ledger;
    ledger.AddEntry("20240401", Sj("食費"), Sj("スーパーみもざ"), "3000");
    ledger.AddEntry("20240401", Sj("医療費"), Sj("ドラッグストア"), "800");
    ledger.AddEntry("20240401", Sj("外食"), Sj("カフェみもざ"), "500");
    std::vector<ReviewRow> rows = MakeReviewRows(lines, ledger, categories);
    rows[1].category = "外食";
    EXPECT_EQ(BlockingProblem(rows[1], categories), ImportProblem::NotStorable);
    rows[1].checked = true;  // even when ticked it is never stored with a '?'
    EXPECT_EQ(rows[2].category, "医療費");
    rows[3].category = "交通費";
    rows[3].checked = true;
    rows[4].category = "外食";
    rows[4].checked = true;
    const auto days = RowsByDay(rows, categories);
    ASSERT_EQ(days.size(), 4u);
    EXPECT_EQ(days[0].second[0][2], "4321");
    EXPECT_EQ(days[1].second[0], (DayPage::Row{Sj("医療費"), Sj("ドラッグストア"), "-1200", Sj("返品")}));
    EXPECT_EQ(days[2].first, MakeDate(2024, 5, 12));

    // Once the emoji is edited away the row can go in.
    rows[1].line.description = "カフェみもざ";
    EXPECT_EQ(BlockingProblem(rows[1], categories), ImportProblem::None);
}

// The guess looks at the twelve newest month files up to the statement's latest month; the duplicate check
// at the months of the statement's days, whatever their age; no other month file is read.
TEST(LedgerIndex, LoadReadsTheLatestYearForGuessesAndTheStatementMonthsForDuplicates) {
    TempDir dir;
    const std::string bill = Sj("ﾃﾞﾝｷﾘｮｳｷﾝ");
    const auto month = [&](const std::string& ym, std::vector<std::string> lines) {
        std::string bytes;
        for (const std::string& l : lines) bytes += l + "\r\n";
        WriteFileBytes(dir.path() / (ym + ".csv"), bytes);
    };
    const auto line = [&](const std::string& day, const char* category, const std::string& amount = "3000") {
        return JoinCommaText({day, Sj(category), bill, amount, ""});
    };
    // Older than the year and newer than the statement: filed under 食費 more often, not counted.
    month("202201", {line("20220115", "食費", "980"), line("20220116", "食費"), line("20220117", "食費")});
    month("202406", {line("20240601", "食費"), line("20240602", "食費"), line("20240603", "食費")});
    // The year: 202306 is the twelfth newest file up to 202405.
    month("202306", {line("20230601", "水道光熱費")});
    for (int m = 202307; m <= 202312; ++m) month(std::to_string(m), {});
    for (int m = 202401; m <= 202404; ++m) month(std::to_string(m), {});
    month("202405", {line("20240501", "水道光熱費"), line("20240502", "食費", "10")});
    std::filesystem::create_directory(dir.path() / "201001.csv");  // unreadable, and never needed

    const auto statement = [](std::vector<std::pair<Date, long long>> days) {
        std::vector<StatementLine> lines;
        for (const auto& [day, yen] : days) {
            StatementLine l;
            l.date = day;
            l.outflow = Yen(yen);
            l.description = "ﾃﾞﾝｷﾘｮｳｷﾝ";
            lines.push_back(l);
        }
        return lines;
    };
    const std::vector<StatementLine> lines =
        statement({{MakeDate(2024, 5, 1), 3000}, {MakeDate(2024, 5, 2), 3000}, {MakeDate(2022, 1, 15), 980}});
    LedgerIndex ledger;
    ASSERT_FALSE(ledger.Load(dir.path(), lines));
    EXPECT_EQ(ledger.GuessCategory(bill, Household()), Sj("水道光熱費"));
    const auto sizes = [&](Date day) {
        std::vector<Money> out;
        for (const StoredEntry& e : ledger.EntriesOn(day)) out.push_back(e.size);
        return out;
    };
    EXPECT_EQ(sizes(MakeDate(2024, 5, 1)), std::vector<Money>{Yen(3000)});
    EXPECT_EQ(sizes(MakeDate(2024, 5, 2)), std::vector<Money>{Yen(10)});  // another amount that day
    EXPECT_EQ(sizes(MakeDate(2022, 1, 15)), std::vector<Money>{Yen(980)});
    EXPECT_TRUE(ledger.EntriesOn(MakeDate(2024, 5, 3)).empty());
    const std::vector<ReviewRow> rows = MakeReviewRows(lines, ledger, Household());
    EXPECT_EQ(rows[0].category, "水道光熱費");
    EXPECT_TRUE(rows[0].duplicate);
    EXPECT_FALSE(rows[1].duplicate);
    EXPECT_TRUE(rows[2].duplicate);

    // A statement of a later year guesses from the newest files before it.
    LedgerIndex later;
    ASSERT_FALSE(later.Load(dir.path(), statement({{MakeDate(2025, 3, 1), 3000}})));
    EXPECT_EQ(later.GuessCategory(bill, Household()), Sj("食費"));

    // A month the statement needs that cannot be read stops the review, naming the file.
    LedgerIndex failed;
    const MaybeError error = failed.Load(dir.path(), statement({{MakeDate(2010, 1, 20), 3000}}));
    ASSERT_TRUE(error);
    EXPECT_NE(error->path.find("201001.csv"), std::string::npos);
}

// A line is a possible duplicate when its day holds an entry of the same amount, whatever the entry's
// description; each entry answers for one line, first for a line of its own description. The shown page,
// edits not yet saved, stands in for its day's stored lines.
TEST(LedgerIndex, EachEntryOfTheDayAndAmountAnswersForOneLine) {
    TempDir dir;
    WriteFileBytes(dir.path() / "202405.csv",
                   Sj("20240520,食費,ランチ,1280,\r\n"
                      "20240520,食費,,1280,\r\n"  // entered by hand, no description
                      "20240520,交通費,電車,-160,\r\n"
                      "20240522,日用品,本,900,\r\n"));
    struct Line {
        unsigned day;
        const char* description;
        long long outflow;
        bool duplicate;
        const char* sameAs;  // the entry it answers to: description as stored
    };
    const Line table[] = {
        {20, "コンビニ", 1280, true, ""},  // the entry without a description: ランチ takes its own
        {20, "ランチ", 1280, true, "ランチ"},
        {20, "カフェ", 1280, false, ""},  // two entries of 1,280, both taken
        {20, "電車", 160, true, "電車"},  // the stored sign follows the category: the size counts
        {20, "電車", 160, false, ""},
        {21, "ランチ", 1280, false, ""},  // another day
        {22, "本", 900, false, ""},       // taken off the page, not yet saved
        {22, "雑誌", 500, true, "雑誌"},  // put on the page, not yet saved
    };
    std::vector<StatementLine> lines;
    for (const Line& l : table) {
        StatementLine line;
        line.date = MakeDate(2024, 5, l.day);
        line.outflow = Yen(l.outflow);
        line.description = l.description;
        lines.push_back(line);
    }
    LedgerIndex ledger;
    ASSERT_FALSE(ledger.Load(dir.path(), lines));
    DayPage page;
    page.SetCell(0, DayPage::kCategory, Sj("日用品"));
    page.SetCell(0, DayPage::kDescription, Sj("雑誌"));
    page.SetCell(0, DayPage::kAmount, "500");
    page.AppendRow();  // an empty row is no entry
    ledger.PutDay(MakeDate(2024, 5, 22), page);

    const std::vector<ReviewRow> rows = MakeReviewRows(lines, ledger, Household());
    ASSERT_EQ(rows.size(), std::size(table));
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].duplicate, table[i].duplicate);
        EXPECT_EQ(rows[i].sameDescription, table[i].sameAs);
        EXPECT_FALSE(rows[i].duplicate && rows[i].checked);  // a possible duplicate starts unchecked
    }
    EXPECT_TRUE(rows[5].checked);  // filed under 食費 like the stored ランチ, and no duplicate
    EXPECT_EQ(rows[0].sameCategory, "食費");
    EXPECT_EQ(rows[3].sameAmount, "-160");
}

// The heading line names the columns the way Japanese banks and card companies write them.
TEST(StatementImport, GuessReadsTheHeadingsBanksUse) {
    struct Case {
        const char* heading;
        int date, amount, out, in;
        std::vector<int> description;
        int memo;
    };
    const Case cases[] = {
        {"取扱日,お取引内容,お引出し,お預り金額,差引残高", 0, -1, 2, 3, {1}, -1},
        {"お取引日,摘要,出金額,入金額,残高,備考", 0, -1, 2, 3, {1}, 5},
        {"年月日,お支払金額,お預り金額,お取引内容,残高", 0, -1, 1, 2, {3}, -1},
        {"取引日,取扱日,お預け入れ金額,お引き出し金額,お取引内容", 0, -1, 3, 2, {4}, -1},
        // A card's charges beside what is paid this month: one signed column.
        {"ご利用日,ご利用店名,ご利用金額,支払区分,今回お支払金額", 0, 2, -1, -1, {1}, -1},
        {"日付,内容,金額,メモ", 0, 2, -1, -1, {1}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heading);
        const std::string csv = std::string(c.heading) + "\n2024/5/1,2024/5/1,100,200,300,x\n" +
                                "2024/5/2,2024/5/2,100,200,300,x\n";
        StatementTableResult read = ReadStatementTable(csv);
        ASSERT_FALSE(read.error);
        const ColumnMapping m = GuessMapping(read.table);
        EXPECT_EQ(m.skipLines, 1);
        EXPECT_EQ(m.date, c.date);
        EXPECT_EQ(m.amount, c.amount);
        EXPECT_EQ(m.out, c.out);
        EXPECT_EQ(m.in, c.in);
        EXPECT_EQ(m.description, c.description);
        EXPECT_EQ(m.memo, c.memo);
    }
}

TEST(StatementImport, SignFollowsTheCategorysKind) {
    EXPECT_EQ(StoredAmount(Yen(500), CategoryKind::Expense), Yen(500));    // a payment under an expense
    EXPECT_EQ(StoredAmount(-Yen(500), CategoryKind::Expense), -Yen(500));  // a refund lowers the expense
    EXPECT_EQ(StoredAmount(-Yen(500), CategoryKind::Income), Yen(500));    // a deposit under an income
    EXPECT_EQ(StoredAmount(Yen(500), CategoryKind::Income), -Yen(500));    // money out under an income
}

TEST(StatementImport, OfxBankStatementInShiftJis) {
    OfxStatementResult r = ReadOfxStatement(Fixture("bank.ofx"));
    ASSERT_FALSE(r.error);
    ASSERT_EQ(r.lines.size(), 3u);
    EXPECT_EQ(r.lines[0].date, MakeDate(2024, 5, 1));
    EXPECT_EQ(r.lines[0].outflow, Yen(3240));
    EXPECT_EQ(r.lines[0].description, "ﾃﾞﾝｷﾘｮｳｷﾝ");
    EXPECT_EQ(r.lines[0].memo, "5月分");
    EXPECT_EQ(r.lines[1].outflow, -Yen(285000));
    EXPECT_EQ(r.lines[1].description, "給与　ミモザ商事");
    EXPECT_EQ(r.lines[2].date, MakeDate(2024, 5, 31));  // the day as written, whatever the time zone
    EXPECT_EQ(r.lines[2].outflow, 1105000);
    EXPECT_EQ(r.lines[2].description, "ATM手数料 & 税");

    // The same in XML form, UTF-8.
    const std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><?OFX "
        "OFXHEADER=\"200\"?><OFX><CREDITCARDMSGSRSV1><CCSTMTTRNRS>"
        "<CCSTMTRS><BANKTRANLIST><STMTTRN><TRNTYPE>DEBIT</TRNTYPE><DTPOSTED>20240503</DTPOSTED>"
        "<TRNAMT>-4321.00</TRNAMT><NAME>スーパーみもざ</NAME><MEMO>家族\r\nで</MEMO></STMTTRN></"
        "BANKTRANLIST></CCSTMTRS>"
        "</CCSTMTTRNRS></CREDITCARDMSGSRSV1></OFX>";
    OfxStatementResult x = ReadOfxStatement(xml);
    ASSERT_EQ(x.lines.size(), 1u);
    EXPECT_EQ(x.lines[0].outflow, Yen(4321));
    EXPECT_EQ(x.lines[0].description, "スーパーみもざ");
    EXPECT_EQ(x.lines[0].memo, "家族  で");  // a line end inside a value would split a month file's line

    const std::pair<std::string, ImportError> bad[] = {
        {"no ofx here", {ImportProblem::NotOfx, 0}},
        {"<OFX></OFX>", {ImportProblem::NoTransactions, 0}},
        {std::string("<OFX>\n\0", 7), {ImportProblem::NotText, 2}},
    };
    for (const auto& [bytes, error] : bad) EXPECT_EQ(ReadOfxStatement(bytes).error, error);
}

// An amount in another currency is never stored as yen: a statement kept in one is refused at the line
// that names it, a transaction kept in one is marked.
TEST(OfxStatement, OnlyYenIsRead) {
    const std::string trn = "<STMTTRN>\n<DTPOSTED>20240503\n<TRNAMT>-100\n<NAME>x\n</STMTTRN>\n";
    const auto statement = [&](const std::string& currency) {
        return "<OFX>\n<BANKMSGSRSV1><STMTTRNRS><STMTRS>\n" + currency + "<BANKTRANLIST>\n" + trn +
               "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1>\n";
    };
    const std::pair<std::string, ImportError> cases[] = {
        {statement("<CURDEF>JPY\n"), {}},
        {statement("<CURDEF>jpy</CURDEF>\n"), {}},
        {statement(""), {}},  // names none: taken as the yen the bank keeps
        {statement("<CURDEF>USD\n"), {ImportProblem::NotYen, 3}},
        {statement("<CURDEF>EUR</CURDEF>\n"), {ImportProblem::NotYen, 3}},
        {statement("<CURDEF>\n"), {ImportProblem::NotYen, 3}},
        // A second statement in the file, in dollars.
        {statement("<CURDEF>JPY\n") + "<STMTRS>\n<CURDEF>USD\n" + trn + "</OFX>",
         {ImportProblem::NotYen, 12}},
    };
    for (const auto& [bytes, error] : cases) {
        SCOPED_TRACE(bytes);
        const OfxStatementResult r = ReadOfxStatement(bytes + "</OFX>");
        EXPECT_EQ(r.error, error);
        EXPECT_EQ(r.lines.empty(), static_cast<bool>(error));
    }

    const std::string mixed = "<OFX><CURDEF>JPY" + trn +
                              "<STMTTRN><DTPOSTED>20240504<TRNAMT>-5<NAME>y"
                              "<CURRENCY><CURRATE>150<CURSYM>USD</CURRENCY></STMTTRN>"
                              "<STMTTRN><DTPOSTED>20240505<TRNAMT>-750<NAME>z"
                              "<ORIGCURRENCY><CURRATE>150<CURSYM>USD</ORIGCURRENCY></STMTTRN></OFX>";
    const OfxStatementResult r = ReadOfxStatement(mixed);
    ASSERT_FALSE(r.error);
    ASSERT_EQ(r.lines.size(), 3u);
    EXPECT_EQ(r.lines[0].problem, ImportProblem::None);
    EXPECT_EQ(r.lines[1].problem, ImportProblem::NotYen);
    EXPECT_EQ(r.lines[2].problem, ImportProblem::None);  // converted to yen already
    EXPECT_EQ(r.lines[2].outflow, Yen(750));
}

TEST(OfxStatement, DecodesCharacterReferencesAndCdataLikeNamedEntities) {
    const std::string bytes =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><OFX><STMTTRN><DTPOSTED>20240503</DTPOSTED>"
        "<TRNAMT>-100</TRNAMT>"
        "<NAME>&#12354;&#x3042;&#X3044; &amp;lt; &#0; &#xD800; &#x110000; &bogus; &#65</NAME>"
        "<MEMO><![CDATA[a<b & &#12354;]]> tail &amp;</MEMO></STMTTRN>"
        "<STMTTRN><DTPOSTED>20240504<TRNAMT>-1<NAME><![CDATA[<SGML>]]>\n<MEMO>&#13;&#10;m</STMTTRN></OFX>";
    const OfxStatementResult r = ReadOfxStatement(bytes);
    ASSERT_FALSE(r.error);
    ASSERT_EQ(r.lines.size(), 2u);
    // A reference that names no character a name may hold stays as written.
    EXPECT_EQ(r.lines[0].description, "ああい &lt; &#0; &#xD800; &#x110000; &bogus; &#65");
    EXPECT_EQ(r.lines[0].memo, "a<b & &#12354; tail &");
    EXPECT_EQ(r.lines[1].description, "<SGML>");
    EXPECT_EQ(r.lines[1].memo, "m");  // line ends, however written, never reach a month file's line
}

// What the review shows is what the month file will hold: Shift-JIS keeps one form of 〜 and ～, − and －.
TEST(StatementImport, ReviewShowsTextAsShiftJisWillStoreIt) {
    StatementLine line;
    line.date = MakeDate(2024, 5, 3);
    line.outflow = Yen(1000);
    line.description = "東京〜大阪 −割引";  // U+301C, U+2212
    line.memo = "～－‖";                    // already the forms that come back
    StatementLine emoji = line;
    emoji.description = "カフェ😀";
    const CategoryList categories = Household();
    std::vector<ReviewRow> rows = MakeReviewRows({line, emoji}, LedgerIndex(), categories);
    EXPECT_EQ(rows[0].line.description, "東京～大阪 －割引");
    EXPECT_EQ(rows[0].line.memo, "～－∥");
    EXPECT_EQ(rows[1].line.description, "カフェ😀");  // kept as typed, to be refused
    rows[0].category = rows[1].category = "食費";
    rows[0].checked = rows[1].checked = true;
    EXPECT_EQ(BlockingProblem(rows[1], categories), ImportProblem::NotStorable);
    const auto days = RowsByDay(rows, categories);
    ASSERT_EQ(days.size(), 1u);
    ASSERT_EQ(days[0].second.size(), 1u);
    EXPECT_EQ(days[0].second[0][1], "\x93\x8C\x8B\x9E\x81\x60\x91\xE5\x8D\xE3 \x81\x7C\x8A\x84\x88\xF8");
    EXPECT_EQ(Cp932ToUtf8(days[0].second[0][1]), rows[0].line.description);
}

TEST(ImportMapFile, RemembersAMappingByTheHeadingLine) {
    StatementTableResult may = ReadStatementTable(Fixture("card_utf8.csv"));
    ColumnMapping m = GuessMapping(may.table);
    m.description = {1, 3};
    m.plusIsPayment = false;

    TempDir dir;
    ImportMapFile file;
    ASSERT_TRUE(file.Put(may.table, m));
    ASSERT_FALSE(file.Save(dir.path()));
    const std::string bytes = ReadFileBytes(ImportMapFile::PathIn(dir.path()));
    EXPECT_EQ(bytes, Sj("\"ご利用日\tご利用店名\tご利用金額\t支払区分\t備考\",4,1,3,0,0,0,2+4,5\r\n"));

    // Next month: other lines above and below, the same heading line.
    const std::string june =
        "カード名称,ミモザカード\nお支払日,2024/07/27\nご利用者,本人 様\n\n"
        "ご利用日,ご利用店名,ご利用金額,支払区分,備考\n2024/06/01,本屋,1500,1回,\n";
    ImportMapFile again;
    ASSERT_FALSE(again.Load(dir.path()));
    StatementTableResult june_read = ReadStatementTable(june);
    ASSERT_EQ(again.Find(june_read.table), m);

    // Another bank's layout is not taken for it; no heading line, nothing to remember.
    EXPECT_FALSE(again.Find(ReadStatementTable(Fixture("bank_sjis.csv")).table));
    ColumnMapping none = m;
    none.skipLines = 0;
    EXPECT_FALSE(again.Put(june_read.table, none));
    // A heading that CP932 would not give back as it was (¥ becomes a backslash) is not remembered.
    ColumnMapping one = m;
    one.skipLines = 1;
    EXPECT_FALSE(again.Put(ReadStatementTable("日付,¥金額\n2024/5/1,100\n2024/5/2,100\n").table, one));
    EXPECT_TRUE(again.Put(ReadStatementTable("日付,金額\n2024/5/1,100\n2024/5/2,100\n").table, one));

    // Damaged lines are skipped, not fatal.
    ImportMapFile damaged;
    damaged.Parse(Sj("x,1\r\n\"a\tb\",1,1,2,1,0,0,,0\r\n\"a\tb\",1,1,2,1,0,0,2,0\r\n"));
    ASSERT_EQ(damaged.entries().size(), 1u);
}

}  // namespace
