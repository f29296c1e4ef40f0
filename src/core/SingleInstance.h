#pragma once

#include <filesystem>

// Holds an exclusive lock on "jlpzreil86.lock" in the user folder for the life of the process; the kernel
// releases it when the process ends, even when killed. The lock sits beside the data it guards, so two
// copies on the same data meet there whatever their runtime folders.
class SingleInstance {
public:
    explicit SingleInstance(const std::filesystem::path& userDir);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;
    // False when another running copy holds the lock.
    bool Acquired() const { return acquired_; }

private:
    int fd_ = -1;
    bool acquired_ = false;
};
