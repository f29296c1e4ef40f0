#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/FileError.h"

// setting.dat: the category editor's table. Size line "cols,rows"; "cw c,w" width lines; one "c,r,text"
// line per non-empty cell; CP932, CR LF.
struct CellTable {
    int cols = 0;
    int rows = 0;
    std::vector<int> widths;                      // one per column
    std::vector<std::vector<std::string>> cells;  // [row][col], CP932

    void Resize(int c, int r);
    const std::string& At(int c, int r) const { return cells[r][c]; }
    std::string& At(int c, int r) { return cells[r][c]; }
};

enum class SettingDatStatus { Ok, NotFound, Corrupt };
struct SettingDatResult {
    SettingDatStatus status = SettingDatStatus::Ok;
    CellTable table;
    FileError error;  // the file and why it could not be used, unless Ok
};

// Parses the bytes; Corrupt when the size line gives 0 columns or rows.
SettingDatResult ParseSettingDat(std::string_view bytes, const std::string& path);
SettingDatResult LoadSettingDat(const std::filesystem::path& path);
// What the user is told about a setting.dat that is not Ok: "File <path> not found" (with the reason in
// brackets when the file is there but refused for what it is) or "File contains no data or corrupt file
// <path>" (UTF-8).
std::string SettingDatMessage(const SettingDatResult& result);
std::string SerializeSettingDat(const CellTable& t);
MaybeError SaveSettingDat(const std::filesystem::path& path, const CellTable& t);
