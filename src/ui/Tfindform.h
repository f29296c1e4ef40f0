#pragma once

#include "tools/SearchIndex.h"
#include "ui/SkinnedDialog.h"

class QLineEdit;
class QPushButton;
class Tmainform;

// The find box of the search across months: modeless, one text field, find-next and close. Each find-next
// moves the main window to the day of the next stored line holding the text, oldest first, no wrap-around.
class Tfindform : public SkinnedDialog {
    Q_OBJECT
public:
    explicit Tfindform(Tmainform& main);

    // Opening the search: a fresh index of the month files as they stand, then the box shows.
    void Find1Click();

    QLineEdit* FindEdit() const { return edit_; }
    QPushButton* FindNextButton() const { return findNext_; }
    const SearchSession& Session() const { return session_; }

public slots:
    void FindDialog1Find();
    void FindDialog1Close();

private:
    Tmainform& main_;
    SearchSession session_;
    QLineEdit* edit_;
    QPushButton* findNext_;
    QPushButton* close_;
};
