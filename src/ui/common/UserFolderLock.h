#pragma once

#include <filesystem>
#include <memory>

#include "core/SingleInstance.h"

// Takes the one-copy lock on the user folder, before anything reads or writes in it. When it cannot be
// taken the user is told why (another copy is running, or the folder cannot be locked: which and why) and
// nullptr comes back: the program must not start, since unlocked it could not keep two copies apart.
std::unique_ptr<SingleInstance> LockUserFolder(const std::filesystem::path& userDir);
