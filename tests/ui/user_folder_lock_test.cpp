// The one-copy lock on the user folder, as the program takes it at start: a second copy is refused with the
// written text; a folder that cannot be locked stops the start, named with the reason, instead of letting
// two copies write the same data.
#include <QString>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>

#include "ScriptedDialogs.h"
#include "TestEnv.h"
#include "ui/common/UserFolderLock.h"

namespace fs = std::filesystem;

namespace {

const QString kSecondCopy = QStringLiteral("このプログラムは２重起動出来ません");

TEST(UserFolderLock, ASecondCopyOnTheSameFolderIsRefusedAndNothingIsLeftInIt) {
    ScriptedDialogs dialogs;
    TempDir dir;
    const fs::path user = dir.path() / "user";
    fs::create_directories(user);

    std::unique_ptr<SingleInstance> first = LockUserFolder(user);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(dialogs.shown.empty());
    // The lock is the folder's own: no file for a sync program to carry to another computer.
    EXPECT_TRUE(fs::is_empty(user));

    EXPECT_EQ(LockUserFolder(user), nullptr);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].caption, QStringLiteral("error"));
    EXPECT_EQ(dialogs.shown[0].text, kSecondCopy);
    EXPECT_EQ(dialogs.shown[0].icon, Dialogs::Icon::Error);

    // Another data set is another lock; once the first copy ends, the folder is free again.
    fs::create_directories(dir.path() / "other");
    EXPECT_NE(LockUserFolder(dir.path() / "other"), nullptr);
    first.reset();
    EXPECT_NE(LockUserFolder(user), nullptr);
    EXPECT_EQ(dialogs.shown.size(), 1u);
}

// Earlier versions locked a file in the user folder: a copy of one still running keeps this one out; a file
// nobody holds is a leftover and goes.
TEST(UserFolderLock, TheLockFileOfEarlierVersionsIsHonouredWhileHeldAndRemovedWhenNot) {
    ScriptedDialogs dialogs;
    TempDir dir;
    const fs::path oldLock = dir.path() / "jlpzreil86.lock";
    WriteFileBytes(oldLock, "");

    const int held = ::open(oldLock.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(LockUserFolder(dir.path()), nullptr);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, kSecondCopy);
    EXPECT_TRUE(fs::exists(oldLock));
    ::close(held);

    EXPECT_NE(LockUserFolder(dir.path()), nullptr);
    EXPECT_FALSE(fs::exists(oldLock));
    EXPECT_EQ(dialogs.shown.size(), 1u);
}

TEST(UserFolderLock, AFolderThatCannotBeLockedStopsTheStartNamingItAndWhy) {
    TempDir dir;
    WriteFileBytes(dir.path() / "file", "a file where the folder should be");
    struct Case {
        const char* name;
        QString reason;
    };
    const Case cases[] = {
        {"missing", QStringLiteral("No such file or directory")},
        {"file", QStringLiteral("Not a directory")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedDialogs dialogs;
        const fs::path user = dir.path() / c.name;
        EXPECT_EQ(LockUserFolder(user), nullptr);
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].caption, QStringLiteral("error"));
        EXPECT_EQ(dialogs.shown[0].text.toStdString(),
                  QStringLiteral("フォルダ %1 をロックできないため、起動できません。\n理由: %2")
                      .arg(QString::fromStdString(user.string()), c.reason)
                      .toStdString());
    }
}

// A user folder kept elsewhere through a link is locked where it leads, so a copy that reaches it by the
// link and one that reaches it by its own name are one ledger, and the second is refused.
TEST(UserFolderLock, AFolderReachedThroughALinkIsLockedWhereItLeads) {
    TempDir dir;
    fs::create_directories(dir.path() / "real");
    fs::create_directory_symlink(dir.path() / "real", dir.path() / "link");
    ScriptedDialogs dialogs;
    const auto first = LockUserFolder(dir.path() / "link");
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(LockUserFolder(dir.path() / "real"), nullptr);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, kSecondCopy);
}

}  // namespace
