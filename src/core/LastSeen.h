#pragma once

#include "core/AtomicFile.h"
#include "core/FileError.h"

#include <filesystem>
#include <string_view>

// What this computer remembers of a ledger's shared files (month files and planning files, by name), kept in
// its own folder outside the ledger (Folders::local), written through the atomic path:
//   last/<name>    the file as this computer last wrote or read it: a file that differs from it was changed
//                  by the other computer;
//   agreed/<name>  the file as it last came from the other computer, a version both computers had: the base
//                  when a conflict copy of the file is merged;
//   claimed/<copy> a conflict copy this computer took on to merge (see ConflictMerging.h).
// Losing this memory loses nothing: a merge without a base keeps the lines of both sides.
class LastSeen {
public:
    explicit LastSeen(std::filesystem::path localDir) : dir_(std::move(localDir)) {}

    ReadResult Last(std::string_view name) const;
    ReadResult Agreed(std::string_view name) const;

    // This computer wrote bytes as the file (a save, or a merge it stored).
    MaybeError NoteWritten(std::string_view name, std::string_view bytes);
    // This computer read bytes from the file. Bytes that differ from the last ones came from the other
    // computer and become the agreed version too. Not for a file with a conflict copy beside it: the sync
    // program's pick of two versions made apart is no version both computers had.
    MaybeError NoteRead(std::string_view name, std::string_view bytes);

    // A conflict copy (by its name) this computer took on: it stays this computer's to merge until merged,
    // also when the user put the merge off and the file was written again meanwhile.
    bool Claimed(std::string_view copyName) const;
    MaybeError Claim(std::string_view copyName);
    void Unclaim(std::string_view copyName);

private:
    std::filesystem::path dir_;
};
