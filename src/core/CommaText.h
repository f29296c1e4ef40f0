#pragma once

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

// Joins fields into one line: a field with a byte <= 0x20 (single-byte characters only), a double quote
// or a comma stands in double quotes with inner quotes doubled; a single empty field is written "".
std::string JoinCommaText(const std::vector<std::string>& fields);

// Splits a line into fields by the same rule; a trailing empty field yields no field, an unquoted blank
// ends a field.
std::vector<std::string> SplitCommaText(std::string_view line);

// A reusable splitter for hot loops: fields are views into the line, or into the splitter's own storage
// when a quoted field held doubled quotes. Gives exactly the fields SplitCommaText gives, or the first
// maxFields of them; nothing after the last field asked for is read. Valid until the next Split.
class CommaFields {
public:
    static constexpr size_t kAllFields = static_cast<size_t>(-1);

    void Split(std::string_view line, size_t maxFields = kAllFields);
    // The same for a line known to hold no NUL byte: a caller with many lines can look for one just once.
    // When the line lies inside a larger text, readableEnd may give that text's end: bytes past the line are
    // then read in whole words, never changing the fields.
    void SplitNoNul(std::string_view line, size_t maxFields = kAllFields, const char* readableEnd = nullptr);
    size_t size() const { return views_.size(); }
    bool empty() const { return views_.empty(); }
    std::string_view operator[](size_t i) const { return views_[i]; }

private:
    std::vector<std::string_view> views_;
    std::string unquoted_;  // the undoubled fields, back to back; never reallocated during one Split
};

// Calls f(line) for every line of text that is not empty; a line ends at CR or LF. Gives the non-empty
// lines that ForEachLine gives, found a line end at a time with memchr rather than a byte at a time.
template <class F>
void ForEachNonEmptyLine(std::string_view text, F&& f) {
    const char* const base = text.data();
    const size_t n = text.size();
    auto nextLf = [&](size_t from) {
        const void* p = std::memchr(base + from, '\n', n - from);
        return p ? static_cast<size_t>(static_cast<const char*>(p) - base) : n;
    };
    size_t start = 0;
    size_t lf = n ? nextLf(0) : 0;  // the first LF at or after start, or n; sought again once start passes it
    while (start < n) {
        if (lf < start) lf = nextLf(start);
        size_t end = lf;
        if (const void* cr = std::memchr(base + start, '\r', lf - start)) {
            end = static_cast<size_t>(static_cast<const char*>(cr) - base);
        }
        if (end > start) f(text.substr(start, end - start));
        start = end + 1;
    }
}

// Calls f(fields) with the first maxFields fields of every non-empty line of text, as CommaFields::Split
// gives them.
template <class F>
void ForEachLineFields(std::string_view text, size_t maxFields, F&& f) {
    CommaFields fields;
    const bool holdsNul = text.find('\0') != std::string_view::npos;
    ForEachNonEmptyLine(text, [&](std::string_view line) {
        if (holdsNul) {
            fields.Split(line, maxFields);
        } else {
            fields.SplitNoNul(line, maxFields, text.data() + text.size());
        }
        f(static_cast<const CommaFields&>(fields));
    });
}
