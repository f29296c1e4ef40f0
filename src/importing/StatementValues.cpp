#include "importing/StatementValues.h"

#include <array>
#include <cstdint>
#include <vector>

#include "core/Utf8.h"

namespace {

bool IsBlank(char32_t cp) { return cp == ' ' || cp == '\t' || cp == 0x3000 || cp == 0xA0; }

// The text as code points after FoldWidth.
std::u32string FoldedCodePoints(std::string_view utf8) {
    std::u32string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        char32_t cp = NextCodePoint(utf8, i);
        if (cp >= 0xFF01 && cp <= 0xFF5E)
            cp -= 0xFEE0;  // full-width ASCII block
        else if (cp == 0x3000 || cp == 0xA0)
            cp = ' ';
        else if (cp == 0x2212 || cp == 0x2010 || cp == 0x2011 || cp == 0x2013 || cp == 0x30FC)
            cp = '-';
        out += cp;
    }
    return out;
}

// An era's name, its letter and its first day; it ends the day before the next one begins. The days are
// those of the Japanese calendar of the desktop systems statements are made on.
struct Era {
    std::u32string name;
    char32_t letter;
    int firstYear;
    unsigned firstMonth, firstDay;
};
constexpr size_t kEras = 5;
const std::array<Era, kEras>& Eras() {
    static const std::array<Era, kEras> eras = {{{U"明治", U'M', 1868, 1, 1},
                                                 {U"大正", U'T', 1912, 7, 30},
                                                 {U"昭和", U'S', 1926, 12, 25},
                                                 {U"平成", U'H', 1989, 1, 8},
                                                 {U"令和", U'R', 2019, 5, 1}}};
    return eras;
}

// True when the day lies within the era: on or after its first day, before the next era's.
bool WithinEra(size_t era, Date day) {
    const Era& e = Eras()[era];
    if (day < MakeDate(e.firstYear, e.firstMonth, e.firstDay)) return false;
    if (era + 1 == kEras) return true;
    const Era& next = Eras()[era + 1];
    return day < MakeDate(next.firstYear, next.firstMonth, next.firstDay);
}

// Reads digits at i (at most maxDigits); -1 when there are none.
int ReadNumber(const std::u32string& s, size_t& i, int maxDigits) {
    int v = 0, n = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9' && n < maxDigits) {
        v = v * 10 + static_cast<int>(s[i] - '0');
        ++i;
        ++n;
    }
    if (i < s.size() && s[i] >= '0' && s[i] <= '9') return -1;  // more digits than a part may have
    return n ? v : -1;
}

std::optional<Date> ValidDate(int y, int m, int d) {
    if (y < 1868 || y > 9999 || m < 1 || m > 12 || d < 1) return std::nullopt;
    if (d > DaysInMonth(y, static_cast<unsigned>(m))) return std::nullopt;
    return MakeDate(y, static_cast<unsigned>(m), static_cast<unsigned>(d));
}

bool IsDateSeparator(char32_t c) { return c == '/' || c == '-' || c == '.'; }

}  // namespace

std::string FoldWidth(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (char32_t cp : FoldedCodePoints(utf8)) AppendUtf8(out, cp);
    return out;
}

std::string TrimBlanks(std::string_view utf8) {
    size_t first = utf8.size(), last = 0;
    for (size_t i = 0; i < utf8.size();) {
        const size_t at = i;
        const char32_t cp = NextCodePoint(utf8, i);
        if (!IsBlank(cp) && cp != '\r' && cp != '\n') {
            if (first == utf8.size()) first = at;
            last = i;
        }
    }
    if (first == utf8.size()) return {};
    return std::string(utf8.substr(first, last - first));
}

