#pragma once

#include <filesystem>

// Removes the temporary files an interrupted atomic write can leave in dir (".<name>.tmp-" and a random
// suffix). Only safe while this process is the one writer of the folder, which the single-instance lock
// guarantees.
void RemoveStaleTempFiles(const std::filesystem::path& dir);
