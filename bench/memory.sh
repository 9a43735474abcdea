#!/usr/bin/env bash
# The peak memory of a run on a board of 10000 users, set against the
# program's own start-up footprint (`rollcall --version`): both as the
# maximum resident set size that /usr/bin/time -v reports. The goal is a run
# within 4 MB (4096 KB) of the start-up, the user file of 10000 records
# (3 MB) held whole for the report pass included; the script fails when it
# is missed.
#
#   bench/memory.sh BUILD_DIR     (BUILD_DIR holds rollcall and makeboard)
set -euo pipefail

if [ $# -ne 1 ]; then
  echo "usage: $0 BUILD_DIR" >&2
  exit 2
fi
build=$(realpath "$1")
goal_kb=4096
users=10000

# make bench and make memory install it first (tools/install-packages.sh).
if [ ! -x /usr/bin/time ]; then
  echo "/usr/bin/time is missing: tools/install-packages.sh bench installs it" >&2
  exit 1
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$build/makeboard" "$scratch/board" --users "$users" >/dev/null

# The maximum resident set size in KB of the command given.
peak_kb() {
  /usr/bin/time -v -o "$scratch/time.txt" "$@" >/dev/null
  sed -n 's/^[[:space:]]*Maximum resident set size (kbytes): //p' \
    "$scratch/time.txt"
}

startup=$(peak_kb "$build/rollcall" --version)
run=$(cd "$scratch/board" && peak_kb "$build/rollcall" /F:REPORT.LST)
extra=$((run - startup))

printf '%-40s %6d KB\n' "rollcall --version" "$startup"
printf '%-40s %6d KB\n' "rollcall /F:REPORT.LST, $users users" "$run"
printf '%-40s %6d KB (goal: at most %d KB)\n' "the run above start-up" \
  "$extra" "$goal_kb"
if [ "$extra" -gt "$goal_kb" ]; then
  echo "memory goal missed" >&2
  exit 1
fi
