/*
 * Recognizes and lists the ledger's files by name. ListFiles lists one folder through a name
 * filter, keeps the regular files and sorts them by name; month files and CSV files use it with
 * different filters. KindOfLedgerFile picks the read limits for a path inside the ledger.
 */
#include "core/LedgerFiles.h"

#include <algorithm>
#include <string>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

bool IsMonthFileName(std::string_view name) {
    // Needs six characters followed by ".csv" in lower case, and the first four digits may be any
    // year: "202413.csv" fails on month 13, while "000001.csv" passes.
    if (name.size() != 10 || name.substr(6) != ".csv") return false;
    for (char c : name.substr(0, 6))
        if (c < '0' || c > '9') return false;
    const int month = (name[4] - '0') * 10 + (name[5] - '0');
    return month >= 1 && month <= 12;
}

namespace {

bool HasCsvExtension(std::string_view name) {
    if (name.size() < 4) return false;
    std::string ext(name.substr(name.size() - 4));
    // Lowercases ASCII letters only, so ".CSV" and ".Csv" both match.
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return ext == ".csv";
}

template <class Wanted>
CsvListing ListFiles(const fs::path& dir, Wanted wanted) {
    CsvListing out;
    std::error_code ec;
    // A folder that does not exist, or whose existence cannot be checked, lists nothing and
    // reports no error.
    if (!fs::exists(dir, ec)) return out;
    fs::directory_iterator it(dir, ec);
    if (ec) {
        out.error = MakeFileError(dir.string(), ec.value());
        return out;
    }
    std::vector<std::pair<std::string, fs::path>> named;  // each name taken once, not at every comparison
    for (const fs::directory_entry& e : it) {
        std::string name = e.path().filename().string();
        std::error_code fe;
        // is_regular_file follows links, so a link to a regular file is listed; an entry whose
        // type cannot be read is skipped.
        if (wanted(name) && e.is_regular_file(fe)) named.emplace_back(std::move(name), e.path());
    }
    // Sorts by the bytes of the names; month file names all share one length and form, so this is
    // calendar order.
    std::sort(named.begin(), named.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    out.files.reserve(named.size());
    for (auto& [name, path] : named) out.files.push_back(std::move(path));
    return out;
}

}  // namespace

CsvListing ListMonthFiles(const fs::path& dataDir) { return ListFiles(dataDir, IsMonthFileName); }

CsvListing ListCsvFiles(const fs::path& dir) { return ListFiles(dir, HasCsvExtension); }

bool IsSharedPlanningFileName(std::string_view name) {
    return std::find(kSharedPlanningFiles.begin(), kSharedPlanningFiles.end(), name) !=
           kSharedPlanningFiles.end();
}

FileKind KindOfLedgerFile(const fs::path& relative) {
    // Only the first component decides for data/ and pacs/, so anything below them, at any depth,
    // gets their kind.
    const fs::path first = *relative.begin();
    if (first == "data") return FileKind::MonthFile;
    if (first == "pacs") return FileKind::Icon;
    const std::string name = relative.filename().string();
    if (name == "setting.dat") return FileKind::CategoryList;
    if (name == "ini.ini") return FileKind::Settings;
    if (name == "importmap.csv") return FileKind::ImportMap;
    // A month file name at the root is still read as a month; every other name, known or not, gets
    // the planning file limit.
    if (IsMonthFileName(name)) return FileKind::MonthFile;
    return FileKind::PlanningFile;
}
