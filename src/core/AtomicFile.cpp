#include "core/AtomicFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

int RealOpen(const char* path, int flags, unsigned mode) {
    return ::open(path, flags, static_cast<mode_t>(mode));
}
long RealWrite(int fd, const void* buf, unsigned long n) { return ::write(fd, buf, n); }
int RealFsyncDir(int fd) { return ::fsync(fd); }
// File content and its size reach the disk; other metadata (times) need not wait.
int RealFdatasync(int fd) { return ::fdatasync(fd); }
int RealClose(int fd) { return ::close(fd); }
int RealRename(const char* from, const char* to) { return ::rename(from, to); }

const FileSysCalls kReal{RealOpen, RealWrite, RealFdatasync, RealClose, RealRename, RealFsyncDir};
FileSysCalls gActive = kReal;

std::string PathString(const std::filesystem::path& p) { return p.string(); }

// Twelve letters or digits nobody can guess ahead, so no one can plant a link or a file under the name.
std::string UnpredictableSuffix() {
    static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::random_device device;
    std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof kChars) - 2);
    std::string s(12, ' ');
    for (char& c : s) c = kChars[pick(device)];
    return s;
}

// Flags of every temporary file: a new file only, never through a link.
constexpr int kCreateExclusive = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;

std::mutex gObserversMutex;
std::vector<std::pair<const void*, WriteObserver>> gObservers;
std::atomic<std::uint64_t> gWritesInProgress{0}, gWritesFinished{0};

// Counts a write as under way for its lifetime; a successful one is told to the observers before it ends.
class WriteInProgress {
public:
    WriteInProgress() { ++gWritesInProgress; }
    ~WriteInProgress() {
        ++gWritesFinished;
        --gWritesInProgress;
    }
    WriteInProgress(const WriteInProgress&) = delete;
    WriteInProgress& operator=(const WriteInProgress&) = delete;
};

void TellObservers(const std::filesystem::path& target, std::string_view bytes) {
    std::vector<WriteObserver> observers;
    {
        // Called outside the lock: an observer may write files of its own.
        std::lock_guard lock(gObserversMutex);
        for (const auto& [key, o] : gObservers) observers.push_back(o);
    }
    for (const WriteObserver& o : observers) o(target, bytes);
}

}  // namespace

void AddWriteObserver(const void* key, WriteObserver observer) {
    std::lock_guard lock(gObserversMutex);
    for (auto it = gObservers.begin(); it != gObservers.end(); ++it) {
        if (it->first == key) {
            it->second = std::move(observer);
            return;
        }
    }
    gObservers.emplace_back(key, std::move(observer));
}

void RemoveWriteObserver(const void* key) {
    std::lock_guard lock(gObserversMutex);
    std::erase_if(gObservers, [key](const auto& o) { return o.first == key; });
}

WriteActivity CurrentWriteActivity() { return {gWritesInProgress.load(), gWritesFinished.load()}; }

FileError MakeFileError(const std::string& path, int err) { return FileError{path, std::strerror(err)}; }

FileError RefusedFile(const std::string& path, FileProblem problem) {
    switch (problem) {
        case FileProblem::NotRegular:
            return FileError{path, "not a regular file", problem};
        case FileProblem::TooLarge:
            return FileError{path, "too large for what it should hold", problem};
        case FileProblem::Link:
            return FileError{path, "a symbolic link", problem};
        case FileProblem::System:
            break;
    }
    return FileError{path, "refused", problem};
}

FileSysCalls& ActiveFileSysCalls() { return gActive; }
const FileSysCalls& RealFileSysCalls() { return kReal; }

