/* What the X helpers of the start-up and window-opening benchmarks share about the program they start: the
 * monotonic clock, the main thread's processor time from the kernel's schedstat, and ending it. */
#pragma once

#include <signal.h>
#include <stdio.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>

static double NowMs(void) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

/* The main thread's time on a processor and waiting for one, in ms (both 0 without schedstat). */
static void SchedMs(pid_t pid, double* cpuMs, double* waitMs) {
    char path[64];
    unsigned long long run = 0, wait = 0;
    snprintf(path, sizeof path, "/proc/%d/task/%d/schedstat", (int)pid, (int)pid);
    FILE* f = fopen(path, "r");
    if (f) {
        if (fscanf(f, "%llu %llu", &run, &wait) != 2) run = wait = 0;
        fclose(f);
    }
    *cpuMs = run / 1e6;
    *waitMs = wait / 1e6;
}

/* Ends the started program: asked first, killed after 2 s. */
static void EndChild(pid_t pid) {
    kill(pid, SIGTERM);
    for (int i = 0; i < 200; ++i) {
        if (waitpid(pid, NULL, WNOHANG) == pid) return;
        nanosleep(&(struct timespec){0, 10000000L}, NULL);
    }
    kill(pid, SIGKILL);
    waitpid(pid, NULL, 0);
}
