#include "ui/common/ProgressWindow.h"

#include <algorithm>
#include <exception>
#include <thread>

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>

namespace {
constexpr int kWidth = 370;
constexpr int kHeight = 180;
constexpr int kPollMs = 50;
}  // namespace

ProgressWindow::ProgressWindow(QWidget* parent, const QString& title, const QString& text)
    : SkinnedDialog(parent, kWidth, kHeight, title) {
    text_ = new QLabel(text, this);
    text_->setAlignment(Qt::AlignCenter);
    text_->setGeometry(20, 62, kWidth - 40, 24);
    bar_ = new QProgressBar(this);
    bar_->setGeometry(40, 104, kWidth - 80, 22);
    bar_->setTextVisible(false);
    bar_->setRange(0, 0);  // busy until the work says how much there is
    bar_->setAccessibleName(text);
}

void ProgressWindow::Run(const std::function<void(WorkProgress&)>& work) {
    WorkProgress progress;
    ended_ = false;
    bar_->setRange(0, 0);
    std::exception_ptr failed;  // what the work threw, thrown on here once it has ended
    std::thread worker([&] {
        try {
            work(progress);
        } catch (...) {
            failed = std::current_exception();
        }
        QMetaObject::invokeMethod(
            this,
            [this] {
                ended_ = true;
                accept();
            },
            Qt::QueuedConnection);
    });
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] { ShowProgress(progress); });
    poll.start(kPollMs);
    exec();
    // Should the window have been closed some other way, the work still ends before anything goes on.
    worker.join();
    ended_ = true;
    if (failed) std::rethrow_exception(failed);
}

void ProgressWindow::ShowProgress(const WorkProgress& progress) {
    const size_t total = progress.total.load();
    if (total == 0) return;
    const size_t done = progress.done.load();
    bar_->setRange(0, static_cast<int>(std::min<size_t>(total, 1 << 30)));
    bar_->setValue(static_cast<int>(std::min(done, total)));
}

void ProgressWindow::closeEvent(QCloseEvent* e) {
    if (!ended_) e->ignore();
}