std::optional<Date> ReadStatementDate(std::string_view utf8) {
    std::u32string s = FoldedCodePoints(TrimBlanks(utf8));
    // A time or a weekday after the date ("2024/05/20 12:34", "2024/5/20(月)") is not part of it.
    for (size_t k = 0; k < s.size(); ++k) {
        if (s[k] == ' ' || s[k] == '(' || (s[k] == 'T' && k >= 8)) {
            s.resize(k);
            break;
        }
    }
    if (s.empty()) return std::nullopt;

    int eraBase = 0;
    size_t i = 0, era = 0;
    for (; era < kEras; ++era) {
        const Era& e = Eras()[era];
        if (s.compare(0, e.name.size(), e.name) == 0) {
            eraBase = e.firstYear;
            i = e.name.size();
        } else if (s[0] == e.letter || s[0] == e.letter + 0x20) {
            eraBase = e.firstYear;
            i = 1;
        }
        if (eraBase) break;
    }

    int y = 0;
    if (eraBase) {
        if (s.compare(i, 1, U"元") == 0) {
            y = 1;
            ++i;
        } else {
            y = ReadNumber(s, i, 2);
            if (y < 1) return std::nullopt;
        }
        y += eraBase - 1;
    } else {
        const size_t start = i;
        y = ReadNumber(s, i, 8);
        if (y < 0) return std::nullopt;
        if (i - start == 8 && i == s.size()) {  // 20240520
            return ValidDate(y / 10000, y / 100 % 100, y % 100);
        }
        if (i - start != 4) return std::nullopt;
    }

    // The rest: m <sep> d, with sep one of / - . or the kanji 年 月 日.
    const bool kanji = i < s.size() && s[i] == U'年';
    if (!kanji && (i >= s.size() || !IsDateSeparator(s[i]))) return std::nullopt;
    const char32_t sep = s[i++];
    const int m = ReadNumber(s, i, 2);
    if (m < 0 || i >= s.size()) return std::nullopt;
    if (kanji ? s[i] != U'月' : s[i] != sep) return std::nullopt;
    ++i;
    const int d = ReadNumber(s, i, 2);
    if (d < 0) return std::nullopt;
    if (kanji && i < s.size() && s[i] == U'日') ++i;
    if (i != s.size()) return std::nullopt;
    const std::optional<Date> day = ValidDate(y, m, d);
    // H31.5.1 or R1.4.30 name no day: the era had ended, or not begun.
    if (day && eraBase && !WithinEra(era, *day)) return std::nullopt;
    return day;
}

std::optional<Money> ReadStatementAmount(std::string_view utf8) {
    const std::u32string s = FoldedCodePoints(utf8);
    bool negative = false, parens = false, closed = false, sawDigit = false, sawPoint = false;
    std::string number;
    // Thousands separators stand between groups of three: the digits since the last comma (or since the
    // first digit, -1 before any comma) must fit that.
    int firstGroup = 0, group = -1;
    const auto groupsFit = [&] { return group < 0 || group == 3; };
    for (size_t i = 0; i < s.size(); ++i) {
        const char32_t c = s[i];
        if (c == ' ' || c == '\t') continue;
        if (closed) return std::nullopt;  // nothing may follow ")"
        if (c >= '0' && c <= '9') {
            number += static_cast<char>(c);
            sawDigit = true;
            if (!sawPoint) {
                if (group < 0)
                    ++firstGroup;
                else
                    ++group;
            }
        } else if (c == ',' && sawDigit && !sawPoint) {
            // 1,2,3 or 12,34 is no amount: a misplaced comma may as well be a decimal mark.
            if (group < 0 ? firstGroup > 3 : group != 3) return std::nullopt;
            group = 0;
        } else if (c == '.' && !sawPoint) {
            if (!groupsFit()) return std::nullopt;
            number += '.';
            sawPoint = true;
        } else if ((c == '-' || c == U'△' || c == U'▲') && !sawDigit && !sawPoint && !negative) {
            negative = true;
        } else if (c == '+' && !sawDigit && !sawPoint && !negative) {
            continue;
        } else if (c == '(' && number.empty() && !negative && !parens) {
            parens = negative = true;
        } else if (c == ')' && parens && sawDigit) {
            closed = true;
        } else if ((c == U'¥' || c == U'￥' || c == '\\') && !sawDigit && !sawPoint) {
            continue;
        } else if (c == U'円' && sawDigit && i + 1 == s.size()) {
            continue;
        } else {
            return std::nullopt;
        }
    }
    if (!sawDigit || (parens && !closed)) return std::nullopt;
    if (!sawPoint && !groupsFit()) return std::nullopt;
    std::optional<Money> v = ParseAmount(number);
    if (!v) return std::nullopt;
    return negative ? -*v : *v;
}
