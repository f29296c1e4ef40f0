#pragma once

#include <string>

// Holds an exclusive lock on a file named after the program's mutex name for the life of the process; the
// kernel releases it when the process ends, even when killed.
class SingleInstance {
public:
    explicit SingleInstance(const std::string& name);  // "jlpzreil86"
    ~SingleInstance();
    // False when another running copy holds the lock.
    bool Acquired() const { return acquired_; }

private:
    int fd_ = -1;
    bool acquired_ = false;
};
