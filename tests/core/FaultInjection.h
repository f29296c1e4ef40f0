#pragma once

// Test-only stand-ins for the system calls of the atomic write path. They count every call and make the
// chosen one fail with a chosen errno, once or from then on. Nothing here reaches the shipped program.

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "core/AtomicFile.h"
#include "support/SysCall.h"
#include "support/TestEnv.h"

struct FaultPoint {
    SysCall call = SysCall::Open;
    int nth = 1;              // the 1-based call of that kind that fails first
    bool persistent = false;  // every later call of that kind fails too
    int err = ENOSPC;

    std::string Name() const {
        return std::string(SysCallName(call)) + "#" + std::to_string(nth) + (persistent ? "+" : "") + "/" +
               (err == ENOSPC ? "ENOSPC"
                : err == EIO  ? "EIO"
                              : std::to_string(err));
    }
};

namespace fault_detail {

struct State {
    std::array<int, kSysCallKinds> counts{};
    bool armed = false;
    FaultPoint point;
    bool fired = false;
    int renamed = 0;             // renames that went through
    unsigned long maxWrite = 0;  // 0: whole buffers; else each write takes at most this many bytes
    std::function<void(const char* to)> onRenamed;  // called after each rename that succeeded
};

inline State& S() {
    static State s;
    return s;
}

// Counts the call; true (with errno set) when it is to fail.
inline bool Hit(SysCall c) {
    State& s = S();
    const int n = ++s.counts[static_cast<int>(c)];
    if (!s.armed || s.point.call != c) return false;
    if (n == s.point.nth || (s.point.persistent && n > s.point.nth)) {
        s.fired = true;
        errno = s.point.err;
        return true;
    }
    return false;
}

inline int Open(const char* path, int flags, unsigned mode) {
    if (Hit(SysCall::Open)) return -1;
    return RealFileSysCalls().open(path, flags, mode);
}
inline long Write(int fd, const void* buf, unsigned long n) {
    if (Hit(SysCall::Write)) return -1;
    if (S().maxWrite && n > S().maxWrite) n = S().maxWrite;
    return RealFileSysCalls().write(fd, buf, n);
}
inline int Fsync(int fd) {
    if (Hit(SysCall::Fsync)) return -1;
    return RealFileSysCalls().fdatasync(fd);
}
// Like the kernel, a failing close still releases the descriptor.
inline int Close(int fd) {
    const bool fail = Hit(SysCall::Close);
    const int saved = errno;
    const int rc = RealFileSysCalls().close(fd);
    if (fail) {
        errno = saved;
        return -1;
    }
    return rc;
}
inline int Rename(const char* from, const char* to) {
    if (Hit(SysCall::Rename)) return -1;
    const int rc = RealFileSysCalls().rename(from, to);
    if (rc == 0) ++S().renamed;
    if (rc == 0 && S().onRenamed) S().onRenamed(to);
    return rc;
}
inline int FsyncDir(int fd) {
    if (Hit(SysCall::FsyncDir)) return -1;
    return RealFileSysCalls().fsyncDir(fd);
}

}  // namespace fault_detail

// Installs the counting stand-ins for its lifetime.
class FaultInjector {
public:
    FaultInjector() {
        fault_detail::S() = {};
        ActiveFileSysCalls() =
            FileSysCalls{fault_detail::Open,  fault_detail::Write,  fault_detail::Fsync,
                         fault_detail::Close, fault_detail::Rename, fault_detail::FsyncDir};
    }
    ~FaultInjector() {
        ActiveFileSysCalls() = RealFileSysCalls();
        fault_detail::S() = {};
    }
    FaultInjector(const FaultInjector&) = delete;
    FaultInjector& operator=(const FaultInjector&) = delete;

    // Counts restart from zero.
    void Arm(const FaultPoint& p) {
        Reset();
        fault_detail::S().armed = true;
        fault_detail::S().point = p;
    }
    void Disarm() { fault_detail::S().armed = false; }
    void Reset() {
        fault_detail::S().counts = {};
        fault_detail::S().fired = false;
        fault_detail::S().renamed = 0;
    }
    void SetMaxWrite(unsigned long bytes) { fault_detail::S().maxWrite = bytes; }
    void OnRenamed(std::function<void(const char* to)> f) { fault_detail::S().onRenamed = std::move(f); }
    bool Fired() const { return fault_detail::S().fired; }
    int Renamed() const { return fault_detail::S().renamed; }
    std::array<int, kSysCallKinds> Counts() const { return fault_detail::S().counts; }
};

// Every fault point that calls as counted can reach: each call of each kind, once and persistently, with a
// full disk and with an I/O error.
inline std::vector<FaultPoint> AllFaultPoints(const std::array<int, kSysCallKinds>& counts) {
    std::vector<FaultPoint> out;
    for (int k = 0; k < kSysCallKinds; ++k)
        for (int nth = 1; nth <= counts[k]; ++nth)
            for (bool persistent : {false, true})
                for (int err : {ENOSPC, EIO}) out.push_back({static_cast<SysCall>(k), nth, persistent, err});
    return out;
}

