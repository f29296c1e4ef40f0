/* Starts a program on the X display in $DISPLAY, waits until its first top-level window is mapped and the
 * screen has been still for a while, then presses a key (through XTEST, as a user's keyboard) and reports how
 * long the X server took from the key to the last repaint it caused (XDAMAGE on the root window), and the
 * program's main thread processor time over the same span. Then it ends the program.
 *
 *   window_open [-i IDLE_MS] [-q QUIET_MS] [-t TIMEOUT_MS] -k KEY -- PROGRAM [ARGS...]
 *
 * KEY is a letter, optionally after "ctrl+" (ctrl+h): Ctrl goes down 150 ms before the letter, whose press
 * starts the clock. The last repaint is the last damage before the screen has been still for QUIET_MS
 * (default 300; a text cursor blinks every 500 ms). Prints one line
 * "last_ms=<ms> first_ms=<ms> cpu_ms=<ms> wait_ms=<ms> damages=<n>": first_ms is the first repaint after the
 * key, wait_ms how long the main thread waited for a processor (schedstat) in the span. A key that draws
 * nothing within 2 s gives last_ms=0 and damages=0.
 * Exit codes: 0 measured, 2 no display or extension, 3 the program ended, 4 timed out.
 * Build: cc -O2 -o window_open window_open.c -lxcb -lxcb-damage -lxcb-xtest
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
#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include "child_process.h"

/* The keycode that gives keysym without a shift level, or 0. */
static xcb_keycode_t Keycode(xcb_connection_t* c, xcb_keysym_t sym) {
    const xcb_setup_t* s = xcb_get_setup(c);
    int count = s->max_keycode - s->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t* r =
        xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, s->min_keycode, (uint8_t)count), NULL);
    if (!r) return 0;
    xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(r);
    xcb_keycode_t code = 0;
    for (int k = 0; k < count && !code; ++k)
        if (syms[k * r->keysyms_per_keycode] == sym) code = (xcb_keycode_t)(s->min_keycode + k);
    free(r);
    return code;
}

/* How long Ctrl is held before the letter, as a hand does. The first key a Qt program gets on X builds its
 * input context's compose table (about 17 M instructions); for a user that happens on Ctrl, before the letter
 * is down, and so here too. */
static const double kHoldMs = 150;

