/*
 * Runs test work in a forked child whose file system calls go through counting wrappers, and kills
 * that child with SIGKILL at a chosen call. Step records each call before it is made and checks
 * the kill point on both sides of the call. When the child finishes, it sends its call kinds back
 * as one byte each over a pipe. The parent reads the pipe to its end, waits for the child, and
 * decodes the calls only for a finished run. The helpers list the kill points, find a point's
 * place in a run, count the calls already done and name a point, all from the same recorded list.
 */
#include "KillPoint.h"

#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <cstring>

#include <sys/wait.h>
#include <unistd.h>

#include "core/AtomicFile.h"

namespace {

// The child's count of its calls; lives only in the forked child.
struct Counter {
    SeamCalls calls;
    // Counts per kind, indexed by the enum value.
    std::array<int, kSysCallKinds> ofKind{};
    std::optional<KillPoint> at;
};
// Set by ChildMain before the seam is swapped; Step dereferences it unchecked, so the wrappers may
// only run after that.
Counter* gCounter = nullptr;

// Counts the call before it is made; dies when the count meets the point on the chosen side of the call.
void Step(SysCall kind, bool done) {
    Counter& c = *gCounter;
    // Counts only on the before side, so each call is counted once and the after side sees the
    // same count.
    if (!done) {
        c.calls.push_back(kind);
        ++c.ofKind[static_cast<int>(kind)];
    }
    if (!c.at || c.at->after != done) return;
    if (c.at->kind && *c.at->kind != kind) return;
    // For {Write, 2, after} the second write makes ofKind 2 before the call, but after != done
    // returns; once it returns, done matches and n == 2 kills.
    const int n = c.at->kind ? c.ofKind[static_cast<int>(kind)] : static_cast<int>(c.calls.size());
    if (n != c.at->nth) return;
    ::kill(::getpid(), SIGKILL);
    ::_exit(120);  // not reached
}

// The real calls, each counted on both sides.
int Open(const char* p, int f, unsigned m) {
    // Each wrapper steps before and after the real call, so an after point dies with the call's
    // effect already made.
    Step(SysCall::Open, false);
    const int rc = RealFileSysCalls().open(p, f, m);
    Step(SysCall::Open, true);
    return rc;
}
long Write(int fd, const void* b, unsigned long n) {
    Step(SysCall::Write, false);
    const long rc = RealFileSysCalls().write(fd, b, n);
    Step(SysCall::Write, true);
    return rc;
}
int Fsync(int fd) {
    Step(SysCall::Fsync, false);
    const int rc = RealFileSysCalls().fdatasync(fd);
    Step(SysCall::Fsync, true);
    return rc;
}
int Close(int fd) {
    Step(SysCall::Close, false);
    const int rc = RealFileSysCalls().close(fd);
    Step(SysCall::Close, true);
    return rc;
}
int Rename(const char* from, const char* to) {
    Step(SysCall::Rename, false);
    const int rc = RealFileSysCalls().rename(from, to);
    Step(SysCall::Rename, true);
    return rc;
}
int FsyncDir(int fd) {
    Step(SysCall::FsyncDir, false);
    const int rc = RealFileSysCalls().fsyncDir(fd);
    Step(SysCall::FsyncDir, true);
    return rc;
}

[[noreturn]] void ChildMain(const std::function<bool()>& work, const std::optional<KillPoint>& at, int out) {
    // Static so gCounter points at fixed storage for the whole child run.
    static Counter counter;
    counter = Counter{{}, {}, at};
    gCounter = &counter;
    // Swapped only in the child: after the fork the parent's table is untouched.
    ActiveFileSysCalls() = FileSysCalls{Open, Write, Fsync, Close, Rename, FsyncDir};
    const bool ok = work();
    std::string bytes;
    // One byte per call, which RunInChild casts back to SysCall.
    for (SysCall k : counter.calls) bytes.push_back(static_cast<char>(k));
    // Loops over partial writes; a failed write exits 121, which the parent reports as not
    // finished.
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(out, bytes.data() + done, bytes.size() - done);
        if (n <= 0) ::_exit(121);
        done += static_cast<size_t>(n);
    }
    ::_exit(ok ? 0 : 1);
}

// The global 1-based position of the point's call in the run, or 0 when the run has no such call.
int PositionOf(const SeamCalls& calls, const KillPoint& at) {
    // Counting every call, the position is nth itself: with 14 calls, nth 5 gives 5 and nth 20
    // gives 0.
    if (!at.kind) return at.nth <= static_cast<int>(calls.size()) ? at.nth : 0;
    int seen = 0;
    for (size_t i = 0; i < calls.size(); ++i)
        if (calls[i] == *at.kind && ++seen == at.nth) return static_cast<int>(i) + 1;
    return 0;
}

}  // namespace

