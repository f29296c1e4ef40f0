#!/bin/sh
# The program exports only what the modules it loads take from it:
#   module-symbols.sh list MODULE OUT      writes what the module takes as a dynamic list for the program's link
#   module-symbols.sh check PROGRAM MODULE fails when the program does not export one of them
# A module's undefined symbols without a version are the program's (the system libraries' carry one, such as
# @Qt_6 or @GLIBC_2.34); one missing would only show when the module is loaded.
set -eu
export LC_ALL=C
takes() { nm -D --undefined-only "$1" | awk '$1 == "U" && $2 !~ /@/ {print $2}' | sort -u; }
case "$1" in
  list)
    { echo "{"; takes "$2" | sed 's/.*/  "&";/'; echo "};"; } >"$3" ;;
  check)
    exported=$(mktemp)
    trap 'rm -f "$exported"' EXIT
    nm -D --defined-only "$2" | awk '{print $3}' | sort -u >"$exported"
    missing=$(takes "$3" | comm -23 - "$exported")
    if [ -n "$missing" ]; then
      echo "$3 takes what $2 does not export:" >&2
      echo "$missing" | c++filt | sed 's/^/  /' >&2
      exit 1
    fi ;;
esac
