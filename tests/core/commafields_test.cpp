// The allocation-free splitter used by the totals and loaders must give exactly the general split's fields.
#include <random>

#include <gtest/gtest.h>

#include "core/CommaText.h"

TEST(CommaFields, AgreesWithSplitCommaTextOnRandomLines) {
    const std::string alphabet[] = {"a", "1", ",", " ", "\t", "\"", "\x83\x5C", "\x81\x40", "\x95\x5C", "\x01",
                                    "\r", std::string(1, '\0'), "\x82", "\xFC\xFC", "2024"};
    std::mt19937 rng(7);
    CommaFields f;
    for (int n = 0; n < 50000; ++n) {
        std::string line;
        const int len = static_cast<int>(rng() % 12);
        for (int i = 0; i < len; ++i) line += alphabet[rng() % std::size(alphabet)];
        const auto expected = SplitCommaText(line);
        f.Split(line);
        ASSERT_EQ(f.size(), expected.size()) << testing::PrintToString(line);
        for (size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(f[i], expected[i]) << testing::PrintToString(line);
    }
}
