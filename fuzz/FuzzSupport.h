#pragma once

// Helpers shared by the fuzz harnesses: a scratch folder in memory, valid CP932 text, a disk that takes
// writes without keeping them.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <unistd.h>

#include <fuzzer/FuzzedDataProvider.h>

#include "core/AtomicFile.h"

#define FUZZ_CHECK(cond)                                                                      \
    do {                                                                                      \
        if (!(cond)) {                                                                        \
            std::fprintf(stderr, "property failed: %s (%s:%d)\n", #cond, __FILE__, __LINE__); \
            std::abort();                                                                     \
        }                                                                                     \
    } while (0)

// A per-process folder on a memory file system where one exists; removed when the process ends.
inline const std::filesystem::path& ScratchDir() {
    static const std::filesystem::path dir = [] {
        namespace fs = std::filesystem;
        const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        fs::path d = base / ("mimosa-fuzz-" + std::to_string(::getpid()));
        fs::create_directories(d);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(ScratchDir(), ec);
        });
        return d;
    }();
    return dir;
}

inline void PutFile(const std::filesystem::path& p, std::string_view bytes) {
    int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) std::abort();
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) std::abort();
        done += static_cast<size_t>(n);
    }
    ::close(fd);
}

// Text the program itself can hold: every lead byte followed by a trail byte, no NUL.
inline bool IsCleanCp932(std::string_view s) {
    for (size_t i = 0; i < s.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c == 0) return false;
        if ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) {
            if (i + 1 >= s.size()) return false;
            unsigned char t = static_cast<unsigned char>(s[i + 1]);
            if (t < 0x40 || t == 0x7F || t > 0xFC) return false;
            ++i;
        }
    }
    return true;
}

// Writes succeed and go nowhere: for harnesses that exercise a writer's in-memory side at full speed.
class DiscardingDisk {
public:
    DiscardingDisk() {
        ActiveFileSysCalls() =
            FileSysCalls{[](const char*, int, unsigned) { return ::open("/dev/null", O_WRONLY | O_CLOEXEC); },
                         [](int, const void*, unsigned long n) { return static_cast<long>(n); },
                         [](int) { return 0; },
                         [](int fd) { return ::close(fd); },
                         [](const char*, const char*) { return 0; },
                         [](int) { return 0; }};
    }
    ~DiscardingDisk() { ActiveFileSysCalls() = RealFileSysCalls(); }
};
