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
    // A user folder that is a link (e.g. to a folder a sync program keeps) is locked where it leads: that is
    // the folder the program writes in, whichever name another copy reaches it by.
    fd_ = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) {
        error_ = MakeFileError(path, errno);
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
