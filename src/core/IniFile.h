#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "core/FileError.h"

// A profile file (CP932, CR LF): [section] lines and key=value lines; section and key names match ignoring
// ASCII case; a value is everything after the first '='. Every write goes to the file at once through the
// atomic write path; the file is created at the first write.
class IniFile {
public:
    IniFile() = default;
    explicit IniFile(std::filesystem::path path);

    // Reads the file as it stands; a missing file reads as empty.
    MaybeError Load();
    const std::filesystem::path& Path() const { return path_; }

    std::string ReadString(std::string_view section, std::string_view key, std::string_view def) const;
    int ReadInteger(std::string_view section, std::string_view key, int def) const;
    bool ReadBool(std::string_view section, std::string_view key, bool def) const;

    MaybeError WriteString(std::string_view section, std::string_view key, std::string_view value);
    MaybeError WriteInteger(std::string_view section, std::string_view key, int value);
    MaybeError WriteBool(std::string_view section, std::string_view key, bool value);

    std::string Serialize() const;
    void Parse(std::string_view bytes);

private:
    std::filesystem::path path_;
    std::vector<std::string> lines_;
};
