// The watch on the ledger's folders: each kind of change made from outside is told, with no look from the
// test.
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ui/main/FolderWatch.h"

namespace fs = std::filesystem;

namespace {

// Writes one byte so the file exists with content. The temporary stream closes at the end of the
// statement, before the test waits on the watcher.
void Write(const fs::path& file) { std::ofstream(file) << "x"; }

TEST(FolderWatch, EachChangeOfAnEntryIsTold) {
    // The cases share one folder and run in order, so the removal finds the old.csv that setup
    // wrote and the rename case replaced.
    const struct {
        const char* what;
        void (*change)(const fs::path& dir);
    } cases[] = {
        {"a file made", [](const fs::path& dir) { Write(dir / "new.csv"); }},
        {"a file renamed in, as a sync program writes",
         [](const fs::path& dir) {
             // The file is written beside the watched folder, not in it, so only the rename itself
             // lands inside the watch.
             Write(dir.parent_path() / "outside.tmp");
             fs::rename(dir.parent_path() / "outside.tmp", dir / "old.csv");
         }},
        {"a file removed", [](const fs::path& dir) { fs::remove(dir / "old.csv"); }},
        {"a file's permissions changed",
         [](const fs::path& dir) {
             fs::permissions(dir / "keep.csv", fs::perms::owner_read | fs::perms::owner_write);
         }},
    };
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const fs::path dir = fs::path(tmp.path().toStdString()) / "data";
    fs::create_directory(dir);
    Write(dir / "old.csv");
    Write(dir / "keep.csv");

    FolderWatch watch;
    ASSERT_TRUE(watch.Add(dir));
    QSignalSpy told(&watch, &FolderWatch::changed);
    for (const auto& c : cases) {
        // Clearing before each change ties each wait to that change alone, so a signal left over
        // from an earlier case cannot satisfy it.
        told.clear();
        c.change(dir);
        EXPECT_TRUE(told.wait(5000)) << c.what;
    }
}

TEST(FolderWatch, AFolderThatIsNotThereCannotBeWatched) {
    QTemporaryDir tmp;
    FolderWatch watch;
    // Add reports false for a path that does not exist.
    EXPECT_FALSE(watch.Add(fs::path(tmp.path().toStdString()) / "missing"));
}

}  // namespace
