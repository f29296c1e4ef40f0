#pragma once

class Ledger;
class QWidget;

// Reads a bank or card statement, lets the user map and review it, and stores the chosen lines.
void RunStatementImport(Ledger& ledger, QWidget* parent);
