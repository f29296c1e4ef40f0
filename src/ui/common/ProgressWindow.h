#pragma once

#include <atomic>
#include <cstddef>
#include <functional>

#include "ui/common/SkinnedDialog.h"

class QLabel;
class QProgressBar;

// How far work on a worker thread has got; the worker writes, the window reads.
struct WorkProgress {
    std::atomic<size_t> done{0};
    std::atomic<size_t> total{0};
};

// A small skinned window with a line of text and a progress bar. Run shows it modal, so the other windows
// take no input, while the work runs on a worker thread, and closes it once the work has ended. The user
// cannot close it: work such as a copy is never left half done.
class ProgressWindow : public SkinnedDialog {
    Q_OBJECT
public:
    ProgressWindow(QWidget* parent, const QString& title, const QString& text);

    // Runs work on a worker thread (it must not touch any widget) and returns when it has ended, the window
    // shown meanwhile. Whatever work hands back is in place on return; what it throws is thrown from here.
    void Run(const std::function<void(WorkProgress&)>& work);

    QLabel* Text() const { return text_; }
    QProgressBar* Bar() const { return bar_; }

    void reject() override {}  // Esc does not close it

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void ShowProgress(const WorkProgress& progress);

    QLabel* text_;
    QProgressBar* bar_;
    bool ended_ = false;
};
