#include "core/SingleInstance.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/AtomicFile.h"

namespace {

// Earlier versions locked this file in the user folder. A copy of such a version still running holds it;
// otherwise it is only a leftover, removed so that no sync program carries it about.
constexpr const char* kOldLockFile = "jlpzreil86.lock";

bool OldCopyHolds(const std::filesystem::path& lockFile) {
    const int fd = ::open(lockFile.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    const bool held = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) != 0 &&
                      errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

}  // namespace

SingleInstance::SingleInstance(const std::filesystem::path& userDir) {
    const std::string path = userDir.string();
    // The folder itself, never what a link in its place leads to: the lock must sit on the folder the
    // program writes in.
    fd_ = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd_ < 0) {
        const int err = errno;
        // With O_DIRECTORY a link in the folder's place reads as "not a directory": say what it is.
        struct stat st {};
        const bool link = ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
        error_ = link ? RefusedFile(path, FileProblem::Link) : MakeFileError(path, err);
        return;
    }
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) {
            status_ = Status::HeldElsewhere;
        } else {
            error_ = MakeFileError(path, errno);
        }
        ::close(fd_);
        fd_ = -1;
        return;
    }
    const std::filesystem::path oldLock = userDir / kOldLockFile;
    if (OldCopyHolds(oldLock)) {
        status_ = Status::HeldElsewhere;
        ::close(fd_);
        fd_ = -1;
        return;
    }
    ::unlink(oldLock.c_str());
    status_ = Status::Acquired;
}

SingleInstance::~SingleInstance() {
    if (fd_ >= 0) ::close(fd_);
}
