#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/Dates.h"
#include "core/FileError.h"
#include "core/FileStamp.h"
#include "core/LedgerFiles.h"

// Search across all stored months: a flat index of every entry line of every month file in the data folder,
// sorted so that hits come oldest first, and a forward scan for the next line holding a text.

// An entry line begins with its date: the line is kept when its first six characters read as a whole number.
bool IsIndexLine(std::string_view line);

// The index order: whole lines ascending, letter case ignored.
bool IndexLineLess(std::string_view a, std::string_view b);

// The first occurrence of text in line that begins on a character boundary (never inside a double-byte
// character), at or after byte offset from; npos when there is none.
std::size_t FindOnCharBoundary(std::string_view line, std::string_view text, std::size_t from = 0);

// The date a hit moves to: characters 1-4, 5-6 and 7-8 of the line's first field; nullopt when they do not
// form a calendar date.
std::optional<Date> HitDate(std::string_view firstField);

// The kept lines of one month file (or of the whole index file when that is what the index holds): as they go
// into the index file, and in index order.
struct MonthLines {
    struct Span {
        std::uint32_t offset;
        std::uint32_t length;
    };
    std::size_t fileSize = 0;  // bytes of the file the lines were taken from
    std::string text;          // the lines in file order, each followed by CR LF
    std::vector<Span> order;   // the same lines in index order
    std::string_view Line(std::size_t i) const { return {text.data() + order[i].offset, order[i].length}; }
};

class SearchIndex {
public:
    // Builds the index from dataDir, writes it to indexFile (a scratch file), reads it back and sorts it.
    // Returns the month files that could not be read; the index holds the rest. The kept lines of each month
    // file stay for the next build, which reads and sorts again only the files whose stamp changed (and those
    // modified just before this build, whose stamp may not show their next change).
    std::vector<FileError> Build(const std::filesystem::path& dataDir,
                                 const std::filesystem::path& indexFile);
    // Drops the index; the kept lines of the month files stay for the next build.
    void Release();

    std::size_t Size() const { return starts_.back(); }
    std::string_view Line(std::size_t i) const {
        const std::size_t p = PieceOf(i);
        return pieces_[p]->Line(i - starts_[p]);
    }
    // Position of the first line at or after from that holds text; npos when none.
    std::size_t FindFrom(std::size_t from, std::string_view text) const;

    // How many month files the last build read (the others came from the previous build).
    std::size_t FilesRead() const { return filesRead_; }

private:
    struct CachedMonth {
        FileStamp stamp;
        std::shared_ptr<const MonthLines> lines;
    };
    std::size_t PieceOf(std::size_t line) const;

    // The index: pieces one after another, each in index order; starts_[p] is the index of piece p's first
    // line and starts_.back() the number of lines.
    std::vector<std::shared_ptr<const MonthLines>> pieces_;
    std::vector<std::size_t> starts_{0};
    std::unordered_map<std::string, CachedMonth> months_;  // by file path
    std::size_t filesRead_ = 0;
};

// The state of one opened search: the index, where the next find-next starts and the previous text.
class SearchSession {
public:
    enum class Outcome { Moved, NotFound, NotMoved };

    // Opening the search: a fresh index, next position 0, no previous text.
    std::vector<FileError> Open(const std::filesystem::path& dataDir, const std::filesystem::path& indexFile);
    // Closing the find box drops the index; the position and text stay until the next opening, the kept lines
    // of the month files until the month file changes.
    void Close() { index_.Release(); }

    // Finds the next line holding text and asks moveTo to show its day. moveTo returns whether the window is
    // now on that day; only then does the search go on after the hit.
    Outcome FindNext(std::string_view text, const std::function<bool(Date)>& moveTo);

    std::size_t NextPosition() const { return next_; }
    const SearchIndex& Index() const { return index_; }

private:
    SearchIndex index_;
    std::size_t next_ = 0;
    std::string lastText_;
};
