#pragma once

// Kills at a chosen write: a forked child makes its writes through the atomic write path's seam and ends
// itself with SIGKILL just before or just after a chosen call, as a kill -9 or a power cut between two
// system calls would. The parent then looks at what the files hold. Exact on any machine: no timing.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/SysCall.h"

// Where the child dies: just before or just after the nth call through the seam, counting the calls of one
// kind or of every kind.
struct KillPoint {
    std::optional<SysCall> kind;  // empty: every call counts
    int nth = 1;                  // 1-based
    bool after = false;           // once the call has returned (a rename done, a write in the file)
};

// The calls a run made through the seam, in order.
using SeamCalls = std::vector<SysCall>;

struct ChildRun {
    bool killed = false;    // ended by SIGKILL at the point
    bool finished = false;  // ran to the end and the work returned true
    SeamCalls calls;        // every call the child made, when it ran to the end
    std::string status;     // how the child ended, in words, for failure messages
};

// Runs work in a forked child whose calls through the seam are counted and made for real; at the point the
// child ends itself with SIGKILL (no destructors, no buffers flushed). work reports a failure by returning
// false: a test assertion inside the child never reaches the parent.
ChildRun RunInChild(const std::function<bool()>& work, const std::optional<KillPoint>& at = std::nullopt);

// Every point of a run: before and after each of its calls; or each of its calls of one kind.
std::vector<KillPoint> EveryKillPoint(const SeamCalls& calls);
std::vector<KillPoint> EveryKillPoint(const SeamCalls& calls, SysCall kind);

// How many calls of the kind had returned when a child making these calls died at the point.
int CallsDone(const SeamCalls& calls, const KillPoint& at, SysCall kind);

// "before call 5 of 14 (rename #1)", to say in a failure which death it follows.
std::string KillPointName(const KillPoint& at, const SeamCalls& calls);

// The whole drill: setup lays the files out, work runs once in a child to learn its calls, then once more for
// every point (of every call, or of the calls of one kind), each time after setup, and check looks at the
// files after each death. Returns the calls of the whole run; a run that fails or dies unasked is reported as
// a test failure. Every run flushes for real: lay the files out in a TempDir(TempPlace::Memory).
SeamCalls KillAtEveryPoint(const std::function<void()>& setup, const std::function<bool()>& work,
                           const std::function<void(const KillPoint& at, const SeamCalls& calls)>& check,
                           std::optional<SysCall> kind = std::nullopt);
