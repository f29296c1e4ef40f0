/*
 * Reads and writes the setting.dat cell table. ParseSettingDat reads the size line, sizes the
 * table, then fills widths from "cw" lines and cells from "c,r,text" lines. It skips any line it
 * cannot read instead of failing; only a bad or oversized size line makes the file Corrupt.
 * SerializeSettingDat writes the same format back, turning CR and LF inside cells into 0x09 and
 * 0x08 so each cell stays on one line. SaveSettingDat writes that text atomically.
 */
#include "categories/SettingDat.h"

#include <cerrno>

#include "core/Amount.h"
#include "core/AtomicFile.h"
#include "core/MonthFile.h"

namespace {

// A grid this size is far beyond anything the editor writes; larger sizes are damage, not data.
constexpr int kMaxDim = 10000;
// The editor's table is 20 columns by a few dozen rows; a size line asking for more cells than this is
// damage, and honouring it would only cost memory and time.
constexpr long kMaxCells = 65536;

bool ReadInt(std::string_view s, int& v) {
    // Spaces on both sides are trimmed before IsWholeNumber sees the field, so " 12 " reads as 12;
    // an empty or all-space field fails.
    size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
    if (a == std::string_view::npos) return false;
    std::int32_t n = 0;
    if (!IsWholeNumber(s.substr(a, b - a + 1), &n)) return false;
    v = n;
    return true;
}

}  // namespace

void CellTable::Resize(int c, int r) {
    cols = c;
    rows = r;
    // New columns get width 64, the same default SerializeSettingDat writes for a missing width;
    // existing widths and cells are kept.
    widths.resize(static_cast<size_t>(c), 64);
    cells.resize(static_cast<size_t>(r));
    for (auto& row : cells) row.resize(static_cast<size_t>(c));
}

SettingDatResult ParseSettingDat(std::string_view bytes, const std::string& path) {
    SettingDatResult res;
    auto lines = SplitLines(bytes);
    int cols = 0, rows = 0;
    if (!lines.empty()) {
        const std::string& s = lines[0];
        size_t comma = s.find(',');
        if (comma == std::string::npos || !ReadInt(std::string_view(s).substr(0, comma), cols) ||
            !ReadInt(std::string_view(s).substr(comma + 1), rows)) {
            // A size line with no comma or an unreadable number falls back to 0 × 0, as does an
            // empty file, and the next check reports both as Corrupt.
            cols = rows = 0;
        }
    }
    // For example, "20,40" gives 800 cells and is accepted, while "300,300" gives 90000, which is
    // over kMaxCells, and is refused even though each side is under kMaxDim.
    if (cols <= 0 || rows <= 0 || cols > kMaxDim || rows > kMaxDim ||
        static_cast<long>(cols) * rows > kMaxCells) {
        res.status = SettingDatStatus::Corrupt;
        res.error = FileError{path, "contains no data or is corrupt"};
        return res;
    }
    res.table.Resize(cols, rows);
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::string& s = lines[i];
        // A width line's column number starts at offset 3, after "cw" and one separator, so "cw
        // 5,80" sets column 5 to 80; a column outside the table is ignored.
        if (s.rfind("cw", 0) == 0) {
            size_t comma = s.find(',');
            int c = 0, w = 0;
            if (comma == std::string::npos || s.size() < 3) continue;
            // When the comma stands at offset 3 or earlier, the column field is empty and ReadInt
            // rejects it.
            if (!ReadInt(std::string_view(s).substr(3, comma > 3 ? comma - 3 : 0), c)) continue;
            if (!ReadInt(std::string_view(s).substr(comma + 1), w)) continue;
            if (c >= 0 && c < cols) res.table.widths[static_cast<size_t>(c)] = w;
            continue;
        }
        size_t c1 = s.find(',');
        if (c1 == std::string::npos) continue;
        size_t c2 = s.find(',', c1 + 1);
        if (c2 == std::string::npos) continue;
        int c = 0, r = 0;
        if (!ReadInt(std::string_view(s).substr(0, c1), c) ||
            !ReadInt(std::string_view(s).substr(c1 + 1, c2 - c1 - 1), r))
            continue;
        // Cells outside the size line's grid are dropped, and a later line for the same cell
        // replaces an earlier one.
        if (c < 0 || c >= cols || r < 0 || r >= rows) continue;
        std::string text = s.substr(c2 + 1);
        // Only a text containing 0x08 is decoded: 0x09 becomes CR, 0x08 becomes LF, and everything
        // from the first break on is cut, so "ab\x08cd" keeps "ab". A text with 0x09 but no 0x08
        // keeps its 0x09 bytes.
        if (text.find('\x08') != std::string::npos) {
            for (char& ch : text) {
                if (ch == '\x09')
                    ch = '\r';
                else if (ch == '\x08')
                    ch = '\n';
            }
            text = text.substr(0, text.find_first_of("\r\n"));
        }
        res.table.At(c, r) = std::move(text);
    }
    return res;
}

SettingDatResult LoadSettingDat(const std::filesystem::path& path) {
    ReadResult r = ReadWholeFile(path, FileKind::CategoryList);
    if (r.status != ReadStatus::Ok) {
        SettingDatResult res;
        res.status = SettingDatStatus::NotFound;
        // A Failed read passes on the reader's own error; any other status that is not Ok is
        // reported as a missing file, through ENOENT.
        res.error = r.status == ReadStatus::Failed ? r.error : MakeFileError(path.string(), ENOENT);
        return res;
    }
    return ParseSettingDat(r.bytes, path.string());
}

std::string SettingDatMessage(const SettingDatResult& result) {
    switch (result.status) {
        case SettingDatStatus::Ok:
            return {};
        case SettingDatStatus::NotFound:
            // A file refused for what it is (a fifo, a link, far too large) says so: it is there, after all.
            if (result.error.problem != FileProblem::System)
                return "File " + result.error.path + " not found (" + result.error.reason + ")";
            return "File " + result.error.path + " not found";
        case SettingDatStatus::Corrupt:
            return "File contains no data or corrupt file " + result.error.path;
    }
    return {};
}

std::string SerializeSettingDat(const CellTable& t) {
    std::string out = std::to_string(t.cols) + "," + std::to_string(t.rows) + "\r\n";
    for (int c = 0; c < t.cols; ++c) {
        // A widths vector shorter than cols still gives every column a width line, falling back to
        // 64.
        const int w = c < static_cast<int>(t.widths.size()) ? t.widths[static_cast<size_t>(c)] : 64;
        out += "cw " + std::to_string(c) + "," + std::to_string(w) + "\r\n";
    }
    for (int r = 0; r < t.rows; ++r) {
        for (int c = 0; c < t.cols; ++c) {
            std::string text = t.At(c, r);
            // Empty cells are not written; the parser leaves unlisted cells empty, so they come
            // back empty.
            if (text.empty()) continue;
            // A cell with a line break thus stays on one file line, but on reading only the part
            // before its first break comes back.
            for (char& ch : text) {
                if (ch == '\r')
                    ch = '\x09';
                else if (ch == '\n')
                    ch = '\x08';
            }
            out += std::to_string(c) + "," + std::to_string(r) + "," + text + "\r\n";
        }
    }
    return out;
}

MaybeError SaveSettingDat(const std::filesystem::path& path, const CellTable& t) {
    return WriteFileAtomic(path, SerializeSettingDat(t));
}
