#include "core/MonthFile.h"

#include <algorithm>

#include "core/Amount.h"
#include "core/AtomicFile.h"
#include "core/CommaText.h"
#include "core/Cp932.h"

namespace fs = std::filesystem;

fs::path MonthFilePath(const fs::path& dataDir, Date date) { return dataDir / (FormatYm(date) + ".csv"); }

std::vector<std::string> SplitLines(std::string_view bytes) {
    std::vector<std::string> lines;
    size_t start = 0, i = 0, n = bytes.size();
    while (i < n) {
        char c = bytes[i];
        if (c == '\r' || c == '\n') {
            lines.emplace_back(bytes.substr(start, i - start));
            if (c == '\r' && i + 1 < n && bytes[i + 1] == '\n') ++i;
            start = ++i;
        } else {
            ++i;
        }
    }
    if (start < n) lines.emplace_back(bytes.substr(start));
    return lines;
}

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string out;
    size_t total = 0;
    for (const auto& l : lines) total += l.size() + 2;
    out.reserve(total);
    for (const auto& l : lines) {
        out += l;
        out += "\r\n";
    }
    return out;
}

namespace {


// A stored entry is one line: a line break (or a NUL, which ends the text when read) inside a cell would cut
// the entry in two and leave a line that no day owns, so each becomes a blank, as the page does for memos.
std::string OneLine(std::string cell) {
    for (char& c : cell)
        if (c == '\r' || c == '\n' || c == '\0') c = ' ';
    return cell;
}

}  // namespace

DayPage DayPageFromText(std::string_view bytes, Date date) {
    DayPage fresh;
    const std::string key = FormatYmd(date);
    // An empty line holds no field and gives no row.
    ForEachLineFields(bytes, 5, [&](const CommaFields& f) {
        if (f.empty() || f[0] != key) return;
        // Once the first row holds a category every further line gets a row of its own.
        if (!fresh.Cell(0, 0).empty()) fresh.AppendRow();
        const int row = fresh.RowCount() - 1;
        for (int c = 0; c < 4 && c + 1 < static_cast<int>(f.size()); ++c) fresh.SetCell(row, c, std::string(f[c + 1]));
    });
    return fresh;
}

MaybeError LoadDayPage(const fs::path& dataDir, Date date, DayPage& page) {
    const fs::path file = MonthFilePath(dataDir, date);
    ReadResult r = ReadWholeFile(file);
    if (r.status == ReadStatus::Failed) return r.error;
    page = r.status == ReadStatus::Ok ? DayPageFromText(r.bytes, date) : DayPage();
    return std::nullopt;
}

std::vector<std::string> MergeDayIntoLines(std::vector<std::string> lines, Date date, const DayPage& page) {
    const std::string key = FormatYmd(date);
    std::vector<std::string> kept;
    kept.reserve(lines.size() + static_cast<size_t>(page.RowCount()));
    CommaFields f;
    for (auto& line : lines) {
        f.Split(line, 1);
        if (f.empty() || f[0] == key) continue;
        kept.push_back(std::move(line));
    }
    for (const auto& row : page.Rows()) {
        if (row[DayPage::kCategory].empty() || row[DayPage::kAmount].empty()) continue;
        kept.push_back(JoinCommaText({key, OneLine(row[0]), OneLine(row[1]), OneLine(row[2]), OneLine(row[3])}));
    }
    return kept;
}

MaybeError SaveDayPage(const fs::path& dataDir, Date date, const DayPage& page) {
    const fs::path file = MonthFilePath(dataDir, date);
    ReadResult r = ReadWholeFile(file);
    // A file that exists but cannot be read must not be replaced: its other days would be lost.
    if (r.status == ReadStatus::Failed) return r.error;
    std::vector<std::string> lines;
    if (r.status == ReadStatus::Ok) lines = SplitLines(r.bytes);
    const std::string bytes = JoinLines(MergeDayIntoLines(std::move(lines), date, page));
    // Leaving a day unchanged leaves its file as it is: no write, no flush to disk.
    if (r.status == ReadStatus::Ok && bytes == r.bytes) return std::nullopt;
    return WriteFileAtomic(file, bytes);
}

MaybeError LoadPeriodLines(const fs::path& dataDir, const AccountingPeriod& period, int closingDay,
                           std::vector<std::string>& out) {
    std::vector<std::string> work;
    auto readInto = [&](Date d) -> MaybeError {
        ReadResult r = ReadWholeFile(MonthFilePath(dataDir, d));
        if (r.status == ReadStatus::Failed) return r.error;
        if (r.status == ReadStatus::Ok) {
            auto lines = SplitLines(r.bytes);
            work.insert(work.end(), std::make_move_iterator(lines.begin()), std::make_move_iterator(lines.end()));
        }
        return std::nullopt;
    };
    if (auto e = readInto(period.firstDay)) return e;
    const bool twoMonths = period.lastDay.year() != period.firstDay.year() ||
                           period.lastDay.month() != period.firstDay.month();
    if (closingDay != 0 && twoMonths) {
        if (auto e = readInto(period.lastDay)) return e;
    }

    // Keep the lines that yield a field, remembering each one's date field.
    std::vector<std::pair<std::string, std::string>> kept;  // (field 0, line)
    kept.reserve(work.size());
    const int lo = YmdNumber(period.firstDay), hi = YmdNumber(period.lastDay);
    CommaFields f;
    for (auto& line : work) {
        if (line.empty()) continue;
        f.Split(line, 1);
        if (f.empty()) continue;
        if (closingDay != 0) {
            const int v = WholeNumberOr0(f[0]);
            if (v < lo || v > hi) continue;
        }
        kept.emplace_back(std::string(f[0]), std::move(line));
    }

    std::vector<std::string> result;
    result.reserve(kept.size());
    for (int j = 0; j <= 32; ++j) {
        const std::string key = FormatYmd(AddDays(period.firstDay, j));
        for (const auto& [f0, line] : kept) {
            if (f0 == key) result.push_back(line);
        }
    }
    if (result.size() == kept.size()) {
        out.insert(out.end(), std::make_move_iterator(result.begin()), std::make_move_iterator(result.end()));
        return std::nullopt;
    }
    std::vector<std::string> sorted;
    sorted.reserve(kept.size());
    for (auto& kv : kept) sorted.push_back(std::move(kv.second));
    std::sort(sorted.begin(), sorted.end(),
              [](const std::string& a, const std::string& b) { return CompareTextCI(a, b) < 0; });
    out.insert(out.end(), std::make_move_iterator(sorted.begin()), std::make_move_iterator(sorted.end()));
    return std::nullopt;
}
