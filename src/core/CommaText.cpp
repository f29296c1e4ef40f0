#include "core/CommaText.h"

#include "core/Cp932.h"

namespace {

bool NeedsQuotes(const std::string& f) {
    for (size_t i = 0; i < f.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(f[i]);
        if (IsCp932LeadByte(c)) { ++i; continue; }  // a double-byte character never causes quoting
        if (c <= 0x20 || c == '"' || c == ',') return true;
    }
    return false;
}

bool IsSkippable(unsigned char c) { return c >= 0x01 && c <= 0x20; }

}  // namespace

std::string JoinCommaText(const std::vector<std::string>& fields) {
    if (fields.size() == 1 && fields[0].empty()) return "\"\"";
    std::string out;
    for (size_t k = 0; k < fields.size(); ++k) {
        if (k) out += ',';
        const std::string& f = fields[k];
        if (!NeedsQuotes(f)) { out += f; continue; }
        out += '"';
        for (char c : f) {
            if (c == '"') out += '"';
            out += c;
        }
        out += '"';
    }
    return out;
}

std::vector<std::string> SplitCommaText(std::string_view s) {
    std::vector<std::string> fields;
    // A NUL byte ends the text, as it always did for this format; without this a NUL would never be consumed.
    if (size_t nul = s.find('\0'); nul != std::string_view::npos) s = s.substr(0, nul);
    size_t i = 0, n = s.size();
    while (i < n && IsSkippable(static_cast<unsigned char>(s[i]))) ++i;
    while (i < n) {
        std::string f;
        if (s[i] == '"') {
            ++i;
            while (i < n) {
                unsigned char c = static_cast<unsigned char>(s[i]);
                if (IsCp932LeadByte(c) && i + 1 < n) { f += s[i]; f += s[i + 1]; i += 2; continue; }
                if (c == '"') {
                    if (i + 1 < n && s[i + 1] == '"') { f += '"'; i += 2; continue; }
                    ++i;
                    break;
                }
                f += static_cast<char>(c);
                ++i;
            }
        } else {
            while (i < n) {
                unsigned char c = static_cast<unsigned char>(s[i]);
                if (IsCp932LeadByte(c) && i + 1 < n) { f += s[i]; f += s[i + 1]; i += 2; continue; }
                if (c == ',' || c <= 0x20) break;
                f += static_cast<char>(c);
                ++i;
            }
        }
        fields.push_back(std::move(f));
        while (i < n && IsSkippable(static_cast<unsigned char>(s[i]))) ++i;
        if (i < n && s[i] == ',') {
            ++i;
            while (i < n && IsSkippable(static_cast<unsigned char>(s[i]))) ++i;
        }
    }
    return fields;
}

namespace {

// Which bytes stop the quick scan of a field: in a bare field a blank or control byte (NUL included), a
// comma or a lead byte; in a quoted field a double quote, a NUL or a lead byte.
struct StopBytes {
    bool bare[256] = {};
    bool quoted[256] = {};
    constexpr StopBytes() {
        for (int c = 0; c < 256; ++c) {
            const bool lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
            bare[c] = lead || c <= 0x20 || c == ',';
            quoted[c] = lead || c == 0 || c == '"';
        }
    }
};
constexpr StopBytes kStops;

inline unsigned char At(const char* s, size_t i) { return static_cast<unsigned char>(s[i]); }

}  // namespace

// Follows SplitCommaText step by step. Its cut at the first NUL is made here where the scan meets the NUL
// (n shrinks to it), so a line is read once; a lead byte only takes a trail byte that is no NUL.
void CommaFields::Split(std::string_view line, size_t maxFields) {
    views_.clear();
    unquoted_.clear();
    const char* const s = line.data();
    size_t n = line.size();
    size_t i = 0;
    while (i < n && IsSkippable(At(s, i))) ++i;
    while (i < n && views_.size() < maxFields) {
        if (s[i] == '\0') break;
        if (s[i] != '"') {
            const size_t begin = i;
            for (;;) {
                while (i < n && !kStops.bare[At(s, i)]) ++i;
                if (i >= n || !IsCp932LeadByte(At(s, i))) break;
                i += (i + 1 < n && s[i + 1] != '\0') ? 2 : 1;
            }
            views_.emplace_back(s + begin, i - begin);
        } else {
            const size_t begin = ++i;
            for (;;) {
                while (i < n && !kStops.quoted[At(s, i)]) ++i;
                if (i >= n || !IsCp932LeadByte(At(s, i))) break;
                i += (i + 1 < n && s[i + 1] != '\0') ? 2 : 1;
            }
            if (i < n && s[i] == '\0') n = i;
            if (i + 1 < n && s[i] == '"' && s[i + 1] == '"') {
                // Doubled quotes: build the field with them undone. The storage holds at most the line, so
                // reserving that much once keeps every earlier view into it valid.
                if (unquoted_.capacity() < line.size()) unquoted_.reserve(line.size());
                const size_t from = unquoted_.size();
                i = begin;
                while (i < n) {
                    const unsigned char c = At(s, i);
                    if (c == '\0') {
                        n = i;
                        break;
                    }
                    if (IsCp932LeadByte(c) && i + 1 < n && s[i + 1] != '\0') {
                        unquoted_.append(s + i, 2);
                        i += 2;
                        continue;
                    }
                    if (c == '"') {
                        if (i + 1 < n && s[i + 1] == '"') {
                            unquoted_ += '"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    unquoted_ += static_cast<char>(c);
                    ++i;
                }
                views_.emplace_back(unquoted_.data() + from, unquoted_.size() - from);
            } else {
                views_.emplace_back(s + begin, i - begin);
                if (i < n) ++i;  // the closing quote
            }
        }
        while (i < n && IsSkippable(At(s, i))) ++i;
        if (i < n && s[i] == ',') {
            ++i;
            while (i < n && IsSkippable(At(s, i))) ++i;
        }
    }
}
