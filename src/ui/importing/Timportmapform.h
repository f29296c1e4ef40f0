#pragma once

#include <vector>

#include "importing/ColumnMapping.h"
#include "importing/StatementTable.h"
#include "ui/common/SkinnedDialog.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableWidget;

// The column mapping of a CSV statement: the first lines as a grid, a pick list over each column saying
// what it holds, the number of heading lines, which sign the amount column gives a payment, and whether the
// next statement of the same layout is read this way without asking. "次へ" (Enter) closes with Accepted
// when the mapping can be applied; Esc or "キャンセル" closes with Rejected.
class Timportmapform : public SkinnedDialog {
    Q_OBJECT
public:
    Timportmapform(const StatementTable& table, const ColumnMapping& start, bool remember,
                   QWidget* parent = nullptr);
    // Names the statement in the title.
    void SetFileName(const QString& name);

    ColumnMapping Mapping() const;
    bool Remember() const;
    // Sets the controls from a mapping (used at the start and by tests).
    void SetMapping(const ColumnMapping& m);

    QTableWidget* Grid() const { return grid_; }
    QComboBox* RoleBox(int column) const { return roles_[column]; }
    QSpinBox* SkipBox() const { return skip_; }
    QComboBox* SignBox() const { return sign_; }
    QCheckBox* RememberBox() const { return remember_; }
    QLabel* ProblemLabel() const { return problem_; }
    QPushButton* NextButton() const { return next_; }

public slots:
    void NextClick();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void ShowSkipped();
    void ShowSignChoice();

    const StatementTable& table_;
    QTableWidget* grid_;
    std::vector<QComboBox*> roles_;
    QSpinBox* skip_;
    QLabel* signLabel_ = nullptr;
    QComboBox* sign_ = nullptr;
    QCheckBox* remember_;
    QLabel* problem_;
    QPushButton* next_;
    QPushButton* cancel_;
};
