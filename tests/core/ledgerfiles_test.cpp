/*
 * Checks how ledger file names are recognised. IsMonthFileName accepts only month files.
 * ParseConflictName maps a conflict copy's name back to the shared file it copies and the sync
 * program that made it. ListMonthFiles and ListConflictCopies apply these rules to real folders.
 * The name checks are table driven: each name is either rejected, or accepted with a given
 * original and program. The listing check builds a user folder and its data subfolder with real
 * files, directories and strays, then compares the exact ordered results.
 */
#include <gtest/gtest.h>

#include "core/ConflictCopies.h"
#include "core/LedgerFiles.h"
#include "support/TestEnv.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Six digits whose last two form a month from 01 to 12, then a lower-case .csv; year 0000 is
// accepted too. Month 00 or 13, an upper-case extension, five or seven digits, a non-digit,
// temporary or copy suffixes and the empty name are all rejected.
TEST(MonthFileNameTest, SixDigitsOfARealMonthAndCsv) {
    for (const char* yes : {"202412.csv", "200901.csv", "000101.csv", "999912.csv"})
        EXPECT_TRUE(IsMonthFileName(yes)) << yes;
    for (const char* no :
         {"202413.csv", "202400.csv", "202412.CSV", "20241.csv", "2024123.csv", "20241a.csv",
          "202412.csv.tmp", ".202412.csv.tmp-ABCDEFabcdef", "202412 (1).csv", "other.csv", ""})
        EXPECT_FALSE(IsMonthFileName(no)) << no;
}

TEST(ConflictNameTest, OnlyTheSyncProgramsOwnNamesOfSharedFiles) {
    // A case with no original is a name that must be rejected, and its program is then left at the
    // default and never checked.
    struct Case {
        const char* name;
        std::optional<std::string> original;
        SyncProgram program = SyncProgram::Syncthing;
    };
    // Only copies of month files and of budget.csv, setting.dat, fixedcost.csv, importmap.csv and
    // ini.ini are accepted. In the first naming scheme the device id is empty or seven characters
    // from A-Z and 2-7. A lower-case id, the digit 1, eight characters or a four-digit time are
    // rejected. In the possessive scheme a name must come before the apostrophe, either apostrophe
    // form counts, and a day counter must be a positive number.
    const Case cases[] = {
        // Syncthing: the date and time of the conflict and the changing device's short id.
        {"202412.sync-conflict-20241213-101010-ABCDEFG.csv", "202412.csv", SyncProgram::Syncthing},
        {"202412.sync-conflict-20241213-101010-A2B3C4D.csv", "202412.csv", SyncProgram::Syncthing},
        {"202412.sync-conflict-20241213-101010-.csv", "202412.csv", SyncProgram::Syncthing},
        {"budget.sync-conflict-20241213-101010-ABCDEFG.csv", "budget.csv", SyncProgram::Syncthing},
        {"setting.sync-conflict-20241213-101010-ABCDEFG.dat", "setting.dat", SyncProgram::Syncthing},
        {"202412.sync-conflict-20241213-101010-abcdefg.csv", std::nullopt},  // ids are upper case base32
        {"202412.sync-conflict-20241213-101010-ABCDEF1.csv", std::nullopt},
        {"202412.sync-conflict-20241213-1010-ABCDEFG.csv", std::nullopt},
        {"202412.sync-conflict-20241213-101010-ABCDEFGH.csv", std::nullopt},
        {"202412.csv.sync-conflict-20241213-101010-ABCDEFG", std::nullopt},
        // Nextcloud: date and time, with or without the user's name.
        {"202412 (conflicted copy 2024-12-13 101010).csv", "202412.csv", SyncProgram::Nextcloud},
        {"202412 (conflicted copy Hanako Sato 2024-12-13 101010).csv", "202412.csv", SyncProgram::Nextcloud},
        {"fixedcost (conflicted copy 2024-12-13 101010).csv", "fixedcost.csv", SyncProgram::Nextcloud},
        {"202412 (conflicted copy 2024-12-13).csv", std::nullopt},
        {"202412 (conflicted copy 2024-12-13 1010).csv", std::nullopt},
        {"202412 (conflicted copy (home) 2024-12-13 101010).csv", std::nullopt},
        // Dropbox: whose copy and the date, a number when there are more on a day.
        {"202412 (Someone's conflicted copy 2024-12-13).csv", "202412.csv", SyncProgram::Dropbox},
        {"202412 (Someone's conflicted copy 2024-12-13 (1)).csv", "202412.csv", SyncProgram::Dropbox},
        {"202412 (Someone's conflicted copy 2024-12-13 (12)).csv", "202412.csv", SyncProgram::Dropbox},
        {"202412 (Someone\u2019s conflicted copy 2024-12-13).csv", "202412.csv", SyncProgram::Dropbox},
        {"importmap (Taro's PC's conflicted copy 2024-12-13).csv", "importmap.csv", SyncProgram::Dropbox},
        // The settings hold the shared closing day.
        {"ini.sync-conflict-20241213-101010-ABCDEFG.ini", "ini.ini", SyncProgram::Syncthing},
        {"202412 ('s conflicted copy 2024-12-13).csv", std::nullopt},
        {"202412 (Someone's conflicted copy 2024-12-13 (0)).csv", std::nullopt},
        {"202412 (Someone's conflicted copy 2024-12-13 (x)).csv", std::nullopt},
        // Copies of files we do not share, or of no real month, and other strays are none of ours.
        {"202413.sync-conflict-20241213-101010-ABCDEFG.csv", std::nullopt},
        {"notes.sync-conflict-20241213-101010-ABCDEFG.ini", std::nullopt},
        {"notes (conflicted copy 2024-12-13 101010).csv", std::nullopt},
        {"202412.csv", std::nullopt},
        {"202412 (1).csv", std::nullopt},
        {"202412 - コピー.csv", std::nullopt},
        {".syncthing.202412.csv.tmp", std::nullopt},
        {".202412.csv.tmp-ABCDEFabcdef", std::nullopt},
        {"202412.sync-conflict-20241213-101010-ABCDEFG.csv.bak", std::nullopt},
    };
    // The ASSERT ends a case whose acceptance differs, so the dereference of c.original below is
    // reached only for names both sides accept.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<ConflictName> parsed = ParseConflictName(c.name);
        ASSERT_EQ(parsed.has_value(), c.original.has_value());
        if (!parsed) continue;
        EXPECT_EQ(parsed->original, *c.original);
        EXPECT_EQ(parsed->program, c.program);
    }
}

