#include "core/MonthFile.h"

#include "core/AtomicFile.h"
#include "core/CommaText.h"
#include "core/Cp932.h"

namespace fs = std::filesystem;

fs::path MonthFilePath(const fs::path& dataDir, Date date) { return dataDir / (FormatYm(date) + ".csv"); }

namespace {

// A stored entry is one line: a line break (or a NUL, which ends the text when read) inside a cell would cut
// the entry in two and leave a line that no day owns, so each becomes a blank, as the page does for memos.
std::string OneLine(std::string cell) {
    for (char& c : cell)
        if (c == '\r' || c == '\n' || c == '\0') c = ' ';
    return cell;
}

// A line that yields no field is dropped by a save only when it holds nothing but blanks and control bytes.
// A NUL ends the text for every reader, so a line that starts with one yields no field, yet it holds more
// than that NUL: it is kept as it stands.
bool OnlyBlanksAndControls(std::string_view line) {
    for (char c : line)
        if (static_cast<unsigned char>(c) > 0x20) return false;
    return true;
}

}  // namespace

DayPage DayPageFromMonthBytes(std::string_view bytes, Date date) {
    DayPage fresh;
    const std::string key = FormatYmd(date);
    // An empty line holds no field and gives no row.
    std::vector<std::string> f;
    ForEachLine(bytes, [&](std::string_view line) {
        SplitCommaText(line, f);
        if (f.empty() || f[0] != key) return;
        // Once the first row holds a category every further line gets a row of its own.
        if (!fresh.Cell(0, 0).empty()) fresh.AppendRow();
        const int row = fresh.RowCount() - 1;
        for (int c = 0; c < 4 && c + 1 < static_cast<int>(f.size()); ++c) fresh.SetCell(row, c, f[c + 1]);
    });
    return fresh;
}

MaybeError LoadDayPage(const fs::path& dataDir, Date date, DayPage& page) {
    const fs::path file = MonthFilePath(dataDir, date);
    ReadResult r = ReadWholeFile(file, FileKind::MonthFile);
    if (r.status == ReadStatus::Failed) return r.error;
    page = r.status == ReadStatus::Ok ? DayPageFromMonthBytes(r.bytes, date) : DayPage();
    return std::nullopt;
}

std::vector<std::string> PageLines(Date date, const DayPage& page) {
    const std::string key = FormatYmd(date);
    std::vector<std::string> out;
    for (const auto& row : page.Rows()) {
        if (row[DayPage::kCategory].empty() || row[DayPage::kAmount].empty()) continue;
        out.push_back(
            JoinCommaText({key, OneLine(row[0]), OneLine(row[1]), OneLine(row[2]), OneLine(row[3])}));
    }
    return out;
}

std::vector<std::string> ReplaceDayLines(std::vector<std::string> lines, Date date,
                                         const std::vector<std::string>& dayLines) {
    const std::string key = FormatYmd(date);
    std::vector<std::string> kept;
    kept.reserve(lines.size() + dayLines.size());
    std::vector<std::string> f;
    for (auto& line : lines) {
        SplitCommaText(line, f);
        if (f.empty() ? OnlyBlanksAndControls(line) : f[0] == key) continue;
        kept.push_back(std::move(line));
    }
    kept.insert(kept.end(), dayLines.begin(), dayLines.end());
    return kept;
}

std::vector<std::string> MergeDayIntoLines(std::vector<std::string> lines, Date date, const DayPage& page) {
    return ReplaceDayLines(std::move(lines), date, PageLines(date, page));
}

std::vector<std::string> DayLinesIn(std::string_view bytes, Date date) {
    const std::string key = FormatYmd(date);
    std::vector<std::string> out;
    std::vector<std::string> f;
    ForEachLine(bytes, [&](std::string_view line) {
        SplitCommaText(line, f);
        if (!f.empty() && f[0] == key) out.emplace_back(line);
    });
    return out;
}

MaybeError SaveDayPage(const fs::path& dataDir, Date date, const DayPage& page) {
    const fs::path file = MonthFilePath(dataDir, date);
    ReadResult r = ReadWholeFile(file, FileKind::MonthFile);
    // A file that exists but cannot be read must not be replaced: its other days would be lost.
    if (r.status == ReadStatus::Failed) return r.error;
    std::vector<std::string> lines;
    if (r.status == ReadStatus::Ok) lines = SplitLines(r.bytes);
    const std::string bytes = JoinLines(MergeDayIntoLines(std::move(lines), date, page));
    // Leaving a day unchanged leaves its file as it is: no write, no flush to disk.
    if (r.status == ReadStatus::Ok && bytes == r.bytes) return std::nullopt;
    return WriteFileAtomic(file, bytes);
}
