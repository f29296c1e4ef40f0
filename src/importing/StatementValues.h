#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/Amount.h"
#include "core/Dates.h"

// Reading the dates and amounts that statements print. Texts are UTF-8.

// Full-width digits, Latin letters and the usual full-width punctuation folded to ASCII; a full-width or
// no-break blank to a plain blank. Other characters stay as they are.
std::string FoldWidth(std::string_view utf8);

// Blanks (ASCII, full-width, no-break) cut from both ends.
std::string TrimBlanks(std::string_view utf8);

// A date in one of the forms 2024/5/20, 2024-05-20, 2024.5.20, 20240520, 2024年5月20日, or an era date
// (令和6年5月20日, R6.5.20, H31/4/30, 平成元年1月8日, also with the letters M T S H R). A time or weekday
// after a blank is ignored. nullopt when the text is no such date or names no real day.
std::optional<Date> ReadStatementDate(std::string_view utf8);

// An amount with optional thousands separators, "¥"/"￥" before or "円" after, full-width digits, and a minus
// written "-", "△", "▲" or as parentheses. nullopt when it is no such amount or does not fit.
std::optional<Money> ReadStatementAmount(std::string_view utf8);
