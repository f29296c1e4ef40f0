#include "core/CommaText.h"

#include <bit>
#include <cstdint>
#include <cstring>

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

// Eight bytes of text at a time, the first byte lowest; bytes past what may be read count as NUL.
std::uint64_t LoadWord(const char* s, size_t available) {
    if (available >= 8) {
        std::uint64_t w;
        std::memcpy(&w, s, 8);
        if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
        return w;
    }
    std::uint64_t w = 0;
    for (size_t k = 0; k < available; ++k) w |= std::uint64_t{static_cast<unsigned char>(s[k])} << (8 * k);
    return w;
}

constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

// The high bit of every byte of w that is 0..0x20 or a comma, and of no other byte.
std::uint64_t BareStops(std::uint64_t w) {
    const std::uint64_t low = w & ~kHighBits;
    const std::uint64_t small = ~((low + (0x80 - 0x21) * kOnes) | w) & kHighBits;
    const std::uint64_t x = w ^ (',' * kOnes);
    const std::uint64_t comma = ~(((x & ~kHighBits) + ~kHighBits) | x) & kHighBits;
    return small | comma;
}

// The high bit of every byte of w that has a lead-byte value (0x81-0x9F, 0xE0-0xFC), and of no other byte.
std::uint64_t LeadBytes(std::uint64_t w) {
    const std::uint64_t low = w & ~kHighBits;
    const std::uint64_t first = (low + 0x7F * kOnes) & ~(low + 0x60 * kOnes);   // low 7 bits 0x01-0x1F
    const std::uint64_t second = (low + 0x20 * kOnes) & ~(low + 0x03 * kOnes);  // low 7 bits 0x60-0x7C
    return (first | second) & w & kHighBits;
}

// Whether the byte at p is the second byte of a double-byte character of the field that starts at begin.
// Only a run of lead-byte values can pair up across p; the run starts on a character boundary.
bool IsSecondByte(const char* s, size_t begin, size_t p) {
    if (p == begin || !IsCp932LeadByte(static_cast<unsigned char>(s[p - 1]))) return false;
    size_t q = p - 1;
    while (q > begin && IsCp932LeadByte(static_cast<unsigned char>(s[q - 1]))) --q;
    return (p - q) % 2 == 1;
}

// Whether the eight bytes of w are all ASCII digits.
bool EightDigits(std::uint64_t w) {
    constexpr std::uint64_t kZeros = 0x3030303030303030ULL, kHighNibbles = 0xF0F0F0F0F0F0F0F0ULL;
    return (w & kHighNibbles) == kZeros && ((w + 0x0606060606060606ULL) & kHighNibbles) == kZeros;
}

// The end of the bare field starting at begin in a text without NUL: the first blank, control byte or
// comma that is not the second byte of a double-byte character, or n. Looks at eight bytes at a time; a
// candidate is the second byte of a character when an odd run of lead-byte values stands right before it.
// Bytes up to readable (at least n) may be read; those past n never change the answer.
size_t BareFieldEnd(const char* s, size_t begin, size_t n, size_t readable) {
    for (size_t i = begin; i < n; i += 8) {
        const std::uint64_t w = LoadWord(s + i, readable - i);
        std::uint64_t stops = BareStops(w);
        if (stops == 0) continue;
        const std::uint64_t leads = LeadBytes(w) | ~kHighBits;
        for (; stops != 0; stops &= stops - 1) {
            const unsigned k = static_cast<unsigned>(std::countr_zero(stops)) / 8;
            const size_t p = i + k;
            if (p >= n) return n;
            // The lead-byte values just before p inside this word.
            const unsigned run = k == 0 ? 0 : static_cast<unsigned>(std::countl_one(leads << (64 - 8 * k))) / 8;
            if (run == k && i > begin) {
                // The run may reach back into the word before: count it byte by byte.
                if (!IsSecondByte(s, begin, p)) return p;
            } else if (run % 2 == 0) {
                return p;
            }
        }
    }
    return n;
}

}  // namespace

void CommaFields::Split(std::string_view line, size_t maxFields) {
    // A NUL ends the text, as for SplitCommaText.
    if (const void* nul = std::memchr(line.data(), '\0', line.size())) {
        line = line.substr(0, static_cast<size_t>(static_cast<const char*>(nul) - line.data()));
    }
    SplitNoNul(line, maxFields, nullptr);
}

// Follows SplitCommaText step by step; only the storage and the speed of the bare-field scan differ.
void CommaFields::SplitNoNul(std::string_view line, size_t maxFields, const char* readableEnd) {
    views_.clear();
    unquoted_.clear();
    const char* const s = line.data();
    const size_t n = line.size();
    const size_t readable = readableEnd && readableEnd > s + n ? static_cast<size_t>(readableEnd - s) : n;
    auto at = [s](size_t i) { return static_cast<unsigned char>(s[i]); };
    size_t i = 0;
    while (i < n && IsSkippable(at(i))) ++i;
    while (i < n && views_.size() < maxFields) {
        if (s[i] != '"') {
            // The usual eight-digit date followed by a comma needs no scan.
            const bool date = i + 8 < n && s[i + 8] == ',' && EightDigits(LoadWord(s + i, 8));
            const size_t end = date ? i + 8 : BareFieldEnd(s, i, n, readable);
            views_.emplace_back(s + i, end - i);
            i = end;
        } else {
            const size_t begin = ++i;
            while (i < n && s[i] != '"') i += IsCp932LeadByte(at(i)) && i + 1 < n ? 2 : 1;
            if (i + 1 < n && s[i + 1] == '"') {
                // Doubled quotes: build the field with them undone. The storage never holds more than the
                // line, so reserving that much keeps the views into it valid.
                if (unquoted_.capacity() < n) unquoted_.reserve(n);
                const size_t from = unquoted_.size();
                i = begin;
                while (i < n) {
                    if (IsCp932LeadByte(at(i)) && i + 1 < n) {
                        unquoted_.append(s + i, 2);
                        i += 2;
                    } else if (s[i] != '"') {
                        unquoted_ += s[i++];
                    } else if (i + 1 < n && s[i + 1] == '"') {
                        unquoted_ += '"';
                        i += 2;
                    } else {
                        ++i;
                        break;
                    }
                }
                views_.emplace_back(unquoted_.data() + from, unquoted_.size() - from);
            } else {
                views_.emplace_back(s + begin, i - begin);
                if (i < n) ++i;  // the closing quote
            }
        }
        while (i < n && IsSkippable(at(i))) ++i;
        if (i < n && s[i] == ',') {
            ++i;
            while (i < n && IsSkippable(at(i))) ++i;
        }
    }
}
