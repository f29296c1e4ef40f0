#include "tools/SearchIndex.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <system_error>
#include <time.h>
#include <unistd.h>
#include <utility>

#include "core/Amount.h"
#include "core/AtomicFile.h"
#include "core/CommaText.h"
#include "core/Cp932.h"
#include "core/MonthFile.h"

namespace fs = std::filesystem;

namespace {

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

// Reads the index file back and compares it with what was written (the pieces one after another), a buffer
// at a time.
ReadBack CompareWithFile(const fs::path& path, const std::vector<std::string_view>& expected) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return ReadBack::Unreadable;
    char buf[65536];
    std::size_t piece = 0, at = 0;  // where in the expected bytes the next byte read belongs
    ReadBack result = ReadBack::Same;
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            result = ReadBack::Unreadable;
            break;
        }
        if (n == 0) break;
        std::string_view got(buf, static_cast<std::size_t>(n));
        while (!got.empty() && result == ReadBack::Same) {
            if (piece == expected.size()) {
                result = ReadBack::Changed;
                break;
            }
            const std::size_t len = std::min(got.size(), expected[piece].size() - at);
            if (std::memcmp(got.data(), expected[piece].data() + at, len) != 0) result = ReadBack::Changed;
            got.remove_prefix(len);
            at += len;
            if (at == expected[piece].size()) ++piece, at = 0;
        }
        if (result != ReadBack::Same) break;
    }
    ::close(fd);
    while (piece < expected.size() && at == expected[piece].size()) ++piece, at = 0;
    if (result == ReadBack::Same && piece != expected.size()) result = ReadBack::Changed;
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

// Offsets are 32-bit; the read of the index file holds it to the same size.
constexpr std::size_t kMaxIndexBytes = kMaxSearchIndexBytes;
static_assert(kMaxSearchIndexBytes <= 0xFFFFFFFFu);

LineEntry MakeEntry(std::string_view bytes, std::size_t offset, std::size_t length) {
    LineEntry e{0, static_cast<std::uint32_t>(offset), static_cast<std::uint32_t>(length)};
    DateKey(bytes.substr(offset, length), e.key);
    return e;
}

