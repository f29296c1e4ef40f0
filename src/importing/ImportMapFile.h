#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/FileError.h"
#include "importing/ColumnMapping.h"
#include "importing/StatementTable.h"

// The remembered column mappings, one per statement layout, kept in importmap.csv in the user folder. A
// layout is known by its heading line (HeadingKey), so next month's statement of the same bank needs no
// mapping.
class ImportMapFile {
public:
    struct Entry {
        std::string key;  // UTF-8
        ColumnMapping mapping;
    };

    static std::filesystem::path PathIn(const std::filesystem::path& userDir);

    // A missing file is an empty list; lines that do not read as a mapping are skipped.
    MaybeError Load(const std::filesystem::path& userDir);
    MaybeError Save(const std::filesystem::path& userDir) const;

    // The mapping whose heading line stands at its place in this table.
    std::optional<ColumnMapping> Find(const StatementTable& table) const;
    // Remembers a mapping under the table's heading line (first in the list, replacing one with the same
    // key). False when there is no heading line or it holds text Shift-JIS cannot store as it is.
    bool Put(const StatementTable& table, const ColumnMapping& m);
    // Forgets every mapping remembered under this table's heading line; false when there was none.
    bool Forget(const StatementTable& table);

    const std::vector<Entry>& entries() const { return entries_; }

    // The file's bytes and their reading, apart from the disk.
    std::string Serialize() const;
    void Parse(std::string_view bytes);

private:
    std::vector<Entry> entries_;
};
