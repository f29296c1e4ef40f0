#pragma once

#include <optional>
#include <string>
#include <string_view>

// Everything stored is CP932 (Windows-31J) bytes. These helpers work on those bytes; conversion to and from
// Unicode happens only where text meets the screen.

inline bool IsCp932LeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// UTF-8 to CP932; nullopt when a character has no CP932 form (it is never replaced by '?').
std::optional<std::string> Utf8ToCp932(std::string_view utf8);
// CP932 to UTF-8; bytes that are not valid CP932 become U+FFFD, so damaged files still show.
std::string Cp932ToUtf8(std::string_view cp932);
// The text as it reads back once stored: CP932 keeps one form of a few characters that Unicode writes two
// ways (〜 and ～ are both 81 60, − and － both 81 7C). nullopt when a character has no CP932 form.
std::optional<std::string> AsStoredInCp932(std::string_view utf8);

// Case-insensitive comparison of CP932 text: folds ASCII and full-width Latin letters, whole characters only.
int CompareTextCI(std::string_view a, std::string_view b);
inline bool SameTextCI(std::string_view a, std::string_view b) { return CompareTextCI(a, b) == 0; }

// Folds only ASCII letters to lower case, leaving double-byte characters whole.
std::string AsciiLower(std::string_view s);
