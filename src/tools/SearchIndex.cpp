#include "tools/SearchIndex.h"

#include <algorithm>
#include <fstream>
#include <system_error>

#include "core/Amount.h"
#include "core/AtomicFile.h"
#include "core/CommaText.h"
#include "core/Cp932.h"

namespace fs = std::filesystem;

namespace {

bool HasCsvExtension(const std::string& name) {
    if (name.size() < 4) return false;
    std::string ext = name.substr(name.size() - 4);
    for (char& c : ext) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return ext == ".csv";
}

// Calls f(line) for every line of bytes; a line ends at CR, LF or CR LF, and a last line without an end
// still counts.
template <typename F>
void ForEachLine(std::string_view bytes, F&& f) {
    std::size_t start = 0;
    const std::size_t n = bytes.size();
    while (start < n) {
        std::size_t end = start;
        while (end < n && bytes[end] != '\r' && bytes[end] != '\n') ++end;
        f(start, end - start);
        if (end < n && bytes[end] == '\r' && end + 1 < n && bytes[end + 1] == '\n') ++end;
        start = end + 1;
    }
}

bool ParseDigits(std::string_view s, int& out) {
    if (s.empty()) return false;
    int v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    out = v;
    return true;
}

}  // namespace

CsvListing ListCsvFiles(const fs::path& dir) {
    CsvListing out;
    std::error_code ec;
    if (!fs::exists(dir, ec)) return out;
    fs::directory_iterator it(dir, ec);
    if (ec) {
        out.error = MakeFileError(dir.string(), ec.value());
        return out;
    }
    for (const fs::directory_entry& e : it) {
        std::error_code fe;
        if (!e.is_regular_file(fe)) continue;
        if (HasCsvExtension(e.path().filename().string())) out.files.push_back(e.path());
    }
    std::sort(out.files.begin(), out.files.end(),
              [](const fs::path& a, const fs::path& b) { return a.filename().string() < b.filename().string(); });
    return out;
}

bool IsIndexLine(std::string_view line) {
    // Six bytes and six characters give the same answer: any byte of a double-byte character fails the test.
    return IsWholeNumber(line.substr(0, 6));
}

IndexText CollectIndexText(const fs::path& dataDir) {
    IndexText out;
    CsvListing listing = ListCsvFiles(dataDir);
    if (listing.error) out.errors.push_back(*listing.error);
    std::vector<std::string> contents;
    contents.reserve(listing.files.size());
    std::size_t total = 0;
    for (const fs::path& file : listing.files) {
        ReadResult r = ReadWholeFile(file);
        if (r.status == ReadStatus::Failed) {
            out.errors.push_back(r.error);
            continue;
        }
        if (r.status != ReadStatus::Ok) continue;
        total += r.bytes.size() + r.bytes.size() / 16;
        contents.push_back(std::move(r.bytes));
    }
    out.bytes.reserve(total);
    for (const std::string& bytes : contents) {
        ForEachLine(bytes, [&](std::size_t start, std::size_t length) {
            std::string_view line(bytes.data() + start, length);
            if (!IsIndexLine(line)) return;
            out.bytes.append(line);
            out.bytes.append("\r\n");
        });
    }
    return out;
}

bool IndexLineLess(std::string_view a, std::string_view b) { return CompareTextCI(a, b) < 0; }

std::size_t FindOnCharBoundary(std::string_view line, std::string_view text, std::size_t from) {
    std::size_t pos = line.find(text, from);
    std::size_t boundary = 0;
    while (pos != std::string_view::npos) {
        while (boundary < pos) {
            boundary += IsCp932LeadByte(static_cast<unsigned char>(line[boundary])) ? 2 : 1;
        }
        if (boundary == pos) return pos;
        // pos is the second byte of a character; the next boundary is the next place a match may start.
        pos = line.find(text, boundary);
    }
    return std::string_view::npos;
}

std::optional<Date> HitDate(std::string_view field) {
    int y = 0, m = 0, d = 0;
    if (field.size() < 7) return std::nullopt;
    if (!ParseDigits(field.substr(0, 4), y) || !ParseDigits(field.substr(4, 2), m) ||
        !ParseDigits(field.substr(6, 2), d)) {
        return std::nullopt;
    }
    Date date = MakeDate(y, static_cast<unsigned>(m), static_cast<unsigned>(d));
    if (!date.ok()) return std::nullopt;
    return date;
}

std::vector<FileError> SearchIndex::Build(const fs::path& dataDir, const fs::path& indexFile) {
    IndexText collected = CollectIndexText(dataDir);

    // The index goes through a scratch file, not user data: a plain write without flushing to disk. When it
    // cannot be written or read back, the lines already in memory are the same lines.
    bool written = false;
    {
        std::ofstream out(indexFile, std::ios::binary | std::ios::trunc);
        if (out) {
            out.write(collected.bytes.data(), static_cast<std::streamsize>(collected.bytes.size()));
            out.close();
            written = static_cast<bool>(out);
        }
    }
    ReadResult back;
    if (written) back = ReadWholeFile(indexFile);
    if (written && back.status == ReadStatus::Ok && back.bytes.size() == collected.bytes.size()) {
        bytes_ = std::move(back.bytes);
    } else {
        bytes_ = std::move(collected.bytes);
    }
    SplitAndSort();
    return std::move(collected.errors);
}

void SearchIndex::SplitAndSort() {
    spans_.clear();
    spans_.reserve(bytes_.size() / 32 + 1);
    ForEachLine(bytes_, [&](std::size_t start, std::size_t length) { spans_.push_back({start, length}); });
    const char* base = bytes_.data();
    std::sort(spans_.begin(), spans_.end(), [base](const Span& a, const Span& b) {
        return IndexLineLess({base + a.offset, a.length}, {base + b.offset, b.length});
    });
}

void SearchIndex::Release() {
    std::string().swap(bytes_);
    std::vector<Span>().swap(spans_);
}

std::size_t SearchIndex::FindFrom(std::size_t from, std::string_view text) const {
    for (std::size_t i = from; i < spans_.size(); ++i) {
        if (FindOnCharBoundary(Line(i), text) != std::string_view::npos) return i;
    }
    return std::string_view::npos;
}

std::vector<FileError> SearchSession::Open(const fs::path& dataDir, const fs::path& indexFile) {
    next_ = 0;
    std::vector<FileError> errors = index_.Build(dataDir, indexFile);
    lastText_.clear();
    return errors;
}

SearchSession::Outcome SearchSession::FindNext(std::string_view text, const std::function<bool(Date)>& moveTo) {
    if (text != lastText_) next_ = 0;
    lastText_.assign(text);

    std::size_t k = index_.FindFrom(next_, text);
    while (k != std::string_view::npos) {
        std::vector<std::string> fields = SplitCommaText(index_.Line(k));
        const std::string first = fields.empty() ? std::string() : fields[0];
        if (!IsWholeNumber(first)) {
            next_ = k;
            return Outcome::NotMoved;
        }
        std::optional<Date> date = HitDate(first);
        if (!date) {
            // No day page can show this line: go on to the next hit.
            k = index_.FindFrom(k + 1, text);
            continue;
        }
        if (!moveTo(*date)) {
            next_ = k;
            return Outcome::NotMoved;
        }
        next_ = k + 1;
        return Outcome::Moved;
    }
    return Outcome::NotFound;
}