static void Fake(xcb_connection_t* c, uint8_t type, xcb_keycode_t code) {
    xcb_test_fake_input(c, type, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
}

int main(int argc, char** argv) {
    long idleMs = 1500, quietMs = 300, timeoutMs = 30000;
    const char* key = NULL;
    int i = 1;
    for (; i < argc; ++i) {
        if (!strcmp(argv[i], "--")) { ++i; break; }
        if (i + 1 >= argc) break;
        if (!strcmp(argv[i], "-i")) idleMs = atol(argv[++i]);
        else if (!strcmp(argv[i], "-q")) quietMs = atol(argv[++i]);
        else if (!strcmp(argv[i], "-t")) timeoutMs = atol(argv[++i]);
        else if (!strcmp(argv[i], "-k")) key = argv[++i];
        else break;
    }
    int ctrl = key && !strncmp(key, "ctrl+", 5);
    const char* letter = key ? key + (ctrl ? 5 : 0) : NULL;
    if (i >= argc || !letter || strlen(letter) != 1 || letter[0] < 'a' || letter[0] > 'z') {
        fprintf(stderr, "usage: %s [-i IDLE_MS] [-q QUIET_MS] [-t TIMEOUT_MS] -k [ctrl+]LETTER -- PROGRAM [ARGS...]\n",
                argv[0]);
        return 1;
    }

    xcb_connection_t* c = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(c)) {
        fprintf(stderr, "window_open: cannot connect to the display\n");
        return 2;
    }
    fcntl(xcb_get_file_descriptor(c), F_SETFD, FD_CLOEXEC);
    const xcb_query_extension_reply_t* damageExt = xcb_get_extension_data(c, &xcb_damage_id);
    const xcb_query_extension_reply_t* testExt = xcb_get_extension_data(c, &xcb_test_id);
    if (!damageExt || !damageExt->present || !testExt || !testExt->present) {
        fprintf(stderr, "window_open: the display has no DAMAGE or XTEST extension\n");
        return 2;
    }
    free(xcb_damage_query_version_reply(c, xcb_damage_query_version(c, 1, 1), NULL));
    xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    /* Raw rectangles: an event for every drawing, so the time of the last one is known. */
    xcb_damage_damage_t damage = xcb_generate_id(c);
    xcb_damage_create(c, damage, root, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    const uint8_t damageNotify = damageExt->first_event + XCB_DAMAGE_NOTIFY;
    xcb_keycode_t ctrlCode = Keycode(c, 0xffe3 /* Control_L */), letterCode = Keycode(c, (xcb_keysym_t)letter[0]);
    if (!letterCode || (ctrl && !ctrlCode)) {
        fprintf(stderr, "window_open: the keyboard has no key for %s\n", key);
        return 2;
    }
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), NULL));

    pid_t pid = fork();
    if (pid < 0) return 1;
    if (pid == 0) {
        dup2(2, 1);
        execvp(argv[i], argv + i);
        fprintf(stderr, "window_open: cannot start %s: %s\n", argv[i], strerror(errno));
        _exit(127);
    }

    /* The phases: waiting for the window, then for a still screen, then timing the key. */
    struct pollfd pfd = {xcb_get_file_descriptor(c), POLLIN, 0};
    const double t0 = NowMs();
    double mapped = -1, lastDamage = t0, pressed = -1, firstAfter = -1, lastAfter = -1;
    double cpu0 = 0, wait0 = 0, ctrlDown = -1;
    int damages = 0;
    for (;;) {
        xcb_generic_event_t* ev;
        while ((ev = xcb_poll_for_event(c))) {
            const uint8_t type = ev->response_type & 0x7f;
            const double t = NowMs();
            if (type == XCB_MAP_NOTIFY && mapped < 0) mapped = t;
            if (type == damageNotify) {
                lastDamage = t;
                if (pressed >= 0) {
                    if (firstAfter < 0) firstAfter = t;
                    lastAfter = t;
                    ++damages;
                }
            }
            free(ev);
        }
        if (xcb_connection_has_error(c)) {
            EndChild(pid);
            return 2;
        }
        if (waitpid(pid, NULL, WNOHANG) == pid) {
            fprintf(stderr, "window_open: %s ended\n", argv[i]);
            return 3;
        }
        const double now = NowMs();
        if (now - t0 > timeoutMs) {
            fprintf(stderr, "window_open: timed out (%s)\n", mapped < 0 ? "no window" : "no still screen");
            EndChild(pid);
            return 4;
        }
        if (ctrl && ctrlDown < 0 && mapped >= 0 && now - lastDamage >= idleMs && now - mapped >= idleMs) {
            Fake(c, XCB_KEY_PRESS, ctrlCode);
            xcb_flush(c);
            ctrlDown = now;
        }
        if (mapped >= 0 && pressed < 0 && now - lastDamage >= idleMs && now - mapped >= idleMs &&
            (!ctrl || (ctrlDown >= 0 && now - ctrlDown >= kHoldMs))) {
            SchedMs(pid, &cpu0, &wait0);
            pressed = NowMs();
            Fake(c, XCB_KEY_PRESS, letterCode);
            Fake(c, XCB_KEY_RELEASE, letterCode);
            if (ctrl) Fake(c, XCB_KEY_RELEASE, ctrlCode);
            xcb_flush(c);
        }
        if (pressed >= 0 && firstAfter >= 0 && now - lastAfter >= quietMs) break;
        if (pressed >= 0 && firstAfter < 0 && now - pressed >= 2000) break; /* the key drew nothing */
        poll(&pfd, 1, 1);
    }
    double cpu1, wait1;
    SchedMs(pid, &cpu1, &wait1);
    EndChild(pid);
    xcb_disconnect(c);
    /* The processor time runs to the end of the quiet span: whatever the program did after its last repaint
     * (a timer, say) is counted too, so this is an upper bound. */
    if (firstAfter < 0) firstAfter = lastAfter = pressed;
    printf("last_ms=%.2f first_ms=%.2f cpu_ms=%.2f wait_ms=%.2f damages=%d\n", lastAfter - pressed,
           firstAfter - pressed, cpu1 - cpu0, wait1 - wait0, damages);
    return 0;
}
