#pragma once

// `--help` and `--version` are answered before any window code runs, so they work without a display.
// Returns the exit status when an argument was answered, or -1 when the program should start as usual.
int AnswerCommandLine(int argc, char** argv);
