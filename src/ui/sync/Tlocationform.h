#pragma once

#include <filesystem>

#include "ui/common/SkinnedDialog.h"

class QLineEdit;
class QPushButton;

// "データの場所": where this computer keeps the ledger, with the two ways to change it: move the ledger to a
// folder the user chooses, or switch to a folder that already holds one (the other computer's, in a synced
// folder). The window only tells which the user picked; the command does the work.
class Tlocationform : public SkinnedDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 560;
    static constexpr int kHeight = 240;
    enum Choice { kClosed = 0, kMove, kSwitch };

    explicit Tlocationform(QWidget* parent = nullptr);

    // Shows the window on the ledger folder; what the user picked.
    Choice Execute(const std::filesystem::path& ledgerFolder);

    QLineEdit* folderField() const { return folder_; }
    QPushButton* moveButton() const { return move_; }
    QPushButton* switchButton() const { return switch_; }
    QPushButton* closeButton() const { return close_; }

private:
    QLineEdit* folder_;
    QPushButton* move_;
    QPushButton* switch_;
    QPushButton* close_;
};
