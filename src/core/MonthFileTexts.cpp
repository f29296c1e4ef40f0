/*
 * Reads each month file at most once per MonthFileTexts object and returns that cached result on
 * later asks.
 */
#include "core/MonthFileTexts.h"

const ReadResult& MonthFileTexts::Read(const std::filesystem::path& file) {
    auto it = files_.find(file);
    if (it == files_.end()) it = files_.emplace(file, ReadWholeFile(file, FileKind::MonthFile)).first;
    return it->second;
}
