// Any bytes decode to valid UTF-8; what encodes back decodes to the same text; comparisons stay consistent.

#include "FuzzSupport.h"
#include "core/Cp932.h"

namespace {

bool IsValidUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte fixes the sequence length: 0xE3 >> 4 is 0xE, giving 3. A stray
        // continuation byte (0x80 to 0xBF) or anything from 0xF8 up gives 0 and fails.
        int len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (len == 0 || i + len > s.size()) return false;
        for (int k = 1; k < len; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += static_cast<size_t>(len);
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view raw(reinterpret_cast<const char*>(data), size);

    const std::string utf8 = Cp932ToUtf8(raw);
    FUZZ_CHECK(IsValidUtf8(utf8));
    // Decoding yields empty text for empty input and only for it, so no byte sequence may decode
    // to nothing.
    FUZZ_CHECK(raw.empty() == utf8.empty());
    if (auto back = Utf8ToCp932(utf8)) FUZZ_CHECK(Cp932ToUtf8(*back) == utf8);
    (void)Utf8ToCp932(raw);  // bytes that are not UTF-8 at all

    const std::string lower = AsciiLower(raw);
    FUZZ_CHECK(lower.size() == raw.size());
    FUZZ_CHECK(AsciiLower(lower) == lower);

    // The halves split at size / 2: five bytes give two and three, one byte gives an empty a.
    const std::string_view a = raw.substr(0, size / 2), b = raw.substr(size / 2);
    const int ab = CompareTextCI(a, b), ba = CompareTextCI(b, a);
    // Swapping the operands must give the exact negative, not just the opposite sign.
    FUZZ_CHECK(ab == -ba);
    FUZZ_CHECK(CompareTextCI(a, a) == 0);
    FUZZ_CHECK(SameTextCI(a, AsciiLower(a)));
    return 0;
}
