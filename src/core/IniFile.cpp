/*
 * Keeps a profile file as its raw lines and answers lookups by scanning them. Load or Parse fills
 * the lines, and reads walk them while tracking the current section. Each write rereads the file
 * from disk, edits one key in place or adds it, and writes atomically only when the bytes changed.
 * Only after that does the object take the edited lines as its own. Serialize joins the held lines
 * back into bytes.
 */
#include "core/IniFile.h"

#include "core/Amount.h"
#include "core/AtomicFile.h"
#include "core/Cp932.h"
#include "core/MonthFile.h"

namespace {

// Trims only spaces and tabs; other white space stays.
std::string Trim(std::string_view s) {
    size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t')) --b;
    return std::string(s.substr(a, b - a));
}

// Text after the first ']' is ignored, so "[a] x" names section a; a line with no ']' is not a
// section.
bool SectionName(const std::string& line, std::string& name) {
    std::string t = Trim(line);
    if (t.size() < 2 || t.front() != '[') return false;
    size_t close = t.find(']');
    if (close == std::string::npos) return false;
    name = Trim(std::string_view(t).substr(1, close - 1));
    return true;
}

// Splits at the first '=', so "a=b=c" gives key a and value b=c; a line with an empty key is not a
// key line.
bool KeyValue(const std::string& line, std::string& key, std::string& value) {
    size_t eq = line.find('=');
    if (eq == std::string::npos) return false;
    key = Trim(std::string_view(line).substr(0, eq));
    value = Trim(std::string_view(line).substr(eq + 1));
    return !key.empty();
}

}  // namespace

IniFile::IniFile(std::filesystem::path path) : path_(std::move(path)) {}

MaybeError IniFile::Load() {
    ReadResult r = ReadWholeFile(path_, FileKind::Settings);
    if (r.status == ReadStatus::Failed) return r.error;
    // A missing file parses as no lines.
    Parse(r.status == ReadStatus::Ok ? r.bytes : std::string());
    return std::nullopt;
}

void IniFile::Parse(std::string_view bytes) { lines_ = SplitLines(bytes); }

std::string IniFile::Serialize() const { return JoinLines(lines_); }

// Every section with a matching name is scanned, and the first matching key wins; a key above the
// first header is never found.
std::string IniFile::ReadString(std::string_view section, std::string_view key, std::string_view def) const {
    bool in = false;
    std::string name, k, v;
    for (const auto& line : lines_) {
        if (SectionName(line, name)) {
            in = SameTextCI(name, section);
            continue;
        }
        if (in && KeyValue(line, k, v) && SameTextCI(k, key)) return v;
    }
    return std::string(def);
}

int IniFile::ReadInteger(std::string_view section, std::string_view key, int def) const {
    std::string v = ReadString(section, key, "");
    std::int32_t n = 0;
    // A value that IsWholeNumber rejects gives def.
    return IsWholeNumber(v, &n) ? n : def;
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool def) const {
    // Any nonzero integer reads as true.
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

MaybeError IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    // Start from the file as it is now, as profile writes always did: a change made meanwhile by another
    // writer survives, and a file that exists but cannot be read is never replaced.
    ReadResult now = ReadWholeFile(path_, FileKind::Settings);
    if (now.status == ReadStatus::Failed) return now.error;
    std::vector<std::string> next;
    if (now.status == ReadStatus::Ok) next = SplitLines(now.bytes);
    const std::string entry = std::string(key) + "=" + std::string(value);
    bool in = false;
    // Starts just after the header and moves past each non-blank line of the section, so a new key
    // lands after the last entry rather than after trailing blank lines.
    int sectionEnd = -1;  // index after the last line of the wanted section
    std::string name, k, v;
    bool done = false;
    for (size_t i = 0; i < next.size(); ++i) {
        if (SectionName(next[i], name)) {
            // Only the first section of that name is edited; the scan stops at the next header.
            if (in) break;
            in = SameTextCI(name, section);
            if (in) sectionEnd = static_cast<int>(i) + 1;
            continue;
        }
        if (!in) continue;
        if (KeyValue(next[i], k, v) && SameTextCI(k, key)) {
            // The line is rewritten with key as passed, so the letter case of the stored key may
            // change.
            next[i] = entry;
            done = true;
            break;
        }
        if (!Trim(next[i]).empty()) sectionEnd = static_cast<int>(i) + 1;
    }
    if (!done) {
        // With no such section, a blank line is added after non-blank trailing text, then the
        // header and the entry are appended.
        if (sectionEnd < 0) {
            if (!next.empty() && !Trim(next.back()).empty()) next.emplace_back();
            next.push_back("[" + std::string(section) + "]");
            next.push_back(entry);
        } else {
            next.insert(next.begin() + sectionEnd, entry);
        }
    }
    // A value written as it stands leaves the file alone: closing with unchanged settings gives a sync
    // program nothing to carry, and two computers nothing to conflict over.
    const std::string bytes = JoinLines(next);
    if (now.status != ReadStatus::Ok || bytes != now.bytes) {
        if (auto e = WriteFileAtomic(path_, bytes)) return e;
    }
    // The held lines change only after a successful write, so a failed write leaves this object as
    // it was.
    lines_ = std::move(next);
    return std::nullopt;
}

MaybeError IniFile::WriteInteger(std::string_view section, std::string_view key, int value) {
    return WriteString(section, key, std::to_string(value));
}

MaybeError IniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
    return WriteString(section, key, value ? "1" : "0");
}
