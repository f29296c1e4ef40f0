#include "core/CommaText.h"

#include "core/Cp932.h"

namespace {

bool NeedsQuotes(const std::string& f) {
    for (size_t i = 0; i < f.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(f[i]);
        if (IsCp932LeadByte(c)) {
            ++i;
            continue;
        }  // a double-byte character never causes quoting
        if (c <= 0x20 || c == '"' || c == ',') return true;
    }
    return false;
}

bool IsSkippable(unsigned char c) { return c >= 0x01 && c <= 0x20; }

// The text up to its first NUL byte: a NUL ends the text, as it always did for this format.
std::string_view BeforeNul(std::string_view s) {
    const size_t nul = s.find('\0');
    return nul == std::string_view::npos ? s : s.substr(0, nul);
}

size_t SkipBlanks(std::string_view s, size_t i) {
    while (i < s.size() && IsSkippable(static_cast<unsigned char>(s[i]))) ++i;
    return i;
}

// Where the unquoted field from i ends: at a comma or a blank; a lead byte takes the next byte with it.
size_t BareFieldEnd(std::string_view s, size_t i) {
    const size_t n = s.size();
    while (i < n) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (IsCp932LeadByte(c) && i + 1 < n) {
            i += 2;
            continue;
        }
        if (c == ',' || c <= 0x20) break;
        ++i;
    }
    return i;
}

// Past the blanks after a field, its comma and the blanks after that.
size_t NextField(std::string_view s, size_t i) {
    i = SkipBlanks(s, i);
    if (i < s.size() && s[i] == ',') i = SkipBlanks(s, i + 1);
    return i;
}

}  // namespace

std::string JoinCommaText(const std::vector<std::string>& fields) {
    if (fields.size() == 1 && fields[0].empty()) return "\"\"";
    std::string out;
    for (size_t k = 0; k < fields.size(); ++k) {
        if (k) out += ',';
        const std::string& f = fields[k];
        if (!NeedsQuotes(f)) {
            out += f;
            continue;
        }
        out += '"';
        for (char c : f) {
            if (c == '"') out += '"';
            out += c;
        }
        out += '"';
    }
    return out;
}

std::vector<std::string> SplitCommaText(std::string_view line) {
    std::vector<std::string> fields;
    SplitCommaText(line, fields);
    return fields;
}

void SplitCommaText(std::string_view s, std::vector<std::string>& fields) {
    size_t count = 0;
    // Without this a NUL would never be consumed.
    s = BeforeNul(s);
    size_t i = SkipBlanks(s, 0), n = s.size();
    while (i < n) {
        if (count == fields.size()) fields.emplace_back();
        std::string& f = fields[count++];
        f.clear();
        if (s[i] == '"') {
            ++i;
            while (i < n) {
                unsigned char c = static_cast<unsigned char>(s[i]);
                if (IsCp932LeadByte(c) && i + 1 < n) {
                    f += s[i];
                    f += s[i + 1];
                    i += 2;
                    continue;
                }
                if (c == '"') {
                    if (i + 1 < n && s[i + 1] == '"') {
                        f += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                f += static_cast<char>(c);
                ++i;
            }
        } else {
            // An unquoted field is copied whole once its end is found.
            const size_t start = i;
            i = BareFieldEnd(s, i);
            f.assign(s.substr(start, i - start));
        }
        i = NextField(s, i);
    }
    fields.resize(count);
}

bool SplitBareCommaText(std::string_view s, std::vector<std::string_view>& fields) {
    s = BeforeNul(s);
    // A field in quotes may hold doubled quotes, so it is no view into the line.
    if (s.find('"') != std::string_view::npos) return false;
    fields.clear();
    for (size_t i = SkipBlanks(s, 0); i < s.size();) {
        const size_t start = i;
        i = BareFieldEnd(s, i);
        fields.push_back(s.substr(start, i - start));
        i = NextField(s, i);
    }
    return true;
}

std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    ForEachLine(text, [&](std::string_view line) { lines.emplace_back(line); });
    return lines;
}

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string out;
    size_t total = 0;
    for (const auto& l : lines) total += l.size() + 2;
    out.reserve(total);
    for (const auto& l : lines) {
        out += l;
        out += "\r\n";
    }
    return out;
}
