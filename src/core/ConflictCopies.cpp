#include "core/ConflictCopies.h"

#include "core/LedgerFiles.h"

#include <algorithm>
#include <system_error>

namespace fs = std::filesystem;

namespace {

bool Digits(std::string_view s, size_t n) {
    return s.size() == n && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Consumes prefix from s when s starts with it.
bool Take(std::string_view& s, std::string_view prefix) {
    if (!s.starts_with(prefix)) return false;
    s.remove_prefix(prefix.size());
    return true;
}

// "2024-12-13" at the start of s.
bool TakeDashedDate(std::string_view& s) {
    if (s.size() < 10 || !Digits(s.substr(0, 4), 4) || s[4] != '-' || !Digits(s.substr(5, 2), 2) ||
        s[7] != '-' || !Digits(s.substr(8, 2), 2))
        return false;
    s.remove_prefix(10);
    return true;
}

// Syncthing: stem ".sync-conflict-" yyyymmdd "-" hhmmss "-" id ext, where id is the short device id (seven
// letters of base32; empty when the change had no known device).
bool IsSyncthingTag(std::string_view tag) {
    if (!Take(tag, ".sync-conflict-")) return false;
    if (tag.size() < 16 || !Digits(tag.substr(0, 8), 8) || tag[8] != '-' || !Digits(tag.substr(9, 6), 6) ||
        tag[15] != '-')
        return false;
    tag.remove_prefix(16);
    return tag.empty() || (tag.size() == 7 && std::all_of(tag.begin(), tag.end(), [](char c) {
                               return (c >= 'A' && c <= 'Z') || (c >= '2' && c <= '7');
                           }));
}

// Nextcloud: stem " (conflicted copy " [user " "] yyyy-mm-dd " " hhmmss ")" ext. The user name cannot hold
// parentheses (the client replaces them), so the tag's date and time are its last 17 characters.
bool IsNextcloudTag(std::string_view tag) {
    if (!Take(tag, " (conflicted copy ") || !tag.ends_with(')')) return false;
    tag.remove_suffix(1);
    if (tag.size() < 17) return false;
    const std::string_view user = tag.substr(0, tag.size() - 17);
    if (!user.empty() && (user.back() != ' ' || user.find_first_of("()") != std::string_view::npos))
        return false;
    std::string_view when = tag.substr(tag.size() - 17);
    return TakeDashedDate(when) && Take(when, " ") && Digits(when, 6);
}

// Dropbox: stem " (" name "'s conflicted copy " yyyy-mm-dd [" (" n ")"] ")" ext; the apostrophe may be the
// typographic one.
bool IsDropboxTag(std::string_view tag) {
    if (!Take(tag, " (") || !tag.ends_with(')')) return false;
    tag.remove_suffix(1);
    size_t at = std::string_view::npos;
    size_t markLength = 0;
    for (std::string_view mark :
         {std::string_view("'s conflicted copy "), std::string_view("\xE2\x80\x99s conflicted copy ")}) {
        const size_t p = tag.rfind(mark);
        if (p != std::string_view::npos && p > 0 && (at == std::string_view::npos || p > at)) {
            at = p;
            markLength = mark.size();
        }
    }
    if (at == std::string_view::npos) return false;
    tag.remove_prefix(at + markLength);
    if (!TakeDashedDate(tag)) return false;
    if (tag.empty()) return true;
    if (!Take(tag, " (") || !tag.ends_with(')')) return false;
    tag.remove_suffix(1);
    return !tag.empty() && tag.size() <= 9 && Digits(tag, tag.size()) && tag[0] != '0';
}

// The original's stem and extension for the names we share: a month file or a planning file.
bool IsSharedName(const std::string& name) { return IsMonthFileName(name) || IsSharedPlanningFileName(name); }

}  // namespace

std::optional<ConflictName> ParseConflictName(std::string_view name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return std::nullopt;
    const std::string_view ext = name.substr(dot);
    const std::string_view rest = name.substr(0, dot);
    // Every shared name's stem is letters and digits, so the tag starts at the first '.', ' ' or '('.
    const size_t tagAt = rest.find_first_of(". (");
    if (tagAt == std::string_view::npos || tagAt == 0) return std::nullopt;
    const std::string original = std::string(rest.substr(0, tagAt)) + std::string(ext);
    if (!IsSharedName(original)) return std::nullopt;
    const std::string_view tag = rest.substr(tagAt);
    if (IsSyncthingTag(tag)) return ConflictName{original, SyncProgram::Syncthing};
    if (IsNextcloudTag(tag)) return ConflictName{original, SyncProgram::Nextcloud};
    if (IsDropboxTag(tag)) return ConflictName{original, SyncProgram::Dropbox};
    return std::nullopt;
}

namespace {

MaybeError AddCopies(const fs::path& dir, bool months, std::vector<ConflictCopy>& out) {
    std::error_code ec;
    if (!fs::exists(dir, ec)) return std::nullopt;
    fs::directory_iterator it(dir, ec);
    if (ec) return MakeFileError(dir.string(), ec.value());
    std::vector<ConflictCopy> found;
    for (const fs::directory_entry& e : it) {
        const std::string name = e.path().filename().string();
        const std::optional<ConflictName> parsed = ParseConflictName(name);
        if (!parsed || IsMonthFileName(parsed->original) != months) continue;
        std::error_code fe;
        if (e.is_regular_file(fe)) found.push_back({e.path(), dir / parsed->original});
    }
    std::sort(found.begin(), found.end(),
              [](const ConflictCopy& a, const ConflictCopy& b) { return a.copy < b.copy; });
    out.insert(out.end(), found.begin(), found.end());
    return std::nullopt;
}

}  // namespace

ConflictListing ListConflictCopies(const fs::path& userDir, const fs::path& dataDir) {
    ConflictListing out;
    out.error = AddCopies(dataDir, true, out.copies);
    if (!out.error) out.error = AddCopies(userDir, false, out.copies);
    return out;
}