// A ledger folder after a sync program met a conflict, with the strays a user or a program may leave.
TEST(LedgerListingTest, MonthFilesAndConflictCopiesAreFoundAndStraysLeftAlone) {
    TempDir dir;
    const fs::path user = dir.path(), data = user / "data";
    for (const char* name : {"202412.csv", "202411.csv", "202412.sync-conflict-20241213-101010-ABCDEFG.csv",
                             "202411 (conflicted copy 2024-12-13 101010).csv", "202413.csv", "notes.csv",
                             ".syncthing.202412.csv.tmp", "202412.CSV"})
        WriteFileBytes(data / name, "x\r\n");
    // Directories bearing a month or conflict-copy name must be skipped by both listings.
    fs::create_directories(data / "202410.csv");  // a folder is no month file
    fs::create_directories(data / "202410.sync-conflict-20241213-101010-ABCDEFG.csv");
    for (const char* name : {"budget.csv", "budget.sync-conflict-20241213-101010-ABCDEFG.csv",
                             "setting (Someone's conflicted copy 2024-12-13).dat",
                             "ini.sync-conflict-20241213-101010-ABCDEFG.ini"})
        WriteFileBytes(user / name, "x\r\n");
    // A month's conflict copy beside the planning files belongs to no month file there.
    WriteFileBytes(user / "202412.sync-conflict-20241213-101010-ABCDEFG.csv", "x\r\n");

    // Only real month files directly inside data are listed, in ascending name order. 202413.csv,
    // 202412.CSV, notes.csv, the temporary file and the directory are left out.
    CsvListing months = ListMonthFiles(data);
    ASSERT_FALSE(months.error);
    EXPECT_EQ(months.files, (std::vector<fs::path>{data / "202411.csv", data / "202412.csv"}));

    // Month copies are looked for in data and copies of the other shared files in user, each
    // paired with the original's path in the same folder. The month copy in user and the directory
    // copy in data are not reported.
    ConflictListing copies = ListConflictCopies(user, data);
    ASSERT_FALSE(copies.error);
    std::vector<std::pair<std::string, std::string>> found;
    for (const ConflictCopy& c : copies.copies)
        found.emplace_back(c.copy.lexically_relative(user).string(),
                           c.original.lexically_relative(user).string());
    EXPECT_EQ(found, (std::vector<std::pair<std::string, std::string>>{
                         {"data/202411 (conflicted copy 2024-12-13 101010).csv", "data/202411.csv"},
                         {"data/202412.sync-conflict-20241213-101010-ABCDEFG.csv", "data/202412.csv"},
                         {"budget.sync-conflict-20241213-101010-ABCDEFG.csv", "budget.csv"},
                         {"ini.sync-conflict-20241213-101010-ABCDEFG.ini", "ini.ini"},
                         {"setting (Someone's conflicted copy 2024-12-13).dat", "setting.dat"},
                     }));

    // A missing folder gives an empty month list, and ListConflictCopies reports no error.
    EXPECT_TRUE(ListMonthFiles(user / "missing").files.empty());
    EXPECT_FALSE(ListConflictCopies(user / "missing", user / "missing" / "data").error);
}

}  // namespace
