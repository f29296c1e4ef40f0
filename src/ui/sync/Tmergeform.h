#pragma once

#include <optional>

#include "core/MonthMerge.h"
#include "ui/common/SkinnedDialog.h"
#include "ui/main/Ledger.h"

class QLabel;
class QPushButton;
class QTableWidget;

// "記入の統合": one day (or one file without days) that two versions disagree on, both sides beside each
// other, a check box per line. Every line starts checked; 決定 keeps the checked lines, and Esc or the second
// button puts the question off (a conflict copy is asked about again at the next start; a page being saved
// keeps the lines of both sides). Used with the keyboard alone: Tab goes from one side to the other and to
// the buttons, the arrows move between lines, Space checks or unchecks a line, Enter decides.
class Tmergeform : public SkinnedDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 780;
    static constexpr int kHeight = 420;

    explicit Tmergeform(QWidget* parent = nullptr);

    // Shows conflict `index` of the request; the choice, or nullopt when put off.
    std::optional<DayChoice> Settle(const SettleRequest& request, std::size_t index);

    QLabel* heading() const { return heading_; }
    QTableWidget* oursTable() const { return ours_; }
    QTableWidget* theirsTable() const { return theirs_; }
    QPushButton* decideButton() const { return decide_; }
    QPushButton* laterButton() const { return later_; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void Fill(QTableWidget* table, const std::vector<std::string>& lines, bool days);
    static std::vector<bool> Checked(const QTableWidget* table);

    QLabel* heading_;
    QLabel* oursLabel_;
    QLabel* theirsLabel_;
    QTableWidget* ours_;
    QTableWidget* theirs_;
    QPushButton* decide_;
    QPushButton* later_;
};

// Settles every conflict of the request, one window each; nullopt as soon as the user puts one off.
std::optional<std::vector<DayChoice>> RunSettle(Tmergeform& window, const SettleRequest& request);
