/*
 * Remembers column mappings in importmap.csv, one CP932 line each, keyed by the statement's
 * heading line. Parse drops any malformed line; Put moves a mapping to the front, replacing one of
 * the same key, so Find, which returns the first entry whose key matches and whose columns fit the
 * table, prefers the latest; Save writes the list atomically.
 */
#include "importing/ImportMapFile.h"

#include <algorithm>

#include "core/AtomicFile.h"
#include "core/Amount.h"
#include "core/CommaText.h"
#include "core/Cp932.h"
#include "core/MonthFile.h"

namespace {

// Columns are written counted from 1; 0 is none.
std::string Col(int c) { return std::to_string(c + 1); }

// Reads a 1-based column field: 0 becomes -1 (none) and 1..10000 become 0..9999, so "3" gives
// column 2.
bool ReadCol(const std::string& text, int& c) {
    std::int32_t v = 0;
    if (!IsWholeNumber(text, &v) || v < 0 || v > 10000) return false;
    c = v - 1;
    return true;
}

}  // namespace

std::filesystem::path ImportMapFile::PathIn(const std::filesystem::path& userDir) {
    return userDir / "importmap.csv";
}

MaybeError ImportMapFile::Load(const std::filesystem::path& userDir) {
    entries_.clear();
    ReadResult r = ReadWholeFile(PathIn(userDir), FileKind::ImportMap);
    // Any status other than Failed goes on to parse r.bytes.
    if (r.status == ReadStatus::Failed) return r.error;
    Parse(r.bytes);
    return std::nullopt;
}

MaybeError ImportMapFile::Save(const std::filesystem::path& userDir) const {
    return WriteFileAtomic(PathIn(userDir), Serialize());
}

std::string ImportMapFile::Serialize() const {
    std::vector<std::string> lines;
    for (const Entry& e : entries_) {
        std::optional<std::string> key = Utf8ToCp932(e.key);
        if (!key) continue;  // Put refuses such keys; kept out here too
        const ColumnMapping& m = e.mapping;
        std::string desc;
        for (int c : m.description) desc += (desc.empty() ? "" : "+") + Col(c);
        // Nine fields: key, skipLines, date, amount, sign flag (1 or 0), out, in, description
        // columns joined by '+', memo; description columns 2 and 4 are written "3+5".
        lines.push_back(
            JoinCommaText({*key, std::to_string(m.skipLines), Col(m.date), Col(m.amount),
                           m.plusIsPayment ? "1" : "0", Col(m.out), Col(m.in), desc, Col(m.memo)}));
    }
    return JoinLines(lines);
}

void ImportMapFile::Parse(std::string_view bytes) {
    entries_.clear();
    ForEachLine(bytes, [&](std::string_view line) {
        const std::vector<std::string> f = SplitCommaText(line);
        if (f.size() < 9) return;
        Entry e;
        e.key = Cp932ToUtf8(f[0]);
        ColumnMapping& m = e.mapping;
        std::int32_t skip = 0;
        // A skip below 1 is refused, since a key needs a heading line above the data.
        if (e.key.empty() || !IsWholeNumber(f[1], &skip) || skip < 1 || skip > 10000) return;
        m.skipLines = skip;
        if (!ReadCol(f[2], m.date) || !ReadCol(f[3], m.amount) || !ReadCol(f[5], m.out) ||
            !ReadCol(f[6], m.in) || !ReadCol(f[8], m.memo)) {
            return;
        }
        m.plusIsPayment = f[4] != "0";
        size_t start = 0;
        const std::string& d = f[7];
        while (start <= d.size()) {
            size_t plus = d.find('+', start);
            if (plus == std::string::npos) plus = d.size();
            int c = -1;
            // Each '+'-separated part must name a real column; a "0" part drops the whole line.
            if (!ReadCol(d.substr(start, plus - start), c) || c < 0) return;
            m.description.push_back(c);
            start = plus + 1;
        }
        entries_.push_back(std::move(e));
    });
}

std::optional<ColumnMapping> ImportMapFile::Find(const StatementTable& table) const {
    for (const Entry& e : entries_) {
        // The key is compared with the heading at this entry's own skipLines, so entries of
        // different heading depths can each match.
        if (HeadingKey(table, e.mapping.skipLines) == e.key &&
            MappingProblem(e.mapping, table.columns) == ImportProblem::None) {
            return e.mapping;
        }
    }
    return std::nullopt;
}

bool ImportMapFile::Put(const StatementTable& table, const ColumnMapping& m) {
    const std::string key = HeadingKey(table, m.skipLines);
    // The key must read back as itself: CP932 folds a few characters (¥ to a backslash, for one).
    const std::optional<std::string> stored = Utf8ToCp932(key);
    if (key.empty() || !stored || Cp932ToUtf8(*stored) != key) return false;
    std::erase_if(entries_, [&](const Entry& e) { return e.key == key; });
    entries_.insert(entries_.begin(), Entry{key, m});
    return true;
}

bool ImportMapFile::Forget(const StatementTable& table) {
    // Removes every entry whose key matches the table's heading at its skipLines, without Find's
    // column check; true when any was removed.
    return std::erase_if(entries_,
                         [&](const Entry& e) { return HeadingKey(table, e.mapping.skipLines) == e.key; }) > 0;
}
