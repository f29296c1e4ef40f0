#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "core/AtomicFile.h"
#include "core/CommaText.h"

// Reads a comma-text file and calls f(fields) for each line that is not empty. A missing file reads as empty;
// the error is returned when the file exists but cannot be read.
template <class F>
MaybeError ForEachCommaLineOfFile(const std::filesystem::path& file, FileKind kind, F&& f) {
    const ReadResult r = ReadWholeFile(file, kind);
    if (r.status == ReadStatus::Failed) return r.error;
    ForEachLine(r.bytes, [&](std::string_view line) {
        if (!line.empty()) f(SplitCommaText(line));
    });
    return std::nullopt;
}
