#!/usr/bin/env bash
# Start-up time and idle memory of mimosa-ledger beside the floor that Qt sets and beside HomeBank, under Xvfb.
#
#   bench/startup.sh [-r RUNS] [-p PROGRAM] [-b BASELINE] [--no-peer] [--trace] [--count]
#   bench/startup.sh --order
#
# Each run starts a program on a private Xvfb display and times process start to its first window mapped
# (the X server's MapNotify, caught by startup_mapwait.c), then reads its resident memory after 2 s idle.
# The programs run alternately, one round at a time, so that the machine's drift falls on all of them; one
# unmeasured warm-up round comes first:
#   floor          bench/startup_floor.cpp: a bare Qt 6 800 x 600 frameless window with one line of Japanese
#                  text in the program's font, built with the program's flags
#   ours, empty    mimosa-ledger on a user folder holding only the default setting.dat
#   ours, 20 years mimosa-ledger on 20 years of generated data (bench/generate_ledger, the current month shown)
#   homebank, ...  HomeBank empty, and opening the same 20 years written as a HomeBank file
# Prints the medians and checks the budgets: ours with 20 years mapped in <= 1.2 x the floor and <= 0.2 x
# HomeBank opening the same data; idle resident memory <= 1.1 x the floor.
#
# Nothing but the program's own start is inside the timed span: the clock starts once the helper is running
# and connected, the window's owner is checked after the clock has stopped, and the helper sleeps in poll()
# on the X connection. Two things of a bare Xvfb that fall on every start are taken away: the server is kept
# from resetting when its last client leaves (a reset runs xkbcomp through a shell after every start, while
# the next one begins), and the session bus address names a socket that does not exist (with none, libdbus
# forks to look for dbus-launch at every start, and Qt waits for it). On a busy machine the programs also wait
# for a processor: the helper reports that wait (schedstat) and the main thread's processor time; when the
# floor's median wait is over a tenth of its time, the times say more about the machine than the programs and
# the start-up budgets are checked on processor time instead (printed as such).
#
# --trace also prints where mimosa-ledger's start-up spends its time. --count also counts the instructions each
# program runs until its window is mapped (valgrind's callgrind): a figure that stays the same on a busy
# machine, where times do not. -b adds another build of the program (e.g. before a change) on the 20 years, in
# the same rounds, for a before-and-after under the same load. PROGRAM defaults to an optimised build in
# ./build-bench. HomeBank is a different program, a peer measured as a yardstick: installed with apt when
# missing, skipped when it cannot be.
#
# --order measures nothing: it lists the program's own functions that run from its start until it is idle on
# the 20 years (callgrind) into src/app/startup-functions.txt, which the build lays out together (see
# CMakeLists.txt). Run it again when start-up changes much.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

runs=11
prog=""
baseline=""
peer=1
trace=0
count=0
order=0
while [ $# -gt 0 ]; do
  case "$1" in
    -r) runs=$2; shift 2 ;;
    -p) prog=$(readlink -f "$2"); shift 2 ;;
    -b) baseline=$(readlink -f "$2"); shift 2 ;;
    --no-peer) peer=0; shift ;;
    --trace) trace=1; shift ;;
    --count) count=1; shift ;;
    --order) order=1; peer=0; shift ;;
    *) echo "usage: $0 [-r RUNS] [-p PROGRAM] [-b BASELINE] [--no-peer] [--trace] [--count] | --order" >&2
       exit 1 ;;
  esac
done

cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DMIMOSA_BUILD_BENCH=ON -DMIMOSA_BUILD_TESTS=OFF >/dev/null
cmake --build build-bench --target mimosa-ledger startup_floor generate_ledger -j"$(nproc)" >/dev/null
[ -n "$prog" ] || prog=$root/build-bench/mimosa-ledger
floor=$root/build-bench/bench/startup_floor

