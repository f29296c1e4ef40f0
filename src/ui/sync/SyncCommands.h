#pragma once

class Ledger;
class QWidget;
class Tlocationform;

// "データの場所": shows where the ledger is and moves it or switches to another. True when the program must
// end now, without its closing steps: the ledger this run holds (its lock, its files, this computer's memory
// of them) is the old one, and starting again opens the new place whole.
bool RunDataLocation(Ledger& ledger, Tlocationform& window, QWidget* parent);
