# shellcheck shell=bash
# Sourced by the benchmarks that start the program on X (startup.sh, window_open.sh): a work folder removed at
# exit, a private Xvfb display, and runenv, the environment of one start.
#
# The display is kept from resetting when its last client leaves: a reset runs xkbcomp through a shell after
# every start, while the next one begins. The session bus address names a socket that does not exist: with
# none, libdbus forks to look for dbus-launch at every start, and Qt waits for it.

work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# A display number nobody uses.
disp=87
while [ -e "/tmp/.X11-unix/X$disp" ] || [ -e "/tmp/.X$disp-lock" ]; do disp=$((disp + 1)); done
Xvfb ":$disp" -screen 0 1280x1024x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$disp" ] && break; sleep 0.05; done

mkdir -p "$work/home" "$work/run"
chmod 700 "$work/run"
runenv() {  # the environment of one start: a fresh HOME, and the user folder given (paths without blanks)
  echo env -i PATH="$PATH" HOME="$work/home" DISPLAY=":$disp" XDG_DATA_HOME="$1" \
    XDG_CONFIG_HOME="$work/home/.config" XDG_CACHE_HOME="$work/home/.cache" XDG_RUNTIME_DIR="$work/run" \
    DBUS_SESSION_BUS_ADDRESS="unix:path=$work/run/no-bus" LANG="${LANG:-C.UTF-8}"
}