if [ "$peer" = 1 ] && ! command -v homebank >/dev/null; then
  echo "Installing homebank for the comparison"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  if ! { $sudo apt-get install -y -qq --no-install-recommends homebank >/dev/null 2>&1 ||
         { $sudo apt-get update -qq >/dev/null 2>&1 &&
           $sudo apt-get install -y -qq --no-install-recommends homebank >/dev/null 2>&1; }; } ||
     ! command -v homebank >/dev/null; then
    echo "homebank could not be installed: the comparison with it is skipped"
    peer=0
  fi
fi

# shellcheck source=bench/xvfb_env.sh
source bench/xvfb_env.sh
cc -O2 -o "$work/mapwait" bench/startup_mapwait.c -lxcb

# Private users: mimosa-ledger's folder with the default category list (empty) or with 20 years of data ending
# this year, and empty settings for HomeBank.
user=QMW/mimosa_ledger2
mkdir -p "$work/empty/$user" "$work/years/$user"
cp assets/setting.dat "$work/empty/$user/"
echo "data: $("$root/build-bench/bench/generate_ledger" "$work/years/$user" 20 "$(date +%Y)" "$work/years.xhb")"

if [ "$order" = 1 ]; then
  # shellcheck disable=SC2046
  $(runenv "$work/years") "$work/mapwait" -i 15000 -t 300000 -- valgrind --tool=callgrind --demangle=no \
    --callgrind-out-file="$work/order.out" "$prog" >/dev/null 2>"$work/callgrind.log" || true
  list=src/app/startup-functions.txt
  {
    echo "# The program's own functions that run from its start until it is idle with 20 years of data, as"
    echo "# bench/startup.sh --order listed them; the build lays them out together (CMakeLists.txt)."
    # Every function callgrind saw run (named the first time it appears, as "fn=(n) name" or "cfn=(n) name"),
    # kept when it is one of the program's own by its symbol table: callgrind cannot name the object of code
    # in a section the program adds. A constructor or destructor may be named after its complete-object
    # symbol (C1, D1) while its code is in the section of the base-object one (C2, D2). Static constructors
    # and main already sit together in .text.startup.
    awk '/^c?fn=\([0-9]+\) / {
           sub(/^c?fn=\([0-9]+\) /, ""); sub(/\047[0-9]+$/, ""); print
           if (gsub(/C1E/, "C2E") + gsub(/C1I/, "C2I") + gsub(/D[01]E/, "D2E")) print
         }' "$work/order.out" | LC_ALL=C sort -u >"$work/ran.txt"
    nm --defined-only "$prog" | awk '$2 ~ /^[tTwW]$/ && $3 ~ /^_Z/ {print $3}' | LC_ALL=C sort -u >"$work/own.txt"
    LC_ALL=C comm -12 "$work/ran.txt" "$work/own.txt"
  } >"$list.new"
  [ "$(grep -c '^_Z' "$list.new")" -gt 50 ] || { echo "no functions found (see $work/callgrind.log)" >&2; exit 1; }
  mv "$list.new" "$list"
  echo "$list: $(grep -c '^_Z' "$list") functions"
  exit 0
fi

# What each start runs (user folder, then program and arguments; paths without blanks).
names=("floor" "ours, empty" "ours, 20 years")
users=("$work/empty" "$work/empty" "$work/years")
progs=("$floor" "$prog" "$prog")
if [ "$peer" = 1 ]; then
  names+=("homebank, empty" "homebank, 20 years")
  users+=("$work/empty" "$work/empty")
  progs+=("homebank" "homebank $work/years.xhb")
fi
if [ -n "$baseline" ]; then
  names+=("baseline, 20 years")
  users+=("$work/years")
  progs+=("$baseline")
fi