// The kept lines of one month file, each followed by CR LF, with where each line stands and its date key.
void TakeKeptLines(const std::string& bytes, std::string& text, std::vector<LineEntry>& entries) {
    text.reserve(bytes.size() + 2);  // room enough when every line ends in CR LF, as saved files do
    // Kept lines that stand back to back in the file, each followed by CR LF there, are copied as one piece
    // (a run); any other kept line is copied with a CR LF of its own. An empty line is never kept.
    const char* const src = bytes.data();
    constexpr std::size_t kNoRun = static_cast<std::size_t>(-1);
    std::size_t runStart = kNoRun, runEnd = kNoRun;
    auto endRun = [&] {
        if (runStart != kNoRun) text.append(src + runStart, runEnd - runStart);
        runStart = runEnd = kNoRun;
    };
    ForEachLine(bytes, [&](std::string_view line) {
        if (line.empty() || !IsIndexLine(line)) return;
        const std::size_t at = static_cast<std::size_t>(line.data() - src), end = at + line.size();
        const bool crlf = end + 1 < bytes.size() && src[end] == '\r' && src[end + 1] == '\n';
        if (at != runEnd || !crlf) endRun();
        const std::size_t pending = runStart == kNoRun ? 0 : runEnd - runStart;
        LineEntry e{0, static_cast<std::uint32_t>(text.size() + pending),
                    static_cast<std::uint32_t>(line.size())};
        DateKey(line, e.key);
        entries.push_back(e);
        if (crlf) {
            if (runStart == kNoRun) runStart = at;
            runEnd = end + 2;
        } else {
            text.append(line);
            text.append("\r\n");
        }
    });
    endRun();
    // The text stays while the file is unchanged: give back room the lines did not take.
    if (text.capacity() - text.size() > text.size() / 8) text.shrink_to_fit();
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

std::shared_ptr<const MonthLines> SortedLines(std::size_t fileSize, std::string text,
                                              std::vector<LineEntry>& entries) {
    OrderLines(text, entries);
    auto out = std::make_shared<MonthLines>();
    out->fileSize = fileSize;
    out->text = std::move(text);
    out->order.reserve(entries.size());
    for (const LineEntry& e : entries) out->order.push_back({e.offset, e.length});
    return out;
}

// The kept lines of a month file just read, sorted.
std::shared_ptr<const MonthLines> MonthOf(const std::string& bytes) {
    std::string text;
    std::vector<LineEntry> entries;
    entries.reserve(bytes.size() / 24);
    TakeKeptLines(bytes, text, entries);
    return SortedLines(bytes.size(), std::move(text), entries);
}

// Every line of the index file as read back, sorted.
std::shared_ptr<const MonthLines> WholeFileOf(std::string bytes) {
    std::vector<LineEntry> entries;
    ForEachLine(bytes, [&](std::string_view line) {
        const auto at = static_cast<std::size_t>(line.data() - bytes.data());
        entries.push_back(MakeEntry(bytes, at, line.size()));
    });
    const std::size_t size = bytes.size();
    return SortedLines(size, std::move(bytes), entries);
}

// The lines of all pieces as one piece, sorted anew: for months whose lines do not follow one another.
std::shared_ptr<const MonthLines> Merged(const std::vector<std::shared_ptr<const MonthLines>>& pieces) {
    std::string text;
    std::vector<LineEntry> entries;
    std::size_t size = 0, lines = 0;
    for (const auto& p : pieces) size += p->text.size(), lines += p->order.size();
    text.reserve(size);
    entries.reserve(lines);
    for (const auto& p : pieces) {
        const std::size_t base = text.size();
        text += p->text;
        for (const MonthLines::Span& s : p->order)
            entries.push_back(MakeEntry(text, base + s.offset, s.length));
    }
    return SortedLines(size, std::move(text), entries);
}

}  // namespace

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
    Release();
    filesRead_ = 0;
    std::vector<FileError> errors;
    CsvListing listing = ListMonthFiles(dataDir);
    if (listing.error) errors.push_back(*listing.error);

    // Each month file's kept lines: from the last build while the file's stamp is the same, else read now.
    // Months no longer listed are forgotten.
    std::unordered_map<std::string, CachedMonth> months;
    // File times advance in clock ticks: a file modified just now may be modified again within the same tick,
    // its stamp unchanged. Such a file is read again next time, as is one whose stamp could not be taken.
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const std::int64_t settled = std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec - 100'000'000;
    std::vector<std::shared_ptr<const MonthLines>> pieces;
    std::size_t total = 0;
    for (const fs::path& file : listing.files) {
        const std::optional<FileStamp> taken = ReadStamp(file);
        const bool stamped = taken.has_value();
        const FileStamp stamp = taken.value_or(FileStamp{});
        std::shared_ptr<const MonthLines> month;
        auto cached = months_.find(file.string());
        if (stamped && cached != months_.end() && cached->second.stamp == stamp) {
            month = std::move(cached->second.lines);
        } else {
            ReadResult r = ReadWholeFile(file, FileKind::MonthFile);
            if (r.status == ReadStatus::Failed) {
                errors.push_back(r.error);
                continue;
            }
            if (r.status != ReadStatus::Ok) continue;
            ++filesRead_;
            month = MonthOf(r.bytes);
        }
        // Offsets are 32-bit: an index of 4 GiB or more is refused file by file.
        const std::size_t room = month->fileSize + month->fileSize / 2 + 2;  // CR LF added to every line
        if (total + room > kMaxIndexBytes) {
            errors.push_back(MakeFileError(file.string(), EFBIG));
            continue;
        }
        total += room;
        if (stamped && stamp.modifiedNs < settled) months.emplace(file.string(), CachedMonth{stamp, month});
        pieces.push_back(std::move(month));
    }
    months_ = std::move(months);

    // The index goes through a scratch file, not user data: a plain write without flushing to disk. When it
    // cannot be written or read back, the lines already in memory are the same lines.
    std::vector<std::string_view> texts;
    texts.reserve(pieces.size());
    for (const auto& p : pieces) texts.push_back(p->text);
    const bool written = !WriteScratchFile(indexFile, texts);
    if (written && CompareWithFile(indexFile, texts) == ReadBack::Changed) {
        // Changed under our feet: take the lines the file holds now.
        ReadResult back = ReadWholeFile(indexFile, FileKind::SearchIndex);
        if (back.status == ReadStatus::Ok) {
            pieces.assign(1, WholeFileOf(std::move(back.bytes)));
        }
    }

    // Month files hold the lines of their month: each month's lines then all come after the previous
    // month's, and the months one after another are the index. Otherwise all lines are sorted together.
    std::erase_if(pieces, [](const auto& p) { return p->order.empty(); });
    for (std::size_t p = 1; p < pieces.size(); ++p) {
        const MonthLines& before = *pieces[p - 1];
        if (IndexLineLess(pieces[p]->Line(0), before.Line(before.order.size() - 1))) {
            pieces.assign(1, Merged(pieces));
            break;
        }
    }
    for (auto& p : pieces) {
        starts_.push_back(starts_.back() + p->order.size());
        pieces_.push_back(std::move(p));
    }
    return errors;
}

void SearchIndex::Release() {
    std::vector<std::shared_ptr<const MonthLines>>().swap(pieces_);
    starts_.assign(1, 0);
}

std::size_t SearchIndex::PieceOf(std::size_t line) const {
    const auto after = std::upper_bound(starts_.begin() + 1, starts_.end(), line);
    return static_cast<std::size_t>(after - starts_.begin()) - 1;
}

std::size_t SearchIndex::FindFrom(std::size_t from, std::string_view text) const {
    if (from >= Size()) return std::string_view::npos;
    // Lines hold no line ends, so a text with one is in none of them.
    if (text.find_first_of("\r\n") != std::string_view::npos) return std::string_view::npos;
    if (text.empty()) return from;

    for (std::size_t p = PieceOf(from); p < pieces_.size(); ++p) {
        const MonthLines& piece = *pieces_[p];
        // Most months hold the text nowhere: one scan of the month's text passes over them.
        if (!::memmem(piece.text.data(), piece.text.size(), text.data(), text.size())) continue;
        for (std::size_t i = std::max(from, starts_[p]) - starts_[p]; i < piece.order.size(); ++i) {
            if (FindOnCharBoundary(piece.Line(i), text) != std::string_view::npos) return starts_[p] + i;
        }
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
