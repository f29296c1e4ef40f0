#pragma once

class Tmainform;

// The budget window on the accounting month of the shown date (the page has been saved and reloaded).
void RunBudget(Tmainform& main);
// The fixed-cost templates; the due entries are looked at again when the window closes.
void RunFixedCosts(Tmainform& main);
// Lists the fixed costs that are due and not yet in the ledger and posts those the user confirms. Nothing
// due: no window.
void RunFixedCostCheck(Tmainform& main);
