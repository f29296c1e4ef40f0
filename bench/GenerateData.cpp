/*
 * Builds benchmark data: a seeded mt19937 picks weighted categories, amounts and descriptions for
 * a number of entries per day, and each month's entries are written as CP932 comma text to one
 * file per month. With the same seed and arguments the files come out the same. WriteHomeBankFile
 * re-reads the files a GeneratedLedger lists and converts them to HomeBank XML, using the same
 * category table. ScratchLedger ties a generated ledger to a temporary folder that is removed on
 * destruction, and the remaining helpers fix the clock and replace the flush calls.
 */
#include "GenerateData.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <random>

#include <unistd.h>

#include "core/AtomicFile.h"
#include "core/Clock.h"
#include "core/CommaText.h"
#include "core/Cp932.h"
#include "core/Dates.h"

namespace fs = std::filesystem;

namespace {

struct Kind {
    const char* name;
    bool income;
    // The weights total 94, so a weight-1 kind such as 給料 is picked for about one entry in 94.
    int weight;     // how often it is picked for an ordinary entry
    int maxAmount;  // yen
};

// Daily spending dominates; incomes appear about once a month through their low weight.
const Kind kKinds[18] = {
    {"食費", false, 30, 3000},       {"日用品", false, 10, 2000}, {"交通費", false, 12, 1500},
    {"衣服・美容", false, 4, 12000}, {"交際費", false, 4, 8000},  {"趣味・娯楽", false, 5, 10000},
    {"医療・保険", false, 2, 9000},  {"住居費", false, 1, 90000}, {"水道光熱費", false, 2, 15000},
    {"通信費", false, 2, 9000},      {"給料", true, 1, 300000},   {"外食", false, 8, 4000},
    {"書籍", false, 3, 3000},        {"教育費", false, 2, 20000}, {"雑費", false, 5, 2500},
    {"税金", false, 1, 40000},       {"賞与", true, 1, 500000},   {"副収入", true, 1, 30000},
};

const char* const kDescriptions[] = {"朝食",     "昼食", "夕食",       "電車",  "バス",
                                     "コーヒー", "本",   "薬",         "家賃",  "電気代",
                                     "ガス代",   "携帯", "プレゼント", "Lunch", "Taxi"};

// Text that cannot be converted to CP932 becomes an empty string.
std::string Sj(const char* utf8) { return Utf8ToCp932(utf8).value_or(std::string()); }

}  // namespace

// In the second index of At, 0 holds the headings and 1–18 hold the eighteen kinds. Index 0 in the
// first position says 支出 or 収入, and index 1 holds the name.
CellTable BenchCategoryTable() {
    CellTable t;
    t.Resize(20, 19);
    t.At(0, 0) = Sj("支出/収入");
    t.At(1, 0) = Sj("費目");
    for (int i = 0; i < 18; ++i) {
        t.At(0, i + 1) = Sj(kKinds[i].income ? "収入" : "支出");
        t.At(1, i + 1) = Sj(kKinds[i].name);
    }
    return t;
}

CategoryList BenchCategories() {
    CategoryList list;
    list.LoadFrom(BenchCategoryTable());
    return list;
}

// Produces 12 × years files, one per month from lastYear - years + 1 through lastYear. For
// example, 3 years ending 2024 gives 2022–2024 and 36 files. Each month's text is built whole in
// memory, then written over any existing file.
GeneratedLedger GenerateLedger(const fs::path& dataDir, int years, int lastYear, unsigned seed, int perDay) {
    GeneratedLedger out;
    out.dataDir = dataDir;
    out.firstYear = lastYear - years + 1;
    out.lastYear = lastYear;
    fs::create_directories(dataDir);

    std::mt19937 rng(seed);
    int totalWeight = 0;
    for (const Kind& k : kKinds) totalWeight += k.weight;
    std::vector<std::string> names, descriptions;
    for (const Kind& k : kKinds) names.push_back(Sj(k.name));
    for (const char* d : kDescriptions) descriptions.push_back(Sj(d));
    const std::string memo = Sj("メモ あり");

    for (int y = out.firstYear; y <= lastYear; ++y) {
        for (unsigned m = 1; m <= 12; ++m) {
            std::string bytes;
            const int days = DaysInMonth(y, m);
            for (int d = 1; d <= days; ++d) {
                const std::string key = FormatYmd(MakeDate(y, m, static_cast<unsigned>(d)));
                // Between perDay - 2 and perDay + 2 entries a day; a count of zero or less gives
                // an empty day.
                const int count = perDay - 2 + static_cast<int>(rng() % 5);
                for (int e = 0; e < count; ++e) {
                    // Walks the weights down: pick 45 minus 30 (食費) is 15, minus 10 (日用品) is 5,
                    // and 5 is under 12, so k = 2, 交通費.
                    int pick = static_cast<int>(rng() % totalWeight);
                    int k = 0;
                    while (pick >= kKinds[k].weight) pick -= kKinds[k++].weight;
                    // Amounts run from 100 to maxAmount + 99 yen.
                    const int amount = 100 + static_cast<int>(rng() % kKinds[k].maxAmount);
                    const std::string& desc = descriptions[rng() % descriptions.size()];
                    // One entry in eight, on average, carries the memo.
                    const std::string note = rng() % 8 == 0 ? memo : std::string();
                    bytes += JoinCommaText({key, names[k], desc, std::to_string(amount), note});
                    // Rows end with CRLF; out.bytes counts these bytes too.
                    bytes += "\r\n";
                    ++out.entries;
                }
            }
            const fs::path file = dataDir / (FormatYm(MakeDate(y, m, 1)) + ".csv");
            std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
            out.bytes += bytes.size();
            out.files.push_back(file);
        }
    }
    return out;
}

