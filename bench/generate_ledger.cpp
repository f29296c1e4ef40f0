// Writes benchmark data for the start-up comparison: a user folder with the 18 categories and N years of
// month files, and optionally the same entries as a HomeBank file.
//
//   generate_ledger USER_FOLDER YEARS LAST_YEAR [HOMEBANK_FILE]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "GenerateData.h"

int main(int argc, char** argv) {
    if (argc < 4 || argc > 5) {
        std::fprintf(stderr, "usage: %s USER_FOLDER YEARS LAST_YEAR [HOMEBANK_FILE]\n", argv[0]);
        return 1;
    }
    const std::filesystem::path user = argv[1];
    std::filesystem::create_directories(user);
    if (SaveSettingDat(user / "setting.dat", BenchCategoryTable())) {
        std::fprintf(stderr, "cannot write %s\n", (user / "setting.dat").c_str());
        return 1;
    }
    const GeneratedLedger ledger = GenerateLedger(user / "data", std::atoi(argv[2]), std::atoi(argv[3]));
    if (argc == 5) WriteHomeBankFile(ledger, argv[4]);
    std::printf("%zu entries in %zu month files, %.1f MB\n", ledger.entries, ledger.files.size(),
                ledger.bytes / 1e6);
    return 0;
}
