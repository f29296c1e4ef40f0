#pragma once

#include <functional>

class Ledger;
class QWidget;
class Tgraphform;
class Tmonthgraph;
class Tyearform;

// The month summary; the page is saved and reloaded first, so the files hold the latest edits.
void RunMonthSummary(Ledger& ledger, Tgraphform& window, QWidget* parent);
// The month-by-month graph, centred on parent; the page is not saved first.
void RunMonthGraph(Ledger& ledger, Tmonthgraph& window, QWidget* parent);
// The year window on the twelve accounting months ending with the shown date's; the page is saved and
// reloaded first. A month's figure opens that month in the summary window summary gives, made only then.
void RunYearSheet(Ledger& ledger, Tyearform& window, std::function<Tgraphform&()> summary, QWidget* parent);
