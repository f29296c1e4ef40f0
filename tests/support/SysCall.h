#pragma once

// The kinds of system call the atomic write path makes through its seam (core/AtomicFile.h), as the
// test tools that fail or count them name them.
enum class SysCall { Open, Write, Fsync, Close, Rename, FsyncDir };
constexpr int kSysCallKinds = 6;

inline const char* SysCallName(SysCall c) {
    static const char* const names[] = {"open", "write", "fsync", "close", "rename", "fsyncDir"};
    return names[static_cast<int>(c)];
}