# One measured start of program i; retries a start that lost its display connection (Xvfb drops one now and
# then).
measure() {
  local out rc
  for _ in 1 2 3; do
    rc=0
    # shellcheck disable=SC2046,SC2086
    out=$($(runenv "${users[$1]}") "$work/mapwait" -i 2000 -- ${progs[$1]} 2>>"$work/stderr.log") || rc=$?
    if [ $rc -eq 0 ]; then echo "$out"; return 0; fi
    sleep 0.2
  done
  echo "could not measure ${progs[$1]} (see below)" >&2
  tail -5 "$work/stderr.log" >&2
  return 1
}
field() { sed -n "s/.*$1=\([0-9.]*\).*/\1/p"; }
median() { sort -n | awk '{a[NR]=$1} END {if (NR % 2) print a[(NR+1)/2]; else printf "%.1f\n", (a[NR/2]+a[NR/2+1])/2}'; }

declare -a ms waited cpu rss
for i in "${!progs[@]}"; do ms[$i]=""; waited[$i]=""; cpu[$i]=""; rss[$i]=""; done
for i in "${!progs[@]}"; do measure "$i" >/dev/null; done  # warm-up round
for r in $(seq "$runs"); do
  line="run $r:"
  for i in "${!progs[@]}"; do
    out=$(measure "$i")
    ms[$i]+="$(field map_ms <<<"$out") "
    waited[$i]+="$(field wait_ms <<<"$out") "
    cpu[$i]+="$(field cpu_ms <<<"$out") "
    rss[$i]+="$(field rss_kib <<<"$out") "
    line+=" ${names[$i]} $(field map_ms <<<"$out") ms;"
  done
  echo "$line"
done

echo
printf '%-20s %10s %14s %14s %12s   (medians of %d; load average %s)\n' "" "mapped ms" "waited for CPU" \
  "processor ms" "resident MiB" "$runs" "$(cut -d' ' -f1-3 /proc/loadavg)"
declare -a med_ms med_wait med_cpu med_kib med_mib
med() { tr ' ' '\n' <<<"$1" | grep . | median; }
for i in "${!progs[@]}"; do
  med_ms[$i]=$(med "${ms[$i]}")
  med_wait[$i]=$(med "${waited[$i]}")
  med_cpu[$i]=$(med "${cpu[$i]}")
  med_kib[$i]=$(med "${rss[$i]}")
  med_mib[$i]=$(awk -v k="${med_kib[$i]}" 'BEGIN {printf "%.1f", k / 1024}')
  printf '%-20s %10s %14s %14s %12s\n' "${names[$i]}" "${med_ms[$i]}" "${med_wait[$i]}" "${med_cpu[$i]}" \
    "${med_mib[$i]}"
done

status=0
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }
check() {  # label figure floor budget: the budget is checked on the exact quotient, not the printed one
  local verdict=ok
  awk -v a="$2" -v f="$3" -v b="$4" 'BEGIN {exit !(a <= f * b)}' || { verdict="MISSED"; status=1; }
  printf '%-50s %6s  (budget <= %s)  %s\n' "$1" "$(ratio "$2" "$3")" "$4" "$verdict"
}
# The start-up figure the budgets are checked on: time to the window mapped, or on a busy machine the main
# thread's processor time until then.
declare -a start
by="time to the window mapped"
if awk -v w="${med_wait[0]}" -v t="${med_ms[0]}" 'BEGIN {exit !(w > t / 10)}'; then
  by="processor time (busy machine: the floor waited ${med_wait[0]} of ${med_ms[0]} ms for a CPU)"
  for i in "${!progs[@]}"; do start[$i]=${med_cpu[$i]}; done
else
  for i in "${!progs[@]}"; do start[$i]=${med_ms[$i]}; done
fi
echo
echo "start-up by $by:"
printf '%-50s %6s\n' "ours empty / floor, start-up:" "$(ratio "${start[1]}" "${start[0]}")"
check "ours with 20 years / floor, start-up:" "${start[2]}" "${start[0]}" 1.2
check "ours empty / floor, idle memory:" "${med_kib[1]}" "${med_kib[0]}" 1.1
check "ours with 20 years / floor, idle memory:" "${med_kib[2]}" "${med_kib[0]}" 1.1
if [ "$peer" = 1 ]; then
  printf '%-50s %6s\n' "ours empty / homebank empty, start-up:" "$(ratio "${start[1]}" "${start[3]}")"
  check "ours / homebank, both on 20 years, start-up:" "${start[2]}" "${start[4]}" 0.2
