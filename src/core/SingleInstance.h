#pragma once

#include <filesystem>

#include "core/FileError.h"

// One running copy per ledger: an exclusive flock held on the user folder itself for the life of the
// process. The kernel releases it when the process ends, even when killed, and it leaves no file behind for
// a sync program to carry to another computer, where it would mean nothing.
class SingleInstance {
public:
    enum class Status {
        Acquired,
        HeldElsewhere,  // another running copy holds the folder
        Failed,         // the folder could not be opened or locked: error() says why
    };

    explicit SingleInstance(const std::filesystem::path& userDir);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    Status status() const { return status_; }
    bool Acquired() const { return status_ == Status::Acquired; }
    // The folder and the reason, when status() is Failed.
    const FileError& error() const { return error_; }

private:
    int fd_ = -1;
    Status status_ = Status::Failed;
    FileError error_;
};
