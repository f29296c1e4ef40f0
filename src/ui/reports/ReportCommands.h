#pragma once

class Tmainform;

// The month summary; the main window has saved and reloaded the page before it.
void RunMonthSummary(Tmainform& main);
// The month-by-month graph; the page is not saved first.
void RunMonthGraph(Tmainform& main);
