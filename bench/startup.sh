#!/usr/bin/env bash
# Start-up time and idle memory of mimosa-ledger beside HomeBank, under Xvfb.
#
#   bench/startup.sh [-r RUNS] [-p PROGRAM] [--no-peer] [--trace]
#
# Each run starts the program on a private Xvfb display and times process start to the main window mapped
# (the X server's MapNotify, caught by startup_mapwait.c), then reads its resident memory after 3 s idle.
# The two programs run alternately, A B A B, so that the machine's drift falls on both; one unmeasured warm-up
# run of each comes first. Prints the medians and the targets: mapped in <= 100 ms and <= 0.7 x HomeBank,
# idle resident memory <= 40 MiB. --trace also prints where mimosa-ledger's start-up spends its time.
# PROGRAM defaults to an optimised build in ./build-bench. HomeBank is installed with apt when missing (as a
# yardstick only).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

runs=9
prog=""
peer=1
trace=0
while [ $# -gt 0 ]; do
  case "$1" in
    -r) runs=$2; shift 2 ;;
    -p) prog=$(readlink -f "$2"); shift 2 ;;
    --no-peer) peer=0; shift ;;
    --trace) trace=1; shift ;;
    *) echo "usage: $0 [-r RUNS] [-p PROGRAM] [--no-peer] [--trace]" >&2; exit 1 ;;
  esac
done

if [ -z "$prog" ]; then
  cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DMIMOSA_BUILD_BENCH=ON -DMIMOSA_BUILD_TESTS=OFF >/dev/null
  cmake --build build-bench --target mimosa-ledger -j"$(nproc)" >/dev/null
  prog=$root/build-bench/mimosa-ledger
fi
if [ "$peer" = 1 ] && ! command -v homebank >/dev/null; then
  echo "Installing homebank for the comparison"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get install -y -qq --no-install-recommends homebank >/dev/null
fi

work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

cc -O2 -o "$work/mapwait" bench/startup_mapwait.c -lxcb

# A display number nobody uses.
disp=87
while [ -e "/tmp/.X11-unix/X$disp" ] || [ -e "/tmp/.X$disp-lock" ]; do disp=$((disp + 1)); done
Xvfb ":$disp" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$disp" ] && break; sleep 0.05; done

# A private user: mimosa-ledger's folder with the default category list, and empty settings for HomeBank.
mkdir -p "$work/home" "$work/data/QMW/mimosa_ledger2" "$work/run"
chmod 700 "$work/run"
cp assets/setting.dat "$work/data/QMW/mimosa_ledger2/"
runenv=(env -i PATH="$PATH" HOME="$work/home" DISPLAY=":$disp" XDG_DATA_HOME="$work/data"
        XDG_CONFIG_HOME="$work/home/.config" XDG_CACHE_HOME="$work/home/.cache" XDG_RUNTIME_DIR="$work/run"
        LANG="${LANG:-C.UTF-8}")

# One measured start; retries a start that lost its display connection (Xvfb drops one now and then).
measure() {
  local out rc
  for _ in 1 2 3; do
    rc=0
    out=$("${runenv[@]}" "$work/mapwait" -i 3000 -- "${cmd[@]}" 2>>"$work/stderr.log") || rc=$?
    if [ $rc -eq 0 ]; then echo "$out"; return 0; fi
    sleep 0.2
  done
  echo "could not measure ${cmd[*]} (see below)" >&2
  tail -5 "$work/stderr.log" >&2
  return 1
}
field() { sed -n "s/.*$1=\([0-9.]*\).*/\1/p"; }
median() { sort -n | awk '{a[NR]=$1} END {if (NR % 2) print a[(NR+1)/2]; else printf "%.1f\n", (a[NR/2]+a[NR/2+1])/2}'; }

ours=()
theirs=()
ours_rss=()
theirs_rss=()
cmd=("$prog"); measure >/dev/null
if [ "$peer" = 1 ]; then cmd=(homebank); measure >/dev/null; fi
for i in $(seq "$runs"); do
  cmd=("$prog"); r=$(measure)
  ours+=("$(field map_ms <<<"$r")"); ours_rss+=("$(field rss_kib <<<"$r")")
  if [ "$peer" = 1 ]; then
    cmd=(homebank); r=$(measure)
    theirs+=("$(field map_ms <<<"$r")"); theirs_rss+=("$(field rss_kib <<<"$r")")
  fi
  printf 'run %d: mimosa-ledger %s ms%s\n' "$i" "${ours[-1]}" \
    "$([ "$peer" = 1 ] && printf ', homebank %s ms' "${theirs[-1]}")"
done

ours_ms=$(printf '%s\n' "${ours[@]}" | median)
ours_mib=$(printf '%s\n' "${ours_rss[@]}" | median | awk '{printf "%.1f", $1 / 1024}')
echo
echo "mimosa-ledger: mapped in $ours_ms ms (median of $runs), resident $ours_mib MiB idle"
status=0
awk -v m="$ours_ms" 'BEGIN {exit !(m <= 100)}' || { echo "  MISSED: mapped in <= 100 ms"; status=1; }
awk -v r="$ours_mib" 'BEGIN {exit !(r <= 40)}' || { echo "  MISSED: resident <= 40 MiB"; status=1; }
if [ "$peer" = 1 ]; then
  theirs_ms=$(printf '%s\n' "${theirs[@]}" | median)
  theirs_mib=$(printf '%s\n' "${theirs_rss[@]}" | median | awk '{printf "%.1f", $1 / 1024}')
  ratio=$(awk -v a="$ours_ms" -v b="$theirs_ms" 'BEGIN {printf "%.2f", a / b}')
  echo "homebank:      mapped in $theirs_ms ms (median of $runs), resident $theirs_mib MiB idle"
  echo "ratio:         $ratio x HomeBank's start-up"
  awk -v r="$ratio" 'BEGIN {exit !(r <= 0.7)}' || { echo "  MISSED: <= 0.7 x HomeBank"; status=1; }
fi

if [ "$trace" = 1 ]; then
  # Where the time goes: the program's own phase marks, and the system calls that take longest.
  echo
  echo "phases of one start, ms after the process was started (MIMOSA_STARTUP_TRACE):"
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
