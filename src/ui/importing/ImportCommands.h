#pragma once

class Tmainform;

// Reads a bank or card statement, lets the user map and review it, and stores the chosen lines.
void RunStatementImport(Tmainform& main);
