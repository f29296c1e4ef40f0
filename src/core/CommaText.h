#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

// Joins fields into one line: a field with a byte <= 0x20 (single-byte characters only), a double quote
// or a comma stands in double quotes with inner quotes doubled; a single empty field is written "".
std::string JoinCommaText(const std::vector<std::string>& fields);

// Splits a line into fields by the same rule; a trailing empty field yields no field, an unquoted blank
// ends a field, and a NUL byte ends the text.
std::vector<std::string> SplitCommaText(std::string_view line);
// The same into fields, replacing what they held; their strings are reused, so a loop over many lines
// keeps one vector.
void SplitCommaText(std::string_view line, std::vector<std::string>& fields);
// The same fields as views into a line that holds no double quote, without copying them; false, and the
// fields left as they were, for a line that holds one (split it with SplitCommaText).
bool SplitBareCommaText(std::string_view line, std::vector<std::string_view>& fields);

// Calls f(line) for each line of text: a line ends at CR, at LF or at CR LF; a final line without an end
// still counts. The ends are found with memchr: reading month files is much of what the program does.
template <class F>
void ForEachLine(std::string_view text, F&& f) {
    if (text.empty()) return;  // memchr must not see the null pointer an empty view may hold
    const char* p = text.data();
    const char* const end = p + text.size();
    auto next = [end](const char* from, char c) {
        const void* hit = std::memchr(from, c, static_cast<size_t>(end - from));
        return hit ? static_cast<const char*>(hit) : end;
    };
    const char* cr = next(p, '\r');
    const char* lf = next(p, '\n');
    while (p < end) {
        if (cr < p) cr = next(p, '\r');
        if (lf < p) lf = next(p, '\n');
        const char* stop = std::min(cr, lf);
        f(std::string_view(p, static_cast<size_t>(stop - p)));
        if (stop == end) break;
        p = stop + 1;
        if (*stop == '\r' && p < end && *p == '\n') ++p;
    }
}

// The lines ForEachLine gives, as strings.
std::vector<std::string> SplitLines(std::string_view text);
// Every line followed by CR LF.
std::string JoinLines(const std::vector<std::string>& lines);
