#pragma once

#include <string>
#include <string_view>

// The one UTF-8 decoder and encoder. Strict: an overlong form, a surrogate or a code point past U+10FFFF
// is no character.

// Reads the character at i into cp and moves i past it; false (i moved one byte) when the bytes there are
// no UTF-8 character.
bool DecodeUtf8(std::string_view s, size_t& i, char32_t& cp);
// The character at i (i moved past it); U+FFFD for bytes that are no character.
char32_t NextCodePoint(std::string_view s, size_t& i);
bool IsValidUtf8(std::string_view s);
void AppendUtf8(std::string& out, char32_t cp);
