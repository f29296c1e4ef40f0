/*
 * Answers --help and --version by printing fixed text to stdout before anything else starts. Other
 * arguments are ignored here, and -1 tells the caller to go on starting as usual.
 */
#include "app/CommandLine.h"

#include <cstdio>
#include <cstring>

#ifndef MIMOSA_VERSION
#define MIMOSA_VERSION "unknown"
#endif

namespace {

const char kHelp[] =
    "Usage: mimosa-ledger [--help | --version]\n"
    "\n"
    "ミモザ出納帳 2, a household account book: one page a day of expenses and incomes,\n"
    "month summaries and charts, search, CSV export, a printed month ledger and backups.\n"
    "Started without arguments it opens its window.\n"
    "\n"
    "  --help     show this text and exit\n"
    "  --version  show the version and exit\n"
    "\n"
    "Data folder: $XDG_DATA_HOME/QMW/mimosa_ledger2 (normally ~/.local/share/QMW/mimosa_ledger2).\n";

const char kVersion[] = "mimosa-ledger " MIMOSA_VERSION "\n";

int Print(const char* text) {
    // A closed or full stdout (mimosa-ledger --help >/dev/full) is a failure, not a silent success.
    const bool ok = std::fputs(text, stdout) >= 0 && std::fflush(stdout) == 0;
    return ok ? 0 : 1;
}

}  // namespace

int AnswerCommandLine(int argc, char** argv) {
    // Every argument is scanned for --help before any is checked for --version, so "--version
    // --help" prints the help.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0) return Print(kHelp);
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--version") == 0) return Print(kVersion);
    // Print only returns 0 or 1, so -1 always means that no argument was answered.
    return -1;
}