MaybeError WriteFileAtomic(const std::filesystem::path& target, std::string_view bytes) {
    const WriteInProgress counted;
    const FileSysCalls& sys = gActive;
    const std::string targetStr = PathString(target);
    std::filesystem::path dir = target.parent_path();
    if (dir.empty()) dir = ".";
    // Keep the permissions of the file being replaced; new files are private to the user. The temporary
    // file itself is private until it is complete.
    unsigned mode = 0600;
    struct stat st {};
    if (::stat(targetStr.c_str(), &st) == 0) mode = st.st_mode & 07777;

    std::string tmp;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        tmp = PathString(dir / ("." + target.filename().string() + ".tmp-" + UnpredictableSuffix()));
        fd = sys.open(tmp.c_str(), kCreateExclusive, 0600);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return MakeFileError(targetStr, errno);

    auto fail = [&](int err, bool closeFd) -> MaybeError {
        if (closeFd) RealFileSysCalls().close(fd);
        ::unlink(tmp.c_str());
        return MakeFileError(targetStr, err);
    };

    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        long n = sys.write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(errno, true);
        }
        if (n == 0) return fail(EIO, true);
        p += n;
        left -= static_cast<size_t>(n);
    }
    if (mode != 0600 && ::fchmod(fd, static_cast<mode_t>(mode)) != 0) return fail(errno, true);
    if (sys.fdatasync(fd) != 0) return fail(errno, true);
    if (sys.close(fd) != 0) return fail(errno, false);
    if (sys.rename(tmp.c_str(), targetStr.c_str()) != 0) return fail(errno, false);

    // The new content is in place; a folder that cannot be opened or flushed may not survive a power cut,
    // so either is reported.
    int dfd = sys.open(PathString(dir).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (dfd < 0) {
        const int openErr = errno;
        TellObservers(target, bytes);
        return MakeFileError(targetStr, openErr);
    }
    int rc = sys.fsyncDir(dfd);
    int err = errno;
    ::close(dfd);
    // The new bytes are under the name even when the folder's flush failed: observers hear of them.
    TellObservers(target, bytes);
    if (rc != 0) return MakeFileError(targetStr, err);
    return std::nullopt;
}

ReadResult ReadWholeFile(const std::filesystem::path& path, FileKind kind) {
    ReadResult r;
    const std::string ps = PathString(path);
    const auto fail = [&](FileError e) {
        r.status = ReadStatus::Failed;
        r.error = std::move(e);
        r.bytes.clear();
        return std::move(r);
    };
    const bool followLinks = FollowsLinks(kind);
    const int fd = ::open(ps.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | (followLinks ? 0 : O_NOFOLLOW));
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            r.status = ReadStatus::Missing;
            return r;
        }
        if (errno == ELOOP && !followLinks) return fail(RefusedFile(ps, FileProblem::Link));
        return fail(MakeFileError(ps, errno));
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) return fail(MakeFileError(ps, errno));
    if (!S_ISREG(st.st_mode)) return fail(RefusedFile(ps, FileProblem::NotRegular));
    const std::uint64_t limit = MaxBytesOf(kind);
    if (static_cast<std::uint64_t>(st.st_size) > limit) return fail(RefusedFile(ps, FileProblem::TooLarge));

    // Read straight into the result; a file that grows meanwhile is still held to the limit.
    size_t have = 0;
    r.bytes.resize(static_cast<size_t>(st.st_size) + 1);
    for (;;) {
        if (have == r.bytes.size()) {
            if (have > limit) return fail(RefusedFile(ps, FileProblem::TooLarge));
            r.bytes.resize(static_cast<size_t>(std::min<std::uint64_t>(limit + 1, have * 2 + 65536)));
        }
        const ssize_t n = ::read(fd, r.bytes.data() + have, r.bytes.size() - have);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(MakeFileError(ps, errno));
        }
        if (n == 0) break;
        have += static_cast<size_t>(n);
    }
    if (have > limit) return fail(RefusedFile(ps, FileProblem::TooLarge));
    r.bytes.resize(have);
    r.status = ReadStatus::Ok;
    return r;
}

MaybeError CopyFileAtomic(const std::filesystem::path& from, const std::filesystem::path& to, FileKind kind) {
    ReadResult r = ReadWholeFile(from, kind);
    if (r.status == ReadStatus::Missing) return MakeFileError(PathString(from), ENOENT);
    if (r.status == ReadStatus::Failed) return r.error;
    return WriteFileAtomic(to, r.bytes);
}

MaybeError WriteScratchFile(const std::filesystem::path& path, std::string_view bytes) {
    return WriteScratchFile(path, std::vector<std::string_view>{bytes});
}

MaybeError WriteScratchFile(const std::filesystem::path& path, const std::vector<std::string_view>& pieces) {
    const FileSysCalls& sys = gActive;
    const std::string ps = PathString(path);
    // unlink removes a link planted under the name, never what it points to.
    if (::unlink(ps.c_str()) != 0 && errno != ENOENT) return MakeFileError(ps, errno);
    int fd = sys.open(ps.c_str(), kCreateExclusive, 0600);
    if (fd < 0) return MakeFileError(ps, errno);
    for (std::string_view bytes : pieces) {
        for (size_t done = 0; done < bytes.size();) {
            const long n = sys.write(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                const int err = n < 0 ? errno : EIO;
                RealFileSysCalls().close(fd);
                return MakeFileError(ps, err);
            }
            done += static_cast<size_t>(n);
        }
    }
    if (sys.close(fd) != 0) return MakeFileError(ps, errno);
    return std::nullopt;
}
