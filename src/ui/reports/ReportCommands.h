#pragma once

class Ledger;
class QWidget;
class Tgraphform;
class Tmonthgraph;

// The month summary; the page is saved and reloaded first, so the files hold the latest edits.
void RunMonthSummary(Ledger& ledger, Tgraphform& window, QWidget* parent);
// The month-by-month graph, centred on parent; the page is not saved first.
void RunMonthGraph(Ledger& ledger, Tmonthgraph& window, QWidget* parent);
