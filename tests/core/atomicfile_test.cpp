#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/AtomicFile.h"
#include "core/Folders.h"
#include "core/StaleTempFiles.h"
#include "support/TestEnv.h"

namespace fs = std::filesystem;

namespace {

// Makes one system call of the atomic write fail for the test's lifetime.
class FailingCalls {
public:
    FailingCalls() = default;
    ~FailingCalls() { ActiveFileSysCalls() = RealFileSysCalls(); }
};

int gErr = 0;
int gWriteCalls = 0;

long WriteFails(int, const void*, unsigned long) {
    errno = gErr;
    return -1;
}
// Writes part of the data, then fails: a disk that fills up half-way.
long WriteHalfThenFails(int fd, const void* buf, unsigned long n) {
    if (gWriteCalls++ == 0) return RealFileSysCalls().write(fd, buf, n / 2);
    errno = gErr;
    return -1;
}
int FsyncFails(int) {
    errno = gErr;
    return -1;
}
int RenameFails(const char*, const char*) {
    errno = gErr;
    return -1;
}
int OpenFails(const char*, int, unsigned) {
    errno = gErr;
    return -1;
}
// One byte per call, with an interruption now and then: the loop must finish the job.
long WriteTrickles(int fd, const void* buf, unsigned long n) {
    if (n > 0 && gWriteCalls++ % 3 == 1) {
        errno = EINTR;
        return -1;
    }
    return RealFileSysCalls().write(fd, buf, n > 0 ? 1 : 0);
}

std::vector<std::string> FolderEntries(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    return names;
}

TEST(WriteFileAtomic, ReplacesTheContentAndKeepsTheMode) {
    TempDir tmp;
    const fs::path file = tmp.path() / "202405.csv";
    ASSERT_FALSE(WriteFileAtomic(file, "first\r\n"));
    EXPECT_EQ(ReadFileBytes(file), "first\r\n");
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);  // new files are private

    ::chmod(file.c_str(), 0640);
    ASSERT_FALSE(WriteFileAtomic(file, ""));
    EXPECT_EQ(fs::file_size(file), 0u);
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(FolderEntries(tmp.path()), std::vector<std::string>{"202405.csv"});
}

TEST(WriteFileAtomic, FailedSystemCallLeavesTheOldFileWholeAndNoTemporaryFile) {
    const struct {
        const char* call;
        int err;
        void (*install)(FileSysCalls&);
    } cases[] = {
        {"open", EACCES, [](FileSysCalls& c) { c.open = OpenFails; }},
        {"write", ENOSPC, [](FileSysCalls& c) { c.write = WriteFails; }},
        {"write half-way", ENOSPC, [](FileSysCalls& c) { c.write = WriteHalfThenFails; }},
        {"write", EIO, [](FileSysCalls& c) { c.write = WriteFails; }},
        {"fdatasync", EIO, [](FileSysCalls& c) { c.fdatasync = FsyncFails; }},
        {"fdatasync", ENOSPC, [](FileSysCalls& c) { c.fdatasync = FsyncFails; }},
        {"rename", EIO, [](FileSysCalls& c) { c.rename = RenameFails; }},
    };
    const std::string old = "20240520,a,b,800,\r\n";
    const std::string replacement(100000, 'x');
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.call) + ": " + std::strerror(c.err));
        TempDir tmp;
        const fs::path file = tmp.path() / "ini.ini";
        WriteFileBytes(file, old);
        MaybeError e;
        {
            FailingCalls guard;
            gErr = c.err;
            gWriteCalls = 0;
            c.install(ActiveFileSysCalls());
            e = WriteFileAtomic(file, replacement);
        }
        ASSERT_TRUE(e);
        EXPECT_EQ(e->path, file.string());
        EXPECT_EQ(e->reason, std::strerror(c.err));
        EXPECT_EQ(ReadFileBytes(file), old);
        EXPECT_EQ(FolderEntries(tmp.path()), std::vector<std::string>{"ini.ini"});
    }
    // The real calls are back: the next write works.
    TempDir tmp;
    EXPECT_FALSE(WriteFileAtomic(tmp.path() / "a", "ok"));
}

TEST(WriteFileAtomic, FailedFirstWriteCreatesNoFile) {
    TempDir tmp;
    const fs::path file = tmp.path() / "202406.csv";
    MaybeError e;
    {
        FailingCalls guard;
        gErr = ENOSPC;
        ActiveFileSysCalls().write = WriteFails;
        e = WriteFileAtomic(file, "20240601,a,b,1,\r\n");
    }
    ASSERT_TRUE(e);
    EXPECT_TRUE(FolderEntries(tmp.path()).empty());
}

