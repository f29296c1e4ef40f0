#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Dates.h"
#include "core/FileError.h"

// Search across all stored months: a flat index of every entry line of every CSV file in the data folder,
// sorted so that hits come oldest first, and a forward scan for the next line holding a text.

struct CsvListing {
    std::vector<std::filesystem::path> files;  // ascending by file name
    MaybeError error;                          // the folder could not be listed
};
// The regular files named *.csv (extension in any letter case) directly inside dir. A missing folder lists
// nothing and is no error.
CsvListing ListCsvFiles(const std::filesystem::path& dir);

// An entry line begins with its date: the line is kept when its first six characters read as a whole number.
bool IsIndexLine(std::string_view line);

// The index lines of every CSV file of dataDir, files in name order and lines in file order, each followed
// by CR LF. Files that cannot be read are named in errors; the others are still taken.
struct IndexText {
    std::string bytes;
    std::vector<FileError> errors;
};

// The index order: whole lines ascending, letter case ignored.
bool IndexLineLess(std::string_view a, std::string_view b);

// The first occurrence of text in line that begins on a character boundary (never inside a double-byte
// character), at or after byte offset from; npos when there is none.
std::size_t FindOnCharBoundary(std::string_view line, std::string_view text, std::size_t from = 0);

// The date a hit moves to: characters 1-4, 5-6 and 7-8 of the line's first field; nullopt when they do not
// form a calendar date.
std::optional<Date> HitDate(std::string_view firstField);

class SearchIndex {
public:
    // Builds the index from dataDir, writes it to indexFile (a scratch file), reads it back and sorts it.
    // Returns the month files that could not be read; the index holds the rest.
    std::vector<FileError> Build(const std::filesystem::path& dataDir,
                                 const std::filesystem::path& indexFile);
    void Release();

    std::size_t Size() const { return spans_.size(); }
    std::string_view Line(std::size_t i) const {
        return {bytes_.data() + spans_[i].offset, spans_[i].length};
    }
    // Position of the first line at or after from that holds text; npos when none.
    std::size_t FindFrom(std::size_t from, std::string_view text) const;

private:
    struct Span {
        std::uint32_t offset;
        std::uint32_t length;
    };
    std::string bytes_;
    std::vector<Span> spans_;
};

// The state of one opened search: the index, where the next find-next starts and the previous text.
class SearchSession {
public:
    enum class Outcome { Moved, NotFound, NotMoved };

    // Opening the search: a fresh index, next position 0, no previous text.
    std::vector<FileError> Open(const std::filesystem::path& dataDir, const std::filesystem::path& indexFile);
    // Closing the find box drops the index; the position and text stay until the next opening.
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
