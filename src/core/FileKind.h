#pragma once

#include <cstdint>

// What a file read from disk holds. Each kind is read up to a size that fits it, so a link to a device or a
// huge file in the wrong place is refused instead of filling the memory.
enum class FileKind {
    MonthFile,       // data/yyyymm.csv
    CategoryList,    // setting.dat
    Settings,        // ini.ini
    PlanningFile,    // budget.csv, fixedcost.csv
    ImportMap,       // importmap.csv
    RestoreJournal,  // ~restore.journal
    SearchIndex,     // ~searchindex.tmp
    Icon,            // pacs/*.pac, pacs/*.bmp
    Statement,       // a bank or card statement picked for import
};

inline constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;

// The limits, all in one place. A month of 40 entries a day is about 100 KB; a household statement a few
// hundred. The search index is addressed by 32-bit offsets.
inline constexpr std::uint64_t kMaxMonthFileBytes = 64 * kMiB;
inline constexpr std::uint64_t kMaxCategoryListBytes = 4 * kMiB;
inline constexpr std::uint64_t kMaxSettingsBytes = 1 * kMiB;
inline constexpr std::uint64_t kMaxPlanningFileBytes = 16 * kMiB;
inline constexpr std::uint64_t kMaxImportMapBytes = 1 * kMiB;
inline constexpr std::uint64_t kMaxRestoreJournalBytes = 4 * kMiB;
inline constexpr std::uint64_t kMaxSearchIndexBytes = 0xFFFFFFFFu;
inline constexpr std::uint64_t kMaxIconBytes = 1 * kMiB;
inline constexpr std::uint64_t kMaxStatementBytes = 16 * kMiB;

constexpr std::uint64_t MaxBytesOf(FileKind kind) {
    switch (kind) {
        case FileKind::MonthFile:
            return kMaxMonthFileBytes;
        case FileKind::CategoryList:
            return kMaxCategoryListBytes;
        case FileKind::Settings:
            return kMaxSettingsBytes;
        case FileKind::PlanningFile:
            return kMaxPlanningFileBytes;
        case FileKind::ImportMap:
            return kMaxImportMapBytes;
        case FileKind::RestoreJournal:
            return kMaxRestoreJournalBytes;
        case FileKind::SearchIndex:
            return kMaxSearchIndexBytes;
        case FileKind::Icon:
            return kMaxIconBytes;
        case FileKind::Statement:
            return kMaxStatementBytes;
    }
    return 0;
}

// Files the program writes are replaced by a rename, so a link in their place is never meant: it is not
// followed. Icons and statements are only read, and a link the user made to one is honoured.
constexpr bool FollowsLinks(FileKind kind) { return kind == FileKind::Icon || kind == FileKind::Statement; }
