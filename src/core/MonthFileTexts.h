#pragma once

#include <filesystem>
#include <map>

#include "core/AtomicFile.h"

// The month files of one report, each read on first asking and kept: a report over many accounting months
// reads a calendar month's file once, though the periods on either side of a closing day both take lines
// from it.
class MonthFileTexts {
public:
    // The file as ReadWholeFile gave it, read now unless it was read before.
    const ReadResult& Read(const std::filesystem::path& file);
    int FilesRead() const { return static_cast<int>(files_.size()); }

private:
    std::map<std::filesystem::path, ReadResult> files_;
};
