/*
 * Strict UTF-8 decoding one character at a time, built on DecodeUtf8, and encoding of one code
 * point.
 */
#include "core/Utf8.h"

bool DecodeUtf8(std::string_view s, size_t& i, char32_t& cp) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
        cp = c;
        ++i;
        return true;
    }
    int extra = 0;
    char32_t min = 0;
    // Lead bytes C2..DF, E0..EF and F0..F4 start 2-, 3- and 4-byte forms; C0, C1, F5..FF and lone
    // continuation bytes fail. min rejects overlong forms: E0 80 80 would decode to 0, below
    // 0x800.
    if (c >= 0xC2 && c <= 0xDF) {
        extra = 1;
        min = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
        extra = 2;
        min = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
        extra = 3;
        min = 0x10000;
    } else {
        ++i;
        return false;
    }
    // The lead keeps its low 5, 4 or 3 bits: 0x3F >> 1 is 0x1F, >> 2 is 0x0F, >> 3 is 0x07.
    char32_t v = c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        // A form cut off at the end of s fails without reading past it.
        if (i + k >= s.size()) {
            ++i;
            return false;
        }
        const auto t = static_cast<unsigned char>(s[i + k]);
        if ((t & 0xC0) != 0x80) {
            ++i;
            return false;
        }
        v = (v << 6) | (t & 0x3F);
    }
    if (v < min || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) {
        ++i;
        return false;
    }
    cp = v;
    i += static_cast<size_t>(extra) + 1;
    return true;
}

char32_t NextCodePoint(std::string_view s, size_t& i) {
    char32_t cp = 0;
    return DecodeUtf8(s, i, cp) ? cp : U'\uFFFD';
}

bool IsValidUtf8(std::string_view s) {
    char32_t cp = 0;
    for (size_t i = 0; i < s.size();) {
        if (static_cast<unsigned char>(s[i]) < 0x80) {
            ++i;
        } else if (!DecodeUtf8(s, i, cp)) {
            return false;
        }
    }
    return true;
}

// cp is taken to be a valid code point; it is not checked.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}
