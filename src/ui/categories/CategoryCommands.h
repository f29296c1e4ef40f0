#pragma once

class Ledger;
class QWidget;
class THIMOKUForm;

// The category editor; the ledger's list is loaded again after it. Nothing when setting.dat could not be
// read (the user has been told) and the editor did not open.
void RunCategoryEditor(Ledger& ledger, THIMOKUForm& editor, QWidget* parent);