TEST(WriteFileAtomic, ShortAndInterruptedWritesStillWriteEverything) {
    TempDir tmp;
    const fs::path file = tmp.path() / "setting.dat";
    const std::string bytes = "20,12\r\ncw 0,64\r\n0,0,abc\r\n";
    MaybeError e;
    {
        FailingCalls guard;
        gWriteCalls = 0;
        ActiveFileSysCalls().write = WriteTrickles;
        e = WriteFileAtomic(file, bytes);
    }
    EXPECT_FALSE(e);
    EXPECT_EQ(ReadFileBytes(file), bytes);
}

TEST(WriteFileAtomic, MissingFolderIsReported) {
    TempDir tmp;
    MaybeError e = WriteFileAtomic(tmp.path() / "nosuch" / "a.csv", "x");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->path, (tmp.path() / "nosuch" / "a.csv").string());
    EXPECT_EQ(e->reason, std::strerror(ENOENT));
}

TEST(ReadWholeFile, ReadsRegularFilesWhole) {
    TempDir tmp;
    std::string big(300000, '\0');
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
    WriteFileBytes(tmp.path() / "big", big);
    ReadResult r = ReadWholeFile(tmp.path() / "big", FileKind::MonthFile);
    EXPECT_EQ(r.status, ReadStatus::Ok);
    EXPECT_EQ(r.bytes, big);

    WriteFileBytes(tmp.path() / "empty", "");
    r = ReadWholeFile(tmp.path() / "empty", FileKind::MonthFile);
    EXPECT_EQ(r.status, ReadStatus::Ok);
    EXPECT_EQ(r.bytes, "");

    // The data folder may be a link to another file system: only the file's own name is not followed.
    fs::create_directories(tmp.path() / "elsewhere");
    WriteFileBytes(tmp.path() / "elsewhere" / "202405.csv", "line\r\n");
    fs::create_directory_symlink(tmp.path() / "elsewhere", tmp.path() / "data");
    r = ReadWholeFile(tmp.path() / "data" / "202405.csv", FileKind::MonthFile);
    EXPECT_EQ(r.status, ReadStatus::Ok);
    EXPECT_EQ(r.bytes, "line\r\n");
}

// Whatever stands in a file's place, the read ends at once: a fifo is never waited on, a device never read
// without end, a link never followed where the program writes, a file past its kind's size never taken in.
TEST(ReadWholeFile, RefusesWhatIsNoRegularFileOfItsKind) {
    TempDir tmp;
    const fs::path dir = tmp.path();
    fs::create_directories(dir / "folder.csv");
    ASSERT_EQ(::mkfifo((dir / "fifo.csv").c_str(), 0600), 0);
    // A writer holds the fifo open, so a read that waited for its end would wait for ever.
    const int writer = ::open((dir / "fifo.csv").c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    WriteFileBytes(dir / "real.csv", "real\r\n");
    fs::create_symlink(dir / "real.csv", dir / "link.csv");
    fs::create_symlink("/dev/zero", dir / "zero.csv");
    fs::create_symlink("nowhere", dir / "dangling.csv");
    WriteFileBytes(dir / "atlimit", std::string(kMaxImportMapBytes, 'a'));
    WriteFileBytes(dir / "overlimit", std::string(kMaxImportMapBytes + 1, 'a'));

    struct Case {
        const char* name;
        FileKind kind;
        ReadStatus status;
        FileProblem problem;
    };
    const Case cases[] = {
        {"none.csv", FileKind::MonthFile, ReadStatus::Missing, FileProblem::System},
        {"none/x.csv", FileKind::MonthFile, ReadStatus::Missing, FileProblem::System},
        {"folder.csv", FileKind::MonthFile, ReadStatus::Failed, FileProblem::NotRegular},
        {"fifo.csv", FileKind::PlanningFile, ReadStatus::Failed, FileProblem::NotRegular},
        {"fifo.csv", FileKind::Statement, ReadStatus::Failed, FileProblem::NotRegular},
        {"link.csv", FileKind::MonthFile, ReadStatus::Failed, FileProblem::Link},
        {"dangling.csv", FileKind::Settings, ReadStatus::Failed, FileProblem::Link},
        {"zero.csv", FileKind::MonthFile, ReadStatus::Failed, FileProblem::Link},
        {"zero.csv", FileKind::Statement, ReadStatus::Failed, FileProblem::NotRegular},
        {"/dev/zero", FileKind::Icon, ReadStatus::Failed, FileProblem::NotRegular},
        {"atlimit", FileKind::ImportMap, ReadStatus::Ok, FileProblem::System},
        {"overlimit", FileKind::ImportMap, ReadStatus::Failed, FileProblem::TooLarge},
        {"overlimit", FileKind::Statement, ReadStatus::Ok, FileProblem::System},
        // A link the user made to a statement or an icon is followed.
        {"link.csv", FileKind::Statement, ReadStatus::Ok, FileProblem::System},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " as kind " + std::to_string(static_cast<int>(c.kind)));
        const fs::path path = c.name[0] == '/' ? fs::path(c.name) : dir / c.name;
        const ReadResult r = ReadWholeFile(path, c.kind);
        EXPECT_EQ(r.status, c.status);
        if (c.status == ReadStatus::Failed) {
            EXPECT_EQ(r.error.path, path.string());
            EXPECT_EQ(r.error.problem, c.problem);
            EXPECT_FALSE(r.error.reason.empty());
            EXPECT_TRUE(r.bytes.empty());
        }
    }
    ::close(writer);

    // The copy reads its source the same way and leaves the target alone.
    WriteFileBytes(dir / "to", "kept");
    const MaybeError e = CopyFileAtomic(dir / "fifo.csv", dir / "to", FileKind::MonthFile);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->problem, FileProblem::NotRegular);
    EXPECT_EQ(ReadFileBytes(dir / "to"), "kept");
}