// Every file below root with its bytes, keyed by the path relative to root.
inline std::map<std::string, std::string> SnapshotTree(const std::filesystem::path& root) {
    namespace fs = std::filesystem;
    std::map<std::string, std::string> out;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file()) continue;
        ReadResult r = ReadWholeFile(it->path(), FileKind::MonthFile);
        out[fs::relative(it->path(), root).string()] = r.status == ReadStatus::Ok ? r.bytes : "<unreadable>";
    }
    return out;
}

// Names of the files in the tree that look like a write's leftovers.
inline std::vector<std::string> LeftoverTemporaries(const std::map<std::string, std::string>& tree) {
    std::vector<std::string> out;
    for (const auto& [name, bytes] : tree)
        if (name.find(".tmp-") != std::string::npos) out.push_back(name);
    return out;
}

inline int OpenDescriptorCount() {
    int n = 0;
    std::error_code ec;
    for (std::filesystem::directory_iterator it("/proc/self/fd", ec), end; !ec && it != end; it.increment(ec))
        ++n;
    return n;
}

inline std::string ReasonOf(int err) { return std::strerror(err); }

namespace fault_tests {
namespace fs = std::filesystem;

// One save of one file, laid out afresh in an empty folder for every fault point.
struct SingleFileWriter {
    std::string name;
    std::function<void(const fs::path& root)> setup;
    std::function<MaybeError(const fs::path& root)> save;
    std::string target;  // relative to root
};

inline void ExpectSameTree(const std::map<std::string, std::string>& want,
                           const std::map<std::string, std::string>& got, const std::string& where) {
    EXPECT_EQ(want.size(), got.size()) << where;
    for (const auto& [name, bytes] : want) {
        auto it = got.find(name);
        if (it == got.end()) {
            ADD_FAILURE() << where << ": " << name << " is gone";
            continue;
        }
        EXPECT_TRUE(it->second == bytes) << where << ": " << name << " changed";
    }
    for (const auto& [name, bytes] : got)
        if (!want.count(name)) ADD_FAILURE() << where << ": unexpected file " << name;
}

// Runs one writer under every fault point its calls reach (whole writes and writes cut into small pieces);
// counts the points tried.
inline void ExerciseWriter(const SingleFileWriter& w, int& tried) {
    for (unsigned long piece : {0UL, 7UL}) {
        std::map<std::string, std::string> before, after;
        std::array<int, kSysCallKinds> counts{};
        {
            TempDir dir;
            w.setup(dir.path());
            before = SnapshotTree(dir.path());
            FaultInjector inj;
            inj.SetMaxWrite(piece);
            MaybeError e = w.save(dir.path());
            EXPECT_FALSE(e) << w.name << ": " << (e ? e->reason : "");
            counts = inj.Counts();
            after = SnapshotTree(dir.path());
        }
        EXPECT_NE(before, after) << w.name << ": the save changes nothing, the test proves nothing";
        EXPECT_EQ(counts[static_cast<int>(SysCall::Rename)], 1) << w.name;
        if (piece) {
            EXPECT_GT(counts[static_cast<int>(SysCall::Write)], 3) << w.name;
        }

        for (const FaultPoint& p : AllFaultPoints(counts)) {
            const std::string where = w.name + (piece ? " (small writes) " : " ") + p.Name();
            TempDir dir;
            w.setup(dir.path());
            const int fds = OpenDescriptorCount();
            MaybeError e;
            bool fired = false, renamed = false;
            {
                FaultInjector inj;
                inj.SetMaxWrite(piece);
                inj.Arm(p);
                e = w.save(dir.path());
                fired = inj.Fired();
                renamed = inj.Renamed() > 0;
            }
            ++tried;
            ASSERT_TRUE(fired) << where;
            ASSERT_TRUE(e) << where << ": a failed save was reported as success";
            EXPECT_EQ(e->path, (dir.path() / w.target).string()) << where;
            EXPECT_EQ(e->reason, ReasonOf(p.err)) << where;
            EXPECT_EQ(OpenDescriptorCount(), fds) << where << ": a descriptor leaked";
            const auto now = SnapshotTree(dir.path());
            EXPECT_TRUE(LeftoverTemporaries(now).empty()) << where;
            // Only the folder's opening and flush come after the rename: then the new content is whole in
            // place.
            if (renamed) {
                EXPECT_TRUE(p.call == SysCall::FsyncDir || p.call == SysCall::Open) << where;
            }
            ExpectSameTree(renamed ? after : before, now, where);
        }
    }
}

}  // namespace fault_tests
