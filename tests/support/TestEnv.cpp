/*
 * Provides the test environment helpers. TempDir makes a unique folder with mkdtemp and deletes it
 * recursively. TestUserEnv owns a TempDir, points the XDG variables into it and puts them back
 * afterwards; its member folder is destroyed after the destructor body, so the variables are
 * restored before the folder is removed. FixedClock installs a constant time through Clock::Set.
 * The remaining functions read and write fixture files byte for byte and convert UTF-8 literals to
 * CP932.
 */
#include "TestEnv.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "core/Clock.h"
#include "core/Cp932.h"

namespace fs = std::filesystem;

TempDir::TempDir(TempPlace place) {
    const fs::path memory = "/dev/shm";
    std::error_code ec;
    const fs::path base =
        place == TempPlace::Memory && fs::is_directory(memory, ec) ? memory : fs::temp_directory_path();
    std::string tmpl = (base / "mimosa-test-XXXXXX").string();
    char* p = mkdtemp(tmpl.data());
    // A failed mkdtemp under /dev/shm, for example with no room or no permission there, retries
    // once under the system temporary folder.
    if (!p && base == memory) {
        tmpl = (fs::temp_directory_path() / "mimosa-test-XXXXXX").string();
        p = mkdtemp(tmpl.data());
    }
    path_ = p ? fs::path(p) : fs::temp_directory_path();
}

TempDir::~TempDir() {
    std::error_code ec;
    // Adds owner permissions first so that folders a test made read-only can still be removed;
    // errors go into ec so the destructor never throws.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

TestUserEnv::TestUserEnv(bool installSettingDat, TempPlace place) : dir_(place) {
    const std::pair<const char*, const char*> places[] = {{"XDG_DATA_HOME", "share"},
                                                          {"XDG_RUNTIME_DIR", "run"},
                                                          {"XDG_CONFIG_HOME", "config"},
                                                          {"XDG_STATE_HOME", "state"},
                                                          {"XDG_CACHE_HOME", "cache"}};
    for (const auto& [variable, folder] : places) {
        const char* v = std::getenv(variable);
        // Records whether the variable was set at all, so the destructor can unset one that was
        // absent instead of leaving it set to an empty string.
        saved_.emplace_back(variable, v ? std::optional<std::string>(v) : std::nullopt);
        setenv(variable, (dir_.path() / folder).c_str(), 1);
    }
    fs::create_directories(dir_.path() / "run");
    if (installSettingDat) {
        fs::create_directories(userDir());
        fs::copy_file(fs::path(MIMOSA_ASSETS) / "setting.dat", userDir() / "setting.dat");
    }
}

TestUserEnv::~TestUserEnv() {
    for (const auto& [variable, value] : saved_) {
        if (value)
            setenv(variable.c_str(), value->c_str(), 1);
        else
            unsetenv(variable.c_str());
    }
}

fs::path TestUserEnv::userDir() const { return dir_.path() / "share" / "QMW" / "mimosa_ledger2"; }

std::tm TmAt(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    // std::tm counts years from 1900 and months from 0: TmAt(2009, 1, 5) gives tm_year 109, tm_mon
    // 0 and tm_mday 5; every other field stays zero.
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}

CategoryList CategoryListOf(std::initializer_list<std::pair<const char*, const char*>> kindAndName) {
    CellTable t;
    t.Resize(20, static_cast<int>(kindAndName.size()) + 1);
    int r = 1;
    // Entries go to indices 1..n of the second coordinate, leaving index 0 empty, with the kind at
    // first coordinate 0 and the name at 1.
    for (const auto& [kind, name] : kindAndName) {
        t.At(0, r) = Sj(kind);
        t.At(1, r) = Sj(name);
        ++r;
    }
    CategoryList list;
    list.LoadFrom(t);
    return list;
}

FixedClock::FixedClock(int year, int month, int day, int hour, int minute, int second) {
    const std::tm t = TmAt(year, month, day, hour, minute, second);
    // The tm is captured by value, so every call to the clock returns the same instant.
    Clock::Set([t] { return t; });
}

// Clears the clock unconditionally, so nested FixedClocks do not stack: the inner one's end also
// drops the outer one's time.
FixedClock::~FixedClock() { Clock::Set(nullptr); }

std::string ReadFileBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    // Reads the whole file through its buffer; a file that cannot be opened gives an empty string.
    ss << in.rdbuf();
    return ss.str();
}

void WriteFileBytes(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A string with any character that CP932 cannot hold becomes "?" as a whole, not just at that
// character.
std::string Sj(const std::string& utf8) { return Utf8ToCp932(utf8).value_or("?"); }
