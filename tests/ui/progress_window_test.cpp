#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>
#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <QTimer>

#include "support/WindowDriver.h"
#include "ui/common/ProgressWindow.h"

namespace {

// The window cannot be closed while the work runs, shows how far it has got, and closes once it has ended;
// the work's result is in place on return, and what it throws comes out of Run.
TEST(ProgressWindow, StaysUntilTheWorkEndsAndHandsBackItsResultOrError) {
    QWidget main;
    main.show();
    ProgressWindow window(&main, QStringLiteral("バックアップ作成"),
                          QStringLiteral("バックアップを作成しています…"));

    std::atomic<bool> release{false};
    bool stayedOpen = false, showedProgress = false;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        if (!window.isVisible() || release) return;
        Press(&window, Qt::Key_Escape);
        window.close();
        stayedOpen = window.isVisible();
        showedProgress = window.Bar()->maximum() == 4 && window.Bar()->value() == 2;
        if (showedProgress) release = true;
    });
    user.start(10);
    QTimer::singleShot(5000, [&] { release = true; });  // never hang on a fault

    int result = 0;
    window.Run([&](WorkProgress& p) {
        p.total = 4;
        p.done = 2;
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        result = 42;
    });
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(showedProgress);
    EXPECT_EQ(result, 42);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.Text()->text(), QStringLiteral("バックアップを作成しています…"));

    EXPECT_THROW(window.Run([](WorkProgress&) { throw std::runtime_error("disk gone"); }),
                 std::runtime_error);
    EXPECT_FALSE(window.isVisible());
}

}  // namespace
