/*
 * Deletes regular files in dir whose name starts with a dot and holds ".tmp-"; every error, an
 * unlistable folder included, is ignored.
 */
#include "core/StaleTempFiles.h"

void RemoveStaleTempFiles(const std::filesystem::path& dir) {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
        const std::string name = e.path().filename().string();
        if (name.size() > 1 && name[0] == '.' && name.find(".tmp-") != std::string::npos &&
            e.is_regular_file(ec)) {
            std::filesystem::remove(e.path(), ec);
        }
    }
}
