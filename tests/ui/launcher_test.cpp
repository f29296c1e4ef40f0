// The launcher (scripts/mimosa-ledger-launcher, installed as bin/mimosa-ledger) puts the default setting.dat
// into the user folder the program will use, never over the user's own list, and always starts the program.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "core/Folders.h"
#include "support/TestEnv.h"

namespace fs = std::filesystem;

namespace {

const fs::path kLauncher = fs::path(MIMOSA_ASSETS) / ".." / "scripts" / "mimosa-ledger-launcher";
const std::string kDefaultList = "default list\r\n";

std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += (c == '\'') ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

unsigned Mode(const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// A stand-in program that records its arguments, and a default list, in a scratch folder.
class LauncherTest : public ::testing::Test {
protected:
    TempDir dir;
    fs::path program = dir.path() / "prog" / "mimosa-ledger";
    fs::path defaultList = dir.path() / "default" / "setting.dat";
    fs::path ranWith = dir.path() / "ran-with.txt";
    fs::path errors = dir.path() / "stderr.txt";

    void SetUp() override {
        WriteFileBytes(program, "#!/bin/sh\necho \"ran $*\" > " + Quote(ranWith.string()) + "\n");
        fs::permissions(program, fs::perms::owner_all);
        WriteFileBytes(defaultList, kDefaultList);
    }

    // Runs `launcher args` under a clean environment holding only PATH and the given variables.
    int Run(const fs::path& launcher, const std::string& args, const std::string& env) {
        const std::string cmd = "env -i PATH=/usr/bin:/bin " + env + " " + Quote(launcher.string()) + " " +
                                args + " 2>" + Quote(errors.string());
        return std::system(cmd.c_str());
    }
    int RunWithProgram(const std::string& env, const std::string& args = "") {
        return Run(kLauncher, Quote(program.string()) + " " + args,
                   "MIMOSA_LEDGER_SETTING_DAT=" + Quote(defaultList.string()) + " " + env);
    }
    bool ProgramRan(const std::string& withArgs = "") {
        return fs::exists(ranWith) && ReadFileBytes(ranWith) == "ran " + withArgs + "\n";
    }
};

TEST_F(LauncherTest, FirstStartInstallsThePrivateDefaultListAndStartsTheProgram) {
    const fs::path base = dir.path() / "data";
    ASSERT_EQ(RunWithProgram("XDG_DATA_HOME=" + Quote(base.string()), "a 'b c'"), 0);

    const fs::path user = base / "QMW" / "mimosa_ledger2";
    EXPECT_EQ(ReadFileBytes(user / "setting.dat"), kDefaultList);
    EXPECT_TRUE(ProgramRan("a b c"));
    // Every folder it had to make is private, and so is the list; no temporary file is left behind.
    EXPECT_EQ(Mode(base), 0700u);
    EXPECT_EQ(Mode(base / "QMW"), 0700u);
    EXPECT_EQ(Mode(user), 0700u);
    EXPECT_EQ(Mode(user / "setting.dat"), 0600u);
    EXPECT_EQ(std::distance(fs::directory_iterator(user), fs::directory_iterator()), 1);
}

TEST_F(LauncherTest, NeverReplacesTheUsersOwnList) {
    const fs::path base = dir.path() / "data";
    const fs::path mine = base / "QMW" / "mimosa_ledger2" / "setting.dat";
    WriteFileBytes(mine, "my own categories\r\n");
    ASSERT_EQ(RunWithProgram("XDG_DATA_HOME=" + Quote(base.string())), 0);
    EXPECT_EQ(ReadFileBytes(mine), "my own categories\r\n");
    EXPECT_TRUE(ProgramRan());
}

// The list must land in the very folder the program reads, whatever the environment says.
TEST_F(LauncherTest, InstallsIntoTheFolderTheProgramUses) {
    const std::string home = (dir.path() / "home").string();
    const std::string xdg = (dir.path() / "xdg").string();
    struct Case {
        const char* name;
        std::optional<std::string> xdgDataHome;
    };
    const Case cases[] = {
        {"absolute XDG_DATA_HOME", xdg},
        {"relative XDG_DATA_HOME is ignored", std::string("relative/share")},
        {"empty XDG_DATA_HOME", std::string()},
        {"no XDG_DATA_HOME", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(home);
        fs::remove_all(xdg);
        std::string env = "HOME=" + Quote(home);
        if (c.xdgDataHome) env += " XDG_DATA_HOME=" + Quote(*c.xdgDataHome);
        ASSERT_EQ(RunWithProgram(env), 0);

        const char* oldHome = std::getenv("HOME");
        const char* oldXdg = std::getenv("XDG_DATA_HOME");
        const std::string savedHome = oldHome ? oldHome : "", savedXdg = oldXdg ? oldXdg : "";
        setenv("HOME", home.c_str(), 1);
        if (c.xdgDataHome)
            setenv("XDG_DATA_HOME", c.xdgDataHome->c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        const fs::path expected = ResolveFolders(dir.path() / "prog").user / "setting.dat";
        if (oldHome)
            setenv("HOME", savedHome.c_str(), 1);
        else
            unsetenv("HOME");
        if (oldXdg)
            setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");

        EXPECT_EQ(ReadFileBytes(expected), kDefaultList) << expected;
        EXPECT_FALSE(fs::exists("relative/share"));
    }
}

// A ledger kept in a chosen folder is the program's: the launcher plants no list there (a synced folder would
// carry it over the other computer's) nor in the default place; an unusable location file changes nothing.
TEST_F(LauncherTest, AChosenLedgerFolderIsLeftAlone) {
    const fs::path base = dir.path() / "data", config = dir.path() / "config", chosen = dir.path() / "synced";
    const fs::path location = config / "QMW" / "mimosa_ledger2" / "location";
    const std::string env =
        "XDG_DATA_HOME=" + Quote(base.string()) + " XDG_CONFIG_HOME=" + Quote(config.string());
    const fs::path defaultList = base / "QMW" / "mimosa_ledger2" / "setting.dat";

    WriteFileBytes(location, chosen.string() + "\r\n");
    ASSERT_EQ(RunWithProgram(env), 0);
    EXPECT_TRUE(ProgramRan());
    EXPECT_FALSE(fs::exists(chosen));
    EXPECT_FALSE(fs::exists(defaultList));

    WriteFileBytes(location, "relative/folder\r\n");  // names no folder: the program uses the default place
    ASSERT_EQ(RunWithProgram(env), 0);
    EXPECT_EQ(ReadFileBytes(defaultList), kDefaultList);
}

// A list that cannot be put in place must not keep the program from starting: the program then tells the
// user that setting.dat is missing, which is better than a launcher that silently does nothing.
TEST_F(LauncherTest, StartsTheProgramWhenTheListCannotBeInstalled) {
    const fs::path base = dir.path() / "data";
    WriteFileBytes(base / "QMW", "a file where the folder should be");
    ASSERT_EQ(RunWithProgram("XDG_DATA_HOME=" + Quote(base.string())), 0);
    EXPECT_TRUE(ProgramRan());
    EXPECT_NE(ReadFileBytes(errors).find("could not install"), std::string::npos) << ReadFileBytes(errors);
    EXPECT_TRUE(fs::is_regular_file(base / "QMW"));
}

// Installed, the launcher is PREFIX/bin/mimosa-ledger: it finds the program and the default list beside
// itself, also when it is called through a link from elsewhere.
TEST_F(LauncherTest, InstalledLauncherFindsProgramAndListInItsOwnPrefix) {
    const fs::path prefix = dir.path() / "prefix";
    fs::create_directories(prefix / "bin");
    fs::copy_file(kLauncher, prefix / "bin" / "mimosa-ledger");
    WriteFileBytes(prefix / "lib" / "mimosa-ledger" / "mimosa-ledger", ReadFileBytes(program));
    fs::permissions(prefix / "lib" / "mimosa-ledger" / "mimosa-ledger", fs::perms::owner_all);
    WriteFileBytes(prefix / "share" / "mimosa-ledger" / "setting.dat", kDefaultList);
    fs::create_directories(dir.path() / "elsewhere");
    fs::create_symlink(prefix / "bin" / "mimosa-ledger", dir.path() / "elsewhere" / "mimosa-ledger");

    for (const fs::path& launcher :
         {prefix / "bin" / "mimosa-ledger", dir.path() / "elsewhere" / "mimosa-ledger"}) {
        SCOPED_TRACE(launcher.string());
        const fs::path base = dir.path() / "data";
        fs::remove_all(base);
        fs::remove(ranWith);
        ASSERT_EQ(Run(launcher, "x", "XDG_DATA_HOME=" + Quote(base.string())), 0);
        EXPECT_TRUE(ProgramRan("x"));
        EXPECT_EQ(ReadFileBytes(base / "QMW" / "mimosa_ledger2" / "setting.dat"), kDefaultList);
    }
}

// --help and --version print and end at once, with no display to connect to, and neither the launcher nor
// the program touches the user folder for them; the launcher hands them to the program it would start.
TEST_F(LauncherTest, HelpAndVersionPrintWithoutADisplayAndLeaveTheUserFolderAlone) {
    const fs::path out = dir.path() / "stdout.txt";
    const fs::path realProgram = MIMOSA_PROGRAM;
    struct Case {
        const char* name;
        std::string command;
        const char* args;
        std::string expected;
    };
    const Case cases[] = {
        {"program --version", Quote(realProgram.string()), "--version", "mimosa-ledger " MIMOSA_VERSION "\n"},
        {"program --help", Quote(realProgram.string()), "--help",
         "Usage: mimosa-ledger [--help | --version]\n"},
        {"--help wins over --version", Quote(realProgram.string()), "--version --help",
         "Usage: mimosa-ledger [--help | --version]\n"},
        {"launcher --version", Quote(kLauncher.string()) + " " + Quote(realProgram.string()), "--version",
         "mimosa-ledger " MIMOSA_VERSION "\n"},
        {"launcher --help", Quote(kLauncher.string()) + " " + Quote(realProgram.string()), "--help",
         "Usage: mimosa-ledger [--help | --version]\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path base = dir.path() / "data";
        fs::remove_all(base);
        // No DISPLAY, no WAYLAND_DISPLAY, no QT_QPA_PLATFORM: a program that reached its window would abort.
        const std::string cmd = "env -i PATH=/usr/bin:/bin XDG_DATA_HOME=" + Quote(base.string()) + " " +
                                c.command + " " + c.args + " >" + Quote(out.string()) + " 2>" +
                                Quote(errors.string());
        ASSERT_EQ(std::system(cmd.c_str()), 0) << ReadFileBytes(errors);
        EXPECT_EQ(ReadFileBytes(out).substr(0, c.expected.size()), c.expected);
        EXPECT_EQ(ReadFileBytes(errors), "");
        EXPECT_FALSE(fs::exists(base));
    }

    // Output that cannot be written is a failure, not a silent success.
    const std::string full = Quote(realProgram.string()) + " --help >/dev/full 2>/dev/null";
    EXPECT_NE(std::system(full.c_str()), 0);

    // Through the launcher, --help reaches the program with every other argument, and installs no list.
    ASSERT_EQ(RunWithProgram("XDG_DATA_HOME=" + Quote((dir.path() / "data").string()), "--help x"), 0);
    EXPECT_TRUE(ProgramRan("--help x"));
    EXPECT_FALSE(fs::exists(dir.path() / "data"));
}

}  // namespace