TEST(CopyFileAtomic, CopiesBytesAndReportsAMissingSource) {
    TempDir tmp;
    const std::string bytes = std::string("a\0b\r\n\x81\x40", 7);
    WriteFileBytes(tmp.path() / "from", bytes);
    ASSERT_FALSE(CopyFileAtomic(tmp.path() / "from", tmp.path() / "to", FileKind::MonthFile));
    EXPECT_EQ(ReadFileBytes(tmp.path() / "to"), bytes);

    MaybeError e = CopyFileAtomic(tmp.path() / "none", tmp.path() / "to", FileKind::MonthFile);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->path, (tmp.path() / "none").string());
    EXPECT_EQ(ReadFileBytes(tmp.path() / "to"), bytes);
}

TEST(EnsureFolder, CreatesMissingParentsPrivately) {
    TempDir tmp;
    const fs::path deep = tmp.path() / "share" / "QMW" / "mimosa_ledger2" / "data";
    ASSERT_FALSE(EnsureFolder(deep));
    for (fs::path p = deep; p != tmp.path(); p = p.parent_path()) {
        struct stat st {};
        ASSERT_EQ(::stat(p.c_str(), &st), 0) << p;
        EXPECT_TRUE(S_ISDIR(st.st_mode)) << p;
        EXPECT_EQ(st.st_mode & 0777, 0700u) << p;
    }
    EXPECT_FALSE(EnsureFolder(deep));  // already there

    WriteFileBytes(tmp.path() / "file", "x");
    MaybeError e = EnsureFolder(tmp.path() / "file" / "sub");
    ASSERT_TRUE(e);
    EXPECT_FALSE(e->reason.empty());
}

TEST(ResolveFolders, UsesTheDataHomeThenHomeThenTheProgramFolder) {
    TestUserEnv env(false);
    Folders f = ResolveFolders("/opt/prog");
    EXPECT_EQ(f.user, env.userDir());
    EXPECT_EQ(f.data, env.userDir() / "data");
    EXPECT_EQ(f.pacs, env.userDir() / "pacs");

    const char* home = std::getenv("HOME");
    const std::string oldHome = home ? home : "";
    setenv("XDG_DATA_HOME", "", 1);
    setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(ResolveFolders("/opt/prog").user, fs::path("/home/someone/.local/share/QMW/mimosa_ledger2"));
    unsetenv("HOME");
    EXPECT_EQ(ResolveFolders("/opt/prog").user, fs::path("/opt/prog"));
    if (home) setenv("HOME", oldHome.c_str(), 1);
}

}  // namespace

