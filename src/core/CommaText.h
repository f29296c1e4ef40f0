#pragma once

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
// when a field is quoted. Gives exactly the fields SplitCommaText gives. Valid until the next Split.
class CommaFields {
public:
    void Split(std::string_view line);
    size_t size() const { return views_.size(); }
    bool empty() const { return views_.empty(); }
    std::string_view operator[](size_t i) const { return views_[i]; }

private:
    std::vector<std::string_view> views_;
    std::vector<std::string> owned_;
};
