#include "tools/SearchIndex.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "core/Amount.h"
#include "core/AtomicFile.h"
#include "core/CommaText.h"
#include "core/Cp932.h"
#include "core/MonthFile.h"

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

enum class ReadBack { Same, Changed, Unreadable };

// Reads the index file back and compares it with what was written, a piece at a time.
ReadBack CompareWithFile(const fs::path& path, std::string_view expected) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return ReadBack::Unreadable;
    char buf[65536];
    std::size_t got = 0;
    ReadBack result = ReadBack::Same;
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            result = ReadBack::Unreadable;
            break;
        }
        if (n == 0) break;
        const std::size_t len = static_cast<std::size_t>(n);
        if (got + len > expected.size() || std::memcmp(buf, expected.data() + got, len) != 0) {
            result = ReadBack::Changed;
            break;
        }
        got += len;
    }
    ::close(fd);
    if (result == ReadBack::Same && got != expected.size()) result = ReadBack::Changed;
    return result;
}

// The first eight bytes as one number when they are all digits: such lines order by it first, exactly as
// the case-ignoring comparison orders them (digits are single-byte and compare by their code).
bool DateKey(std::string_view line, std::uint64_t& key) {
    if (line.size() < 8) return false;
    std::uint64_t k = 0;
    for (int i = 0; i < 8; ++i) {
        const char c = line[i];
        if (c < '0' || c > '9') return false;
        k = (k << 8) | static_cast<unsigned char>(c);
    }
    key = k;
    return true;
}

// Where a line stands and its date key (0: the line does not begin with eight digits; a real key never is 0).
struct LineEntry {
    std::uint64_t key;
    std::uint32_t offset;
    std::uint32_t length;
};

// Offsets are 32-bit: an index of 4 GiB or more is refused file by file.
constexpr std::size_t kMaxIndexBytes = 0xFFFFFFFFu;

LineEntry MakeEntry(std::string_view bytes, std::size_t offset, std::size_t length) {
    LineEntry e{0, static_cast<std::uint32_t>(offset), static_cast<std::uint32_t>(length)};
    DateKey(bytes.substr(offset, length), e.key);
    return e;
}

// The kept lines of every CSV file, each followed by CR LF, and where each line stands in the result.
IndexText Collect(const fs::path& dataDir, std::vector<LineEntry>& entries) {
    IndexText out;
    CsvListing listing = ListCsvFiles(dataDir);
    if (listing.error) out.errors.push_back(*listing.error);
    std::size_t total = 0;
    for (std::size_t k = 0; k < listing.files.size(); ++k) {
        const fs::path& file = listing.files[k];
        ReadResult r = ReadWholeFile(file);
        if (r.status == ReadStatus::Failed) {
            out.errors.push_back(r.error);
            continue;
        }
        if (r.status != ReadStatus::Ok) continue;
        const std::size_t room = r.bytes.size() + r.bytes.size() / 2 + 2;  // CR LF added to every line
        if (total + room > kMaxIndexBytes) {
            out.errors.push_back(MakeFileError(file.string(), EFBIG));
            continue;
        }
        total += room;
        // Each file is taken as soon as it is read. When the text needs more room, room for the files still
        // to come is guessed from this one, so that the text is seldom moved.
        if (out.bytes.capacity() < total) {
            const std::size_t guess = total + room * (listing.files.size() - k - 1);
            out.bytes.reserve(std::min(guess, kMaxIndexBytes));
            entries.reserve(out.bytes.capacity() / 24);
        }
        // Kept lines that stand back to back in the file, each followed by CR LF there, are copied as one
        // piece (a run); any other kept line is copied with a CR LF of its own. An empty line is never kept.
        const std::string& bytes = r.bytes;
        const char* const src = bytes.data();
        constexpr std::size_t kNoRun = static_cast<std::size_t>(-1);
        std::size_t runStart = kNoRun, runEnd = kNoRun;
        auto endRun = [&] {
            if (runStart != kNoRun) out.bytes.append(src + runStart, runEnd - runStart);
            runStart = runEnd = kNoRun;
        };
        ForEachLine(bytes, [&](std::string_view line) {
            if (line.empty() || !IsIndexLine(line)) return;
            const std::size_t at = static_cast<std::size_t>(line.data() - src), end = at + line.size();
            const bool crlf = end + 1 < bytes.size() && src[end] == '\r' && src[end + 1] == '\n';
            if (at != runEnd || !crlf) endRun();
            const std::size_t pending = runStart == kNoRun ? 0 : runEnd - runStart;
            LineEntry e{0, static_cast<std::uint32_t>(out.bytes.size() + pending),
                        static_cast<std::uint32_t>(line.size())};
            DateKey(line, e.key);
            entries.push_back(e);
            if (crlf) {
                if (runStart == kNoRun) runStart = at;
                runEnd = end + 2;
            } else {
                out.bytes.append(line);
                out.bytes.append("\r\n");
            }
        });
        endRun();
    }
    return out;
}

