#pragma once

class Ledger;
class QWidget;

// The budget window on the accounting month of the shown date; the page is saved and reloaded first.
void RunBudget(Ledger& ledger, QWidget* parent);
// The fixed-cost templates (the page is saved first); the due entries are looked at again when the window
// closes.
void RunFixedCosts(Ledger& ledger, QWidget* parent);
// Lists the fixed costs that are due and not yet in the ledger and posts those the user confirms, as one step
// that also holds the templates' bookkeeping. Nothing due: no window.
void RunFixedCostCheck(Ledger& ledger, QWidget* parent);