namespace {

// Works byte by byte: bytes of multi-byte UTF-8 sequences are never plain ASCII, so they pass
// through unchanged. Apostrophes are left as they are, since every attribute is written in double
// quotes.
std::string XmlEscaped(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// HomeBank stores a date as GLib's Julian day: 1 for 1 January of the year 1.
long JulianDay(const std::string& ymd) {
    // Expects yyyymmdd as written by FormatYmd: year in characters 0–3, month in 4–5, day in 6–7.
    // Days are counted from 0001-01-01, so that date gives 1 and 0001-01-02 gives 2.
    const Date d = MakeDate(std::stoi(ymd.substr(0, 4)), static_cast<unsigned>(std::stoi(ymd.substr(4, 2))),
                            static_cast<unsigned>(std::stoi(ymd.substr(6, 2))));
    using std::chrono::sys_days;
    return (sys_days(d) - sys_days(std::chrono::year(1) / 1 / 1)).count() + 1;
}

}  // namespace

void WriteHomeBankFile(const GeneratedLedger& ledger, const fs::path& xhb) {
    std::ofstream out(xhb, std::ios::binary | std::ios::trunc);
    out << "<?xml version=\"1.0\"?>\n<homebank v=\"1.4\" d=\"050600\">\n"
        << "<properties title=\"bench\" curr=\"1\"/>\n"
        << "<cur key=\"1\" flags=\"0\" iso=\"JPY\" name=\"Japanese yen\" symb=\"¥\" syprf=\"1\" dchar=\".\" "
           "gchar=\",\" frac=\"0\" rate=\"0\" mdate=\"0\"/>\n"
        << "<account key=\"1\" pos=\"1\" type=\"1\" curr=\"1\" name=\"財布\" initial=\"0\" minimum=\"0\"/>\n";
    struct Category {
        int key;
        bool income;
    };
    // Keys run 1, 2, … in table order, skipping empty names. Income kinds get flags 2 and expense
    // kinds 0.
    std::map<std::string, Category> categories;  // by CP932 name
    const CellTable table = BenchCategoryTable();
    for (int i = 1; i < table.rows; ++i) {
        const std::string& name = table.At(1, i);
        if (name.empty()) continue;
        const int key = static_cast<int>(categories.size()) + 1;
        const bool income = Cp932ToUtf8(table.At(0, i)) == "収入";
        categories[name] = {key, income};
        out << "<cat key=\"" << key << "\" flags=\"" << (income ? 2 : 0) << "\" name=\""
            << XmlEscaped(Cp932ToUtf8(name)) << "\"/>\n";
    }
    for (const fs::path& file : ledger.files) {
        std::ifstream in(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ForEachLine(bytes, [&](std::string_view line) {
            const std::vector<std::string> f = SplitCommaText(line);
            // Lines with fewer than four fields are skipped. A category name not in the table gets
            // key 0 and is treated as an expense.
            if (f.size() < 4) return;
            const auto cat = categories.find(f[1]);
            const int key = cat == categories.end() ? 0 : cat->second.key;
            const bool income = cat != categories.end() && cat->second.income;
            // Expense amounts are written with a minus sign, income as stored.
            out << "<ope date=\"" << JulianDay(f[0]) << "\" amount=\"" << (income ? "" : "-") << f[3]
                << "\" account=\"1\" paymode=\"0\" flags=\"0\" category=\"" << key << "\" wording=\""
                << XmlEscaped(Cp932ToUtf8(f[2])) << "\" info=\""
                << XmlEscaped(f.size() > 4 ? Cp932ToUtf8(f[4]) : "") << "\"/>\n";
        });
    }
    out << "</homebank>\n";
}

// The folder name carries the process id, years and perDay, so parallel processes and differently
// sized ledgers do not share a folder. The seed is fixed at 1, so each shape is the same data on
// every run.
ScratchLedger::ScratchLedger(int years, int lastYear, int perDay) {
    root_ = fs::temp_directory_path() / ("mimosa-bench-" + std::to_string(::getpid()) + "-" +
                                         std::to_string(years) + "-" + std::to_string(perDay));
    ledger_ = GenerateLedger(root_ / "data", years, lastYear, 1, perDay);
}

// The error_code overload keeps the destructor from throwing when removal fails.
ScratchLedger::~ScratchLedger() {
    std::error_code ec;
    fs::remove_all(root_, ec);
}

std::string LedgerDescription(const GeneratedLedger& ledger, int years) {
    char text[160];
    // Text longer than the buffer is cut off; MB here is 1,000,000 bytes.
    std::snprintf(text, sizeof text, "data: %d years, %zu entries, %zu month files, %.1f MB", years,
                  ledger.entries, ledger.files.size(), ledger.bytes / 1e6);
    return text;
}

void FixClockAt(int year, unsigned month, unsigned day) {
    // Each call returns noon on the given date; every other tm field stays zero.
    Clock::Set([=] {
        std::tm t{};
        t.tm_year = year - 1900;
        t.tm_mon = static_cast<int>(month) - 1;
        t.tm_mday = static_cast<int>(day);
        t.tm_hour = 12;
        return t;
    });
}

// Both flush calls become no-ops returning 0 without touching the file.
void LeaveOutFlushes() {
    ActiveFileSysCalls().fdatasync = [](int) { return 0; };
    ActiveFileSysCalls().fsyncDir = [](int) { return 0; };
}
