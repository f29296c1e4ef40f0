#pragma once

#include <vector>

#include "importing/ColumnMapping.h"
#include "importing/StatementTable.h"
#include "ui/common/SkinnedDialog.h"

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableWidget;

// The column mapping of a CSV statement: the first lines as a grid, a pick list over each column saying
// what it holds, the number of heading lines and which sign the amount column gives a payment. "次へ" closes
// with Accepted when the mapping can be applied; Esc or "キャンセル" closes with Rejected.
class Timportmapform : public SkinnedDialog {
    Q_OBJECT
public:
    Timportmapform(const StatementTable& table, const ColumnMapping& start, QWidget* parent = nullptr);

    ColumnMapping Mapping() const;
    // Sets the controls from a mapping (used at the start and by tests).
    void SetMapping(const ColumnMapping& m);

    QTableWidget* Grid() const { return grid_; }
    QComboBox* RoleBox(int column) const { return roles_[column]; }
    QSpinBox* SkipBox() const { return skip_; }
    QComboBox* SignBox() const { return sign_; }
    QLabel* ProblemLabel() const { return problem_; }
    QPushButton* NextButton() const { return next_; }

public slots:
    void NextClick();

private:
    void ShowSkipped();

    const StatementTable& table_;
    QTableWidget* grid_;
    std::vector<QComboBox*> roles_;
    QSpinBox* skip_;
    QComboBox* sign_;
    QLabel* problem_;
    QPushButton* next_;
    QPushButton* cancel_;
};