ChildRun RunInChild(const std::function<bool()>& work, const std::optional<KillPoint>& at) {
    ChildRun run;
    int fds[2];
    if (::pipe(fds) != 0) {
        run.status = std::string("no pipe: ") + std::strerror(errno);
        return run;
    }
    const pid_t pid = ::fork();
    if (pid < 0) {
        run.status = std::string("no fork: ") + std::strerror(errno);
        ::close(fds[0]);
        ::close(fds[1]);
        return run;
    }
    // ChildMain never returns, so the child never runs the parent's code below.
    if (pid == 0) {
        ::close(fds[0]);
        ChildMain(work, at, fds[1]);
    }
    ::close(fds[1]);
    // Read to the end before waiting: a long run's calls can fill the pipe.
    std::string bytes;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(fds[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        bytes.append(buf, static_cast<size_t>(n));
    }
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Only SIGKILL sets killed; any other signal leaves both killed and finished false.
    if (WIFSIGNALED(status)) {
        run.killed = WTERMSIG(status) == SIGKILL;
        run.status = std::string("ended by signal ") + ::strsignal(WTERMSIG(status));
    } else if (WIFEXITED(status)) {
        run.finished = WEXITSTATUS(status) == 0;
        run.status = run.finished ? "ran to the end" : "exited with " + std::to_string(WEXITSTATUS(status));
    }
    // A killed child's partial bytes are dropped; only a finished run reports its calls.
    if (run.finished)
        for (char b : bytes) run.calls.push_back(static_cast<SysCall>(b));
    return run;
}

// Two points per call, before then after: 3 calls give 6 points.
std::vector<KillPoint> EveryKillPoint(const SeamCalls& calls) {
    std::vector<KillPoint> out;
    for (int n = 1; n <= static_cast<int>(calls.size()); ++n)
        for (bool after : {false, true}) out.push_back({std::nullopt, n, after});
    return out;
}

// nth counts only calls of the kind, so it matches the ofKind count in Step.
std::vector<KillPoint> EveryKillPoint(const SeamCalls& calls, SysCall kind) {
    std::vector<KillPoint> out;
    int n = 0;
    for (SysCall c : calls)
        if (c == kind) {
            ++n;
            for (bool after : {false, true}) out.push_back({kind, n, after});
        }
    return out;
}

int CallsDone(const SeamCalls& calls, const KillPoint& at, SysCall kind) {
    const int pos = PositionOf(calls, at);
    // Calls [Open, Write, Write, Fsync] with {Write, 2, before} give pos 3 and end 2, so 1 write
    // done; with after, end is 3 and 2 writes are done; pos 0 counts the whole run.
    const int end = pos == 0 ? static_cast<int>(calls.size()) : at.after ? pos : pos - 1;
    int n = 0;
    for (int i = 0; i < end; ++i)
        if (calls[static_cast<size_t>(i)] == kind) ++n;
    return n;
}

std::string KillPointName(const KillPoint& at, const SeamCalls& calls) {
    const int pos = PositionOf(calls, at);
    std::string s = std::string(at.after ? "after" : "before") + " call " + std::to_string(pos) + " of " +
                    std::to_string(calls.size());
    if (pos == 0) return s + " (no such call)";
    const SysCall kind = calls[static_cast<size_t>(pos - 1)];
    int nth = 0;
    // nth is the call's rank among calls of its own kind, up to and including it.
    for (int i = 0; i < pos; ++i)
        if (calls[static_cast<size_t>(i)] == kind) ++nth;
    return s + " (" + SysCallName(kind) + " #" + std::to_string(nth) + ")";
}

SeamCalls KillAtEveryPoint(const std::function<void()>& setup, const std::function<bool()>& work,
                           const std::function<void(const KillPoint& at, const SeamCalls& calls)>& check,
                           std::optional<SysCall> kind) {
    // Setup also runs before the reference run, so it starts from the same layout as each killed
    // run.
    setup();
    const ChildRun whole = RunInChild(work);
    if (!whole.finished) {
        ADD_FAILURE() << "the run without a kill " << whole.status;
        return {};
    }
    const std::vector<KillPoint> points =
        kind ? EveryKillPoint(whole.calls, *kind) : EveryKillPoint(whole.calls);
    if (points.empty()) ADD_FAILURE() << "the run makes no call to kill at";
    for (const KillPoint& at : points) {
        SCOPED_TRACE("killed " + KillPointName(at, whole.calls));
        setup();
        const ChildRun run = RunInChild(work, at);
        // A child that was not killed never reached the point or failed first, so check is skipped
        // for it.
        if (!run.killed) {
            ADD_FAILURE() << "the child was not killed at the point: it " << run.status;
            continue;
        }
        // check gets the whole run's calls, since a killed run reports none.
        check(at, whole.calls);
    }
    return whole.calls;
}
