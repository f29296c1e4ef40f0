#!/usr/bin/env bash
# The first opening of each window as the user sees it: in a fresh mimosa-ledger on 20 years of data under
# Xvfb, one key pressed through the X server, timed to the last repaint the X server made for it.
#
#   bench/window_open.sh [-r RUNS] [-p PROGRAM] [-b BASELINE] [KEY ...]
#
# Each measurement starts the program, waits until its window is mapped and the screen has been still for
# 1.5 s, presses the key (XTEST) and waits until nothing has been drawn for 300 ms (XDAMAGE on the root
# window): bench/window_open.c. The time is from the key to the last repaint, so it holds everything a user
# waits for: the key's way through the X server and Qt, the window's making, its paints and their transfer,
# and any repaint after the window got the focus. The main thread's processor time over the span is printed
# beside it. Keys default to every window with a short cut: ctrl+k ctrl+g ctrl+m ctrl+h ctrl+f ctrl+b
# ctrl+r ctrl+e. -b adds another build (e.g. before a change), measured in the same rounds. Prints medians of
# RUNS (default 9) against the budget of one frame (16 ms), which actions_bench checks in-process.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

runs=9
prog=""
baseline=""
keys=()
while [ $# -gt 0 ]; do
  case "$1" in
    -r) runs=$2; shift 2 ;;
    -p) prog=$(readlink -f "$2"); shift 2 ;;
    -b) baseline=$(readlink -f "$2"); shift 2 ;;
    -*) echo "usage: $0 [-r RUNS] [-p PROGRAM] [-b BASELINE] [KEY ...]" >&2; exit 1 ;;
    *) keys+=("$1"); shift ;;
  esac
done
[ ${#keys[@]} -gt 0 ] || keys=(ctrl+k ctrl+g ctrl+m ctrl+h ctrl+f ctrl+b ctrl+r ctrl+e)

if [ ! -e /usr/include/xcb/damage.h ] || [ ! -e /usr/include/xcb/xtest.h ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  pkgs="libxcb-damage0-dev libxcb-xtest0-dev"
  # shellcheck disable=SC2086
  $sudo apt-get install -y -qq --no-install-recommends $pkgs >/dev/null 2>&1 ||
    { $sudo apt-get update -qq >/dev/null && $sudo apt-get install -y -qq --no-install-recommends $pkgs >/dev/null; }
fi
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DMIMOSA_BUILD_BENCH=ON -DMIMOSA_BUILD_TESTS=OFF >/dev/null
cmake --build build-bench --target mimosa-ledger generate_ledger -j"$(nproc)" >/dev/null
[ -n "$prog" ] || prog=$root/build-bench/mimosa-ledger

# shellcheck source=bench/xvfb_env.sh
source bench/xvfb_env.sh
cc -O2 -o "$work/window_open" bench/window_open.c -lxcb -lxcb-damage -lxcb-xtest

user=QMW/mimosa_ledger2
mkdir -p "$work/years/$user"
cp assets/setting.dat "$work/years/$user/"
echo "data: $("$root/build-bench/bench/generate_ledger" "$work/years/$user" 20 "$(date +%Y)")"

names=("ours")
progs=("$prog")
if [ -n "$baseline" ]; then
  names+=("baseline")
  progs+=("$baseline")
fi

# One measurement: "last_ms cpu_ms", retried when Xvfb dropped the connection.
measure() {
  local out
  for _ in 1 2 3; do
    # shellcheck disable=SC2046
    if out=$($(runenv "$work/years") "$work/window_open" -k "$1" -- "$2" 2>>"$work/stderr.log"); then
      echo "$out" | sed -E 's/.*last_ms=([0-9.]+).*cpu_ms=([0-9.]+).*/\1 \2/'
      return 0
    fi
  done
  echo "window_open failed three times for $1 (see the messages below)" >&2
  cat "$work/stderr.log" >&2
  exit 1
}

for ((r = 0; r < runs; r++)); do
  for key in "${keys[@]}"; do
    for p in "${!progs[@]}"; do
      measure "$key" "${progs[$p]}" >>"$work/$p.$key"
    done
  done
  printf '.' >&2
done
echo >&2

median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
status=0
printf '%-10s' "key"
for n in "${names[@]}"; do printf '  %-26s' "$n: last repaint, cpu (ms)"; done
echo
for key in "${keys[@]}"; do
  printf '%-10s' "$key"
  for p in "${!progs[@]}"; do
    last=$(cut -d' ' -f1 "$work/$p.$key" | median)
    cpu=$(cut -d' ' -f2 "$work/$p.$key" | median)
    verdict=ok
    if awk -v v="$last" 'BEGIN { exit !(v > 16) }'; then verdict=OVER; [ "$p" = 0 ] && status=2; fi
    printf '  %7.2f %7.2f %-10s' "$last" "$cpu" "$verdict"
  done
  echo
done
echo "medians of $runs fresh starts each; budget: one frame (16 ms) from the key to the last repaint"
exit $status
