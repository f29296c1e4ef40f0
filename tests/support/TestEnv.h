#pragma once

#include <ctime>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "categories/CategoryList.h"

// Where a temporary folder lives. Memory (/dev/shm where there is one) suits tests that write very many
// times and never need the disk, like the kill tests: there a flush does not wait for the disk.
enum class TempPlace { Disk, Memory };

// A temporary folder removed at the end of the test.
class TempDir {
public:
    explicit TempDir(TempPlace place = TempPlace::Disk);
    ~TempDir();
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Points XDG_DATA_HOME, XDG_RUNTIME_DIR and this computer's own folders (XDG_CONFIG_HOME, XDG_STATE_HOME,
// XDG_CACHE_HOME) at a fresh temporary folder for the test's lifetime, so nothing touches the real user
// folder or a ledger location chosen on this machine. userDir() is the program's user folder under it.
class TestUserEnv {
public:
    explicit TestUserEnv(bool installSettingDat = true, TempPlace place = TempPlace::Disk);
    ~TestUserEnv();
    std::filesystem::path root() const { return dir_.path(); }
    std::filesystem::path userDir() const;
    std::filesystem::path dataDir() const { return userDir() / "data"; }

private:
    TempDir dir_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;  // variable, value before
};

// Fixes the program's clock at a local date and time for the helper's lifetime; the system clock comes
// back when it goes out of scope.
class FixedClock {
public:
    FixedClock(int year, int month, int day, int hour = 12, int minute = 0, int second = 0);
    ~FixedClock();
    FixedClock(const FixedClock&) = delete;
    FixedClock& operator=(const FixedClock&) = delete;
};

std::string ReadFileBytes(const std::filesystem::path& p);
void WriteFileBytes(const std::filesystem::path& p, const std::string& bytes);
// UTF-8 literal to CP932 bytes (test fixtures are written in UTF-8 source).
std::string Sj(const std::string& utf8);

// A local time at the given date and time.
std::tm TmAt(int year, int month, int day, int hour = 12, int minute = 0, int second = 0);
// A category list from (kind, name) pairs in UTF-8, e.g. {{"支出", "食費"}, {"収入", "給料"}}.
CategoryList CategoryListOf(std::initializer_list<std::pair<const char*, const char*>> kindAndName);
