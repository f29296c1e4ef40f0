#include "reports/EntryScan.h"

#include <cstring>

#include "core/Cp932.h"

namespace {

bool IsSkippable(unsigned char c) { return c >= 0x01 && c <= 0x20; }

// Bytes that end a bare field or start a double-byte pair; everything else is plain.
struct StopTable {
    bool stop[256] = {};
    constexpr StopTable() {
        for (int c = 0; c <= 0x20; ++c) stop[c] = true;
        stop[static_cast<unsigned char>(',')] = true;
        for (int c = 0x81; c <= 0x9F; ++c) stop[c] = true;
        for (int c = 0xE0; c <= 0xFC; ++c) stop[c] = true;
    }
};
constexpr StopTable kStops;

// Up to four leading bytes and the length, packed.
std::uint32_t Head(std::string_view s) {
    std::uint32_t h = static_cast<std::uint32_t>(s.size()) << 24;
    for (size_t i = 0; i < s.size() && i < 3; ++i) h |= static_cast<std::uint32_t>(static_cast<unsigned char>(s[i])) << (8 * i);
    return h;
}

}  // namespace

int SplitFieldViews(std::string_view s, std::string_view* fields, int maxFields, std::string* scratch) {
    if (size_t nul = s.find('\0'); nul != std::string_view::npos) s = s.substr(0, nul);
    return SplitFieldViewsNoNul(s, fields, maxFields, scratch);
}

int SplitFieldViewsNoNul(std::string_view s, std::string_view* fields, int maxFields, std::string* scratch) {
    // Mirrors SplitCommaText step by step; only the storage differs.
    size_t i = 0;
    const size_t n = s.size();
    int count = 0;
    while (i < n && IsSkippable(static_cast<unsigned char>(s[i]))) ++i;
    while (i < n && count < maxFields) {
        if (s[i] == '"') {
            const size_t begin = ++i;
            bool doubled = false;
            while (i < n) {
                const unsigned char c = static_cast<unsigned char>(s[i]);
                if (IsCp932LeadByte(c) && i + 1 < n) { i += 2; continue; }
                if (c == '"') {
                    doubled = i + 1 < n && s[i + 1] == '"';
                    break;
                }
                ++i;
            }
            if (!doubled) {
                fields[count] = s.substr(begin, i - begin);
                if (i < n) ++i;  // the closing quote
            } else {
                // Rare: build the field with its doubled quotes undone.
                std::string& own = scratch[count];
                own.clear();
                i = begin;
                while (i < n) {
                    const unsigned char c = static_cast<unsigned char>(s[i]);
                    if (IsCp932LeadByte(c) && i + 1 < n) { own += s[i]; own += s[i + 1]; i += 2; continue; }
                    if (c == '"') {
                        if (i + 1 < n && s[i + 1] == '"') { own += '"'; i += 2; continue; }
                        ++i;
                        break;
                    }
                    own += static_cast<char>(c);
                    ++i;
                }
                fields[count] = own;
            }
        } else {
            const size_t begin = i;
            while (i < n) {
                const unsigned char c = static_cast<unsigned char>(s[i]);
                if (!kStops.stop[c]) { ++i; continue; }
                if (IsCp932LeadByte(c)) {
                    if (i + 1 < n) { i += 2; continue; }
                    ++i;  // a lone lead byte at the end is an ordinary byte
                    continue;
                }
                break;
            }
            fields[count] = s.substr(begin, i - begin);
        }
        ++count;
        while (i < n && IsSkippable(static_cast<unsigned char>(s[i]))) ++i;
        if (i < n && s[i] == ',') {
            ++i;
            while (i < n && IsSkippable(static_cast<unsigned char>(s[i]))) ++i;
        }
    }
    for (int k = count; k < maxFields; ++k) fields[k] = {};
    return count;
}

bool QuickWholeNumber(std::string_view text, std::int32_t& value) {
    if (text.size() == 8) {
        std::int32_t v = 0;
        for (char c : text) {
            if (c < '0' || c > '9') return IsWholeNumber(text, &value);
            v = v * 10 + (c - '0');
        }
        value = v;
        return true;
    }
    return IsWholeNumber(text, &value);
}

Money QuickAmountValue(std::string_view text) {
    if (!text.empty() && text.size() <= 14) {
        Money v = 0;
        bool digits = true;
        for (char c : text) {
            if (c < '0' || c > '9') { digits = false; break; }
            v = v * 10 + (c - '0');
        }
        if (digits) return v * kMoneyScale;
    }
    return AmountValue(text);
}

CategorySums::CategorySums(const CategoryList& categories) {
    for (int p = 0; p < categories.Count(); ++p) {
        const std::string& name = categories.Name(p);
        int slot = -1;
        for (size_t k = 0; k < names_.size(); ++k) {
            if (names_[k] == name) { slot = static_cast<int>(k); break; }
        }
        if (slot < 0) {
            slot = static_cast<int>(names_.size());
            names_.push_back(name);
        }
        slotOf_.push_back(slot);
    }
    sums_.assign(names_.size(), 0);
    for (const std::string& name : names_) heads_.push_back(Head(name));
}

void CategorySums::Add(std::string_view category, Money amount) {
    const std::uint32_t head = Head(category);
    for (size_t k = 0; k < names_.size(); ++k) {
        if (heads_[k] == head && names_[k].size() == category.size() &&
            std::memcmp(names_[k].data(), category.data(), category.size()) == 0) {
            if (!CheckedAdd(sums_[k], amount)) {
                overflow_ = true;
                sums_[k] = amount < 0 ? INT64_MIN : INT64_MAX;
            }
            return;
        }
    }
}