fi
if [ -n "$baseline" ]; then
  b=$((${#progs[@]} - 1))
  printf '%-50s %6s\n' "baseline with 20 years / floor, start-up:" "$(ratio "${start[$b]}" "${start[0]}")"
  printf '%-50s %6s\n' "baseline with 20 years / floor, idle memory:" \
    "$(ratio "${med_mib[$b]}" "${med_mib[0]}")"
fi

if [ "$count" = 1 ]; then
  # Instructions from exec to the window mapped (the program is ended there), for each of the programs but
  # HomeBank.
  echo
  echo "instructions until the window is mapped (callgrind):"
  declare -a refs
  for i in "${!progs[@]}"; do
    case "${names[$i]}" in homebank*) continue ;; esac
    # shellcheck disable=SC2046,SC2086
    $(runenv "${users[$i]}") "$work/mapwait" -i 0 -t 120000 -- valgrind --tool=callgrind \
      --callgrind-out-file=/dev/null ${progs[$i]} >/dev/null 2>"$work/callgrind.log" || true
    refs[$i]=$(sed -n 's/.*I *refs: *\([0-9,]*\).*/\1/p' "$work/callgrind.log" | tail -1 | tr -d ,)
    printf '  %-20s %12s\n' "${names[$i]}" "${refs[$i]}"
  done
  [ -n "${refs[0]}" ] && [ -n "${refs[2]}" ] &&
    printf '  %-50s %6s\n' "ours with 20 years / floor, instructions:" "$(ratio "${refs[2]}" "${refs[0]}")"
fi

if [ "$trace" = 1 ]; then
  # Where the time goes: the program's own phase marks, and the files it reads.
  read -r -a runenv <<<"$(runenv "$work/years")"
  echo
  echo "phases of one start with 20 years, ms after the process was started (MIMOSA_STARTUP_TRACE):"
  r=$("${runenv[@]}" MIMOSA_STARTUP_TRACE=1 "$work/mapwait" -i 200 -- "$prog" 2>"$work/phases.log")
  t0=$(field start_ms <<<"$r")
  { grep '^startup ' "$work/phases.log" | awk -v t0="$t0" '{printf "  %7.1f  %s\n", $NF - t0, substr($0, 9, 22)}'
    printf '  %7.1f  window mapped\n' "$(field map_ms <<<"$r")"; } | sort -n
  if command -v strace >/dev/null; then
    # What start-up reads, in order: files opened, ms after the program's exec (libraries and fontconfig's
    # configuration files counted, not listed).
    echo "files read during one start (strace; ms after exec, slowed by tracing):"
    "${runenv[@]}" strace -f -ttt -e trace=openat,execve -o "$work/strace.log" \
      "$work/mapwait" -i 200 -- "$prog" >/dev/null 2>&1 || true
    awk -v prog="$prog" '
      /execve\(/ && index($0, prog) && !t0 { t0 = $2 }
      !t0 || !/openat\(/ || /ENOENT|\/proc\// { next }
      { match($0, /"[^"]*"/); f = substr($0, RSTART + 1, RLENGTH - 2) }
      f ~ /\.so(\.[0-9]+)*$|ld\.so\.cache/ { libs++; next }
      f ~ /^\/(etc|usr\/share)\/fonts?(config)?\/|fontconfig\/.*cache/ { fc++; next }
      { printf "  %7.1f  %s\n", ($2 - t0) * 1000, f }
      END { printf "  libraries and plugins opened: %d, fontconfig files: %d\n", libs, fc }' "$work/strace.log"
  fi
fi
exit $status
