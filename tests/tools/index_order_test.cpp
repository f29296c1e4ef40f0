// The index order must be exactly the case-ignoring comparison of whole lines, however the two lines differ.
#include <random>

#include <gtest/gtest.h>

#include "core/Cp932.h"
#include "tools/SearchIndex.h"

TEST(IndexOrderTest, AgreesWithTheCaseIgnoringComparisonOnRandomLines) {
    // Pieces that steer the comparison: letters of both cases (half and full width), double-byte characters
    // whose bytes look like leads, single bytes at and above 0x80, and a lead byte that may end the line.
    const std::string pieces[] = {"2024", ",",        "A",        "a",        "B",        "b",
                                  "`",    "\x82\x60", "\x82\x81", "\x82\x61", "\x82\x82", "\x82\x7A",
                                  "\x82", "\x90\x48", "\x90\x90", "\x8C\xF0", "\xE0\x40", "\xA0",
                                  "\x80", "\xFD",     "\x81\x81\x81", " "};
    std::mt19937 rng(17);
    auto randomLine = [&] {
        std::string s;
        for (int i = static_cast<int>(rng() % 10); i > 0; --i) s += pieces[rng() % std::size(pieces)];
        return s;
    };
    for (int n = 0; n < 100000; ++n) {
        // Lines that share a beginning reach the interesting bytes more often.
        const std::string shared = n % 2 ? randomLine() : std::string();
        const std::string a = shared + randomLine(), b = shared + randomLine();
        ASSERT_EQ(IndexLineLess(a, b), CompareTextCI(a, b) < 0)
            << testing::PrintToString(a) << " vs " << testing::PrintToString(b);
    }
}