namespace {

struct OpenSeen {
    std::string path;
    int flags = 0;
    unsigned mode = 0;
    unsigned modeWhileWriting = 0;
};
std::vector<OpenSeen> gOpens;

int RecordingOpen(const char* path, int flags, unsigned mode) {
    gOpens.push_back({path, flags, mode, 0});
    return RealFileSysCalls().open(path, flags, mode);
}
long RecordingWrite(int fd, const void* buf, unsigned long n) {
    struct stat st {};
    if (::fstat(fd, &st) == 0 && !gOpens.empty()) gOpens.back().modeWhileWriting = st.st_mode & 07777;
    return RealFileSysCalls().write(fd, buf, n);
}

// Every temporary file is new (O_EXCL), never reached through a link (O_NOFOLLOW), private while written,
// and named so that nobody can plant a link under its name ahead of the write.
TEST(WriteFileAtomic, TemporaryFileIsExclusivePrivateAndUnpredictable) {
    TempDir tmp;
    const fs::path file = tmp.path() / "202405.csv";
    WriteFileBytes(file, "old\r\n");
    ::chmod(file.c_str(), 0644);
    const fs::path victim = tmp.path() / "victim";
    WriteFileBytes(victim, "victim\r\n");
    // The names the old scheme would have used: none of them is followed.
    fs::create_symlink(victim, tmp.path() / (".202405.csv.tmp-" + std::to_string(::getpid())));

    FileSysCalls saved = ActiveFileSysCalls();
    ActiveFileSysCalls().open = RecordingOpen;
    ActiveFileSysCalls().write = RecordingWrite;
    gOpens.clear();
    ASSERT_FALSE(WriteFileAtomic(file, "first\r\n"));
    ASSERT_FALSE(WriteFileAtomic(file, "second\r\n"));
    ActiveFileSysCalls() = saved;

    EXPECT_EQ(ReadFileBytes(file), "second\r\n");
    EXPECT_EQ(ReadFileBytes(victim), "victim\r\n");
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);  // the replaced file's mode is kept
    std::vector<std::string> names;
    for (const OpenSeen& o : gOpens) {
        if (o.flags & O_DIRECTORY) continue;
        const std::string name = fs::path(o.path).filename().string();
        SCOPED_TRACE(name);
        ASSERT_EQ(name.rfind(".202405.csv.tmp-", 0), 0u);
        const std::string suffix = name.substr(std::string(".202405.csv.tmp-").size());
        EXPECT_EQ(suffix.size(), 12u);
        for (char c : suffix) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)));
        EXPECT_EQ(o.flags & (O_CREAT | O_EXCL | O_NOFOLLOW), O_CREAT | O_EXCL | O_NOFOLLOW);
        EXPECT_EQ(o.mode, 0600u);
        EXPECT_EQ(o.modeWhileWriting, 0600u);
        names.push_back(name);
    }
    ASSERT_EQ(names.size(), 2u);
    EXPECT_NE(names[0], names[1]);
}

// A scratch file of fixed name: a link planted under the name is replaced, never followed, and the file is
// private.
TEST(WriteScratchFile, ReplacesALinkInsteadOfFollowingIt) {
    TempDir tmp;
    const fs::path victim = tmp.path() / "victim";
    WriteFileBytes(victim, "victim\r\n");
    const fs::path scratch = tmp.path() / "~searchindex.tmp";
    fs::create_symlink(victim, scratch);
    ASSERT_FALSE(WriteScratchFile(scratch, "index\r\n"));
    EXPECT_EQ(ReadFileBytes(victim), "victim\r\n");
    EXPECT_FALSE(fs::is_symlink(scratch));
    EXPECT_EQ(ReadFileBytes(scratch), "index\r\n");
    struct stat st {};
    ASSERT_EQ(::stat(scratch.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // An old file with wider rights is replaced by a private one.
    ::chmod(scratch.c_str(), 0644);
    ASSERT_FALSE(WriteScratchFile(scratch, "again\r\n"));
    ASSERT_EQ(::stat(scratch.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(ReadFileBytes(scratch), "again\r\n");
}

// What a kill leaves of the atomic write is found and removed at the next start; other files stay.
TEST(RemoveStaleTempFiles, FindsTheTemporaryFilesOfTheWritePath) {
    TempDir tmp;
    WriteFileBytes(tmp.path() / "202405.csv", "kept\r\n");
    WriteFileBytes(tmp.path() / "~searchindex.tmp", "kept\r\n");
    // A failed write removes its own file; keep a copy under its name, as a kill before the rename would.
    FileSysCalls saved = ActiveFileSysCalls();
    gOpens.clear();
    ActiveFileSysCalls().open = RecordingOpen;
    ActiveFileSysCalls().rename = [](const char* from, const char*) {
        fs::copy_file(from, std::string(from) + "-");
        errno = EIO;
        return -1;
    };
    EXPECT_TRUE(WriteFileAtomic(tmp.path() / "202406.csv", "lost\r\n"));
    ActiveFileSysCalls() = saved;
    const std::string left = gOpens.at(0).path + "-";
    ASSERT_TRUE(fs::exists(left));
    RemoveStaleTempFiles(tmp.path());
    EXPECT_FALSE(fs::exists(left));
    EXPECT_TRUE(fs::exists(tmp.path() / "202405.csv"));
    EXPECT_TRUE(fs::exists(tmp.path() / "~searchindex.tmp"));
}

}  // namespace
