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

void CommaFields::Split(std::string_view line) {
    views_.clear();
    if (size_t nul = line.find('\0'); nul != std::string_view::npos) line = line.substr(0, nul);
    if (line.find('"') != std::string_view::npos) {
        // Quoted fields need unescaping: take the general path.
        owned_ = SplitCommaText(line);
        for (const auto& f : owned_) views_.emplace_back(f);
        return;
    }
    size_t i = 0, n = line.size();
    while (i < n && IsSkippable(static_cast<unsigned char>(line[i]))) ++i;
    while (i < n) {
        const size_t start = i;
        while (i < n) {
            unsigned char c = static_cast<unsigned char>(line[i]);
            if (IsCp932LeadByte(c) && i + 1 < n) { i += 2; continue; }
            if (c == ',' || c <= 0x20) break;
            ++i;
        }
        views_.push_back(line.substr(start, i - start));
        while (i < n && IsSkippable(static_cast<unsigned char>(line[i]))) ++i;
        if (i < n && line[i] == ',') {
            ++i;
            while (i < n && IsSkippable(static_cast<unsigned char>(line[i]))) ++i;
        }
    }
}
