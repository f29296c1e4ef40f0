#pragma once

#include <functional>
#include <future>
#include <vector>

#include "core/Dates.h"
#include "core/Folders.h"
#include "tools/SearchIndex.h"
#include "ui/common/SkinnedDialog.h"

class QLineEdit;
class QPushButton;

// The find box of the search across months: modeless, one text field, find-next and close. Each find-next
// shows the day of the next stored line holding the text (through showDay, true when the day is shown),
// oldest first, no wrap-around.
class Tfindform : public SkinnedDialog {
    Q_OBJECT
public:
    Tfindform(Folders folders, std::function<bool(Date)> showDay, QWidget* parent);
    ~Tfindform() override;

    // Opening the search: the box shows at once, and a fresh index of the month files as they stand is built
    // on a worker meanwhile (years of entries take longer than a frame); a find-next waits for it.
    void Find1Click();
    // The month files changed while the box is open (another computer's lines came in): the index is built
    // again, and the next find-next starts from the oldest line.
    void MonthFilesChanged();

    QLineEdit* FindEdit() const { return edit_; }
    QPushButton* FindNextButton() const { return findNext_; }
    // Waits for the index being built, if any, and names the month files it could not read.
    void AwaitIndex();
    // The session once the index of the last opening is built.
    const SearchSession& Session() {
        AwaitIndex();
        return session_;
    }

public slots:
    void FindDialog1Find();
    void FindDialog1Close();

private:
    void BuildIndex();

    Folders folders_;
    std::function<bool(Date)> showDay_;
    SearchSession session_;  // touched by the worker alone while building_ is pending
    std::future<std::vector<FileError>> building_;
    QLineEdit* edit_;
    QPushButton* findNext_;
    QPushButton* close_;
};
