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
