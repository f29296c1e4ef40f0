#pragma once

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

// Calls f(line) for each line of text: a line ends at CR, at LF or at CR LF; a final line without an end
// still counts.
template <class F>
void ForEachLine(std::string_view text, F&& f) {
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        f(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) f(text.substr(start));
}

// The lines ForEachLine gives, as strings.
std::vector<std::string> SplitLines(std::string_view text);
// Every line followed by CR LF.
std::string JoinLines(const std::vector<std::string>& lines);
