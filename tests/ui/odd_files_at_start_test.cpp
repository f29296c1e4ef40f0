// Files of the user folder that are no regular files, met as the main window starts: the window comes up,
// names the file and why, and never waits on a fifo or reads a device without end.
#include <QApplication>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "MainformStart.h"
#include "ScriptedDialogs.h"
#include "TestEnv.h"
#include "ui/main/Tmainform.h"

namespace fs = std::filesystem;

namespace {

// A fifo with a writer that stays: a read that waited for its end would wait for ever.
class HeldFifo {
public:
    explicit HeldFifo(const fs::path& path) {
        fs::create_directories(path.parent_path());
        if (::mkfifo(path.c_str(), 0600) == 0) fd_ = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    }
    ~HeldFifo() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool ok() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

TEST(OddFilesAtStart, TheWindowStartsAndNamesTheFileAndWhy) {
    FixedClock today{2024, 5, 20};
    struct Case {
        const char* file;  // in the user folder
        bool fifo;         // else a link to /dev/zero
        QString why;
    };
    const Case cases[] = {
        {"fixedcost.csv", true, QStringLiteral("通常のファイルではありません")},
        {"ini.ini", false, QStringLiteral("シンボリックリンクです")},
        {"data/202405.csv", true, QStringLiteral("通常のファイルではありません")},
        {"data/202405.csv", false, QStringLiteral("シンボリックリンクです")},
        {"budget.csv", true, QString()},  // not read until the budget window opens
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.fifo ? " fifo" : " link"));
        TestUserEnv env;
        ScriptedDialogs dialogs;
        const fs::path file = env.userDir() / c.file;
        std::unique_ptr<HeldFifo> fifo;
        if (c.fifo) {
            fifo = std::make_unique<HeldFifo>(file);
            ASSERT_TRUE(fifo->ok());
        } else {
            fs::create_directories(file.parent_path());
            fs::create_symlink("/dev/zero", file);
        }

        std::unique_ptr<Tmainform> form = StartMainform();
        ASSERT_NE(form, nullptr);
        form->FixedCostCheck();
        QCoreApplication::processEvents();
        EXPECT_TRUE(form->isVisible());
        if (c.why.isEmpty()) {
            EXPECT_TRUE(dialogs.shown.empty());
            continue;
        }
        // A month file is met by the page and by the month's total: each says so.
        ASSERT_FALSE(dialogs.shown.empty());
        for (const QString& text : dialogs.Texts()) {
            EXPECT_TRUE(text.contains(QString::fromStdString(file.string()))) << text.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("理由: ") + c.why)) << text.toStdString();
        }
    }
}

}  // namespace