// Sorts the entries into the index order.
void OrderLines(const std::string& bytes, std::vector<LineEntry>& entries) {
    const char* base = bytes.data();
    auto less = [base](const LineEntry& a, const LineEntry& b) {
        if (a.key != 0 && b.key != 0) {
            if (a.key != b.key) return a.key < b.key;
            return IndexLineLess({base + a.offset + 8, a.length - 8}, {base + b.offset + 8, b.length - 8});
        }
        return IndexLineLess({base + a.offset, a.length}, {base + b.offset, b.length});
    };
    // Month files are mostly in day order already: then only the lines of each day need ordering.
    const bool dayOrdered =
        std::all_of(entries.begin(), entries.end(), [](const LineEntry& e) { return e.key != 0; }) &&
        std::is_sorted(entries.begin(), entries.end(),
                       [](const LineEntry& a, const LineEntry& b) { return a.key < b.key; });
    if (!dayOrdered) {
        std::sort(entries.begin(), entries.end(), less);
        return;
    }
    for (auto first = entries.begin(); first != entries.end();) {
        auto last = first + 1;
        while (last != entries.end() && last->key == first->key) ++last;
        if (last - first > 1) std::sort(first, last, less);
        first = last;
    }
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
    std::sort(out.files.begin(), out.files.end(), [](const fs::path& a, const fs::path& b) {
        return a.filename().string() < b.filename().string();
    });
    return out;
}

bool IsIndexLine(std::string_view line) {
    // Six bytes and six characters give the same answer: any byte of a double-byte character fails the test.
    if (line.size() >= 6) {
        bool digits = true;
        for (int i = 0; i < 6 && digits; ++i) digits = line[i] >= '0' && line[i] <= '9';
        if (digits) return true;
    }
    return IsWholeNumber(line.substr(0, 6));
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
    std::vector<LineEntry> entries;
    IndexText collected = Collect(dataDir, entries);

    // The index goes through a scratch file, not user data: a plain write without flushing to disk. When it
    // cannot be written or read back, the lines already in memory are the same lines.
    const bool written = !WriteScratchFile(indexFile, collected.bytes);
    if (written && CompareWithFile(indexFile, collected.bytes) == ReadBack::Changed) {
        // Changed under our feet: take the lines the file holds now.
        ReadResult back = ReadWholeFile(indexFile);
        if (back.status == ReadStatus::Ok && back.bytes.size() <= kMaxIndexBytes) {
            entries.clear();
            ForEachLine(back.bytes, [&](std::string_view line) {
                const auto at = static_cast<std::size_t>(line.data() - back.bytes.data());
                entries.push_back(MakeEntry(back.bytes, at, line.size()));
            });
            collected.bytes = std::move(back.bytes);
        }
    }

    OrderLines(collected.bytes, entries);
    // Lay the lines out in index order, so that a find-next scans one contiguous piece of memory.
    std::size_t laidOut = 0;
    for (const LineEntry& e : entries) laidOut += std::size_t{e.length} + 2;
    bytes_.clear();
    bytes_.resize(laidOut);
    spans_.clear();
    spans_.reserve(entries.size());
    char* to = bytes_.data();
    for (const LineEntry& e : entries) {
        spans_.push_back({static_cast<std::uint32_t>(to - bytes_.data()), e.length});
        std::memcpy(to, collected.bytes.data() + e.offset, e.length);
        to[e.length] = '\r';
        to[e.length + 1] = '\n';
        to += std::size_t{e.length} + 2;
    }
    return std::move(collected.errors);
}

void SearchIndex::Release() {
    std::string().swap(bytes_);
    std::vector<Span>().swap(spans_);
}

std::size_t SearchIndex::FindFrom(std::size_t from, std::string_view text) const {
    if (from >= spans_.size()) return std::string_view::npos;
    // Lines hold no line ends, so a text with one is in none of them.
    if (text.find_first_of("\r\n") != std::string_view::npos) return std::string_view::npos;
    if (text.empty()) return from;

    const char* base = bytes_.data();
    const std::size_t end = bytes_.size();
    std::size_t at = spans_[from].offset;
    while (at < end) {
        const void* hit = ::memmem(base + at, end - at, text.data(), text.size());
        if (!hit) return std::string_view::npos;
        const std::size_t pos = static_cast<const char*>(hit) - base;
        // The line holding pos: the last one that starts at or before it.
        auto it = std::upper_bound(spans_.begin() + static_cast<std::ptrdiff_t>(from), spans_.end(), pos,
                                   [](std::size_t p, const Span& s) { return p < s.offset; });
        const std::size_t k = static_cast<std::size_t>(it - spans_.begin()) - 1;
        const Span& span = spans_[k];
        if (pos + text.size() <= span.offset + span.length &&
            FindOnCharBoundary(Line(k), text, pos - span.offset) != std::string_view::npos) {
            return k;
        }
        // No match of this line starts on a character boundary: go on with the next line.
        at = k + 1 < spans_.size() ? spans_[k + 1].offset : end;
    }
    return std::string_view::npos;
}

std::vector<FileError> SearchSession::Open(const fs::path& dataDir, const fs::path& indexFile) {
    next_ = 0;
    std::vector<FileError> errors = index_.Build(dataDir, indexFile);
    lastText_.clear();
    return errors;
}

SearchSession::Outcome SearchSession::FindNext(std::string_view text,
                                               const std::function<bool(Date)>& moveTo) {
    if (text != lastText_) next_ = 0;
    lastText_.assign(text);

    std::size_t k = index_.FindFrom(next_, text);
    while (k != std::string_view::npos) {
        std::vector<std::string> fields = SplitCommaText(index_.Line(k));
        const std::string first = fields.empty() ? std::string() : fields[0];
        std::optional<Date> date = IsWholeNumber(first) ? HitDate(first) : std::nullopt;
        if (!date) {
            // No day page can show this line (its date is no number or no day): go on to the next hit.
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
