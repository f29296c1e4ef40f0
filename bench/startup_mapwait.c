/* Starts a program on the X display in $DISPLAY and reports how long after its start its first top-level
 * window was mapped (the X server's MapNotify, read from the root window), then its resident memory once idle.
 *
 *   startup_mapwait [-n NAME] [-i IDLE_MS] [-t TIMEOUT_MS] -- PROGRAM [ARGS...]
 *
 * Prints one line "map_ms=<ms> wait_ms=<ms> cpu_ms=<ms> rss_kib=<KiB> start_ms=<ms> window=<title>" and ends the
 * program. wait_ms is how long, of map_ms, the program's main thread was ready to run but waited for a
 * processor (the kernel's schedstat): on a machine others are using that is what lengthens a start, and
 * map_ms - wait_ms is close to what the start takes on a quiet one. cpu_ms is the main thread's processor time;
 * start_ms the start on the monotonic clock. The program's standard output goes to standard error. Only a
 * window whose _NET_WM_PID is the started process counts; with -n its title must also contain NAME.
 * Exit codes: 0 measured, 2 no display, 3 the program ended before mapping a window, 4 timed out.
 * Build: cc -O2 -o startup_mapwait startup_mapwait.c -lxcb
 */
#define _POSIX_C_SOURCE 200809L
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include "child_process.h"

static xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, (uint16_t)strlen(name), name), NULL);
    xcb_atom_t a = r ? r->atom : XCB_ATOM_NONE;
    free(r);
    return a;
}

/* The property as bytes (NUL-terminated) in out; returns its length, or -1 when absent. */
static int Property(xcb_connection_t* c, xcb_window_t w, xcb_atom_t prop, char* out, int cap) {
    xcb_get_property_reply_t* r =
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, prop, XCB_GET_PROPERTY_TYPE_ANY, 0, 256), NULL);
    if (!r || r->type == XCB_ATOM_NONE) {
        free(r);
        return -1;
    }
    int n = xcb_get_property_value_length(r);
    if (n > cap - 1) n = cap - 1;
    memcpy(out, xcb_get_property_value(r), (size_t)n);
    out[n] = '\0';
    free(r);
    return n;
}

static long RssKib(pid_t pid) {
    char path[64], line[256];
    snprintf(path, sizeof path, "/proc/%d/status", (int)pid);
    FILE* f = fopen(path, "r");
    if (!f) return -1;
    long kib = -1;
    while (fgets(line, sizeof line, f))
        if (sscanf(line, "VmRSS: %ld kB", &kib) == 1) break;
    fclose(f);
    return kib;
}

int main(int argc, char** argv) {
    const char* name = NULL;
    long idleMs = 3000, timeoutMs = 20000;
    int i = 1;
    for (; i < argc; ++i) {
        if (!strcmp(argv[i], "--")) { ++i; break; }
        if (i + 1 >= argc) break;
        if (!strcmp(argv[i], "-n")) name = argv[++i];
        else if (!strcmp(argv[i], "-i")) idleMs = atol(argv[++i]);
        else if (!strcmp(argv[i], "-t")) timeoutMs = atol(argv[++i]);
        else break;
    }
    if (i >= argc) {
        fprintf(stderr, "usage: %s [-n NAME] [-i IDLE_MS] [-t TIMEOUT_MS] -- PROGRAM [ARGS...]\n", argv[0]);
        return 1;
    }

    xcb_connection_t* c = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(c)) {
        fprintf(stderr, "startup_mapwait: cannot connect to the display\n");
        return 2;
    }
    fcntl(xcb_get_file_descriptor(c), F_SETFD, FD_CLOEXEC);
    xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    xcb_atom_t pidAtom = Atom(c, "_NET_WM_PID"), nameAtom = Atom(c, "_NET_WM_NAME");
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), NULL)); /* the mask is in force from here on */

    double t0 = NowMs();
    pid_t pid = fork();
    if (pid < 0) return 1;
    if (pid == 0) {
        dup2(2, 1);
        execvp(argv[i], argv + i);
        fprintf(stderr, "startup_mapwait: cannot start %s: %s\n", argv[i], strerror(errno));
        _exit(127);
    }

    struct pollfd pfd = {xcb_get_file_descriptor(c), POLLIN, 0};
    char title[512] = "";
    double mapped = -1, cpuMs = 0, waitMs = 0;
    while (mapped < 0) {
        xcb_generic_event_t* ev;
        while (mapped < 0 && (ev = xcb_poll_for_event(c))) {
            if ((ev->response_type & 0x7f) == XCB_MAP_NOTIFY) {
                double t = NowMs(), cpu, wait;
                SchedMs(pid, &cpu, &wait); /* before the round trips below */
                xcb_window_t w = ((xcb_map_notify_event_t*)ev)->window;
                char buf[16];
                uint32_t owner = 0;
                if (Property(c, w, pidAtom, buf, sizeof buf) >= 4) memcpy(&owner, buf, 4);
                if (Property(c, w, nameAtom, title, sizeof title) < 0)
                    Property(c, w, XCB_ATOM_WM_NAME, title, sizeof title);
                if (owner == (uint32_t)pid && (!name || strstr(title, name))) {
                    mapped = t - t0;
                    cpuMs = cpu;
                    waitMs = wait;
                }
            }
            free(ev);
        }
        if (mapped >= 0) break;
        if (xcb_connection_has_error(c)) {
            EndChild(pid);
            return 2;
        }
        int status;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            fprintf(stderr, "startup_mapwait: %s ended before mapping a window\n", argv[i]);
            return 3;
        }
        if (NowMs() - t0 > timeoutMs) {
            fprintf(stderr, "startup_mapwait: no window of %s was mapped in %ld ms\n", argv[i], timeoutMs);
            EndChild(pid);
            return 4;
        }
        poll(&pfd, 1, 5);
    }

    struct timespec idle = {idleMs / 1000, (idleMs % 1000) * 1000000L};
    nanosleep(&idle, NULL);
    long rss = RssKib(pid);
    EndChild(pid);
    xcb_disconnect(c);
    printf("map_ms=%.1f wait_ms=%.1f cpu_ms=%.1f rss_kib=%ld start_ms=%.3f window=%s\n", mapped, waitMs, cpuMs, rss,
           t0, title);
    return 0;
}
