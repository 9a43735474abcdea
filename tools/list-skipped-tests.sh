#!/bin/sh
# Lists every test of the last CTest run that skipped, one line each with the
# reason its GoogleTest skip gave, from CTest's log of that run (in the build
# folder: Testing/Temporary/LastTest.log). CTest's own summary says only
# "(Skipped)".
set -eu
log=${1:-Testing/Temporary/LastTest.log}
[ -f "$log" ] || exit 0
awk '
  # "N/M Testing: NAME" opens the log of one test.
  /^[0-9]+\/[0-9]+ Testing: / {
    name = $0
    sub(/^[0-9]+\/[0-9]+ Testing: /, "", name)
    reason = ""
    reading = 0
    next
  }
  # GoogleTest writes "FILE:LINE: Skipped", then the message, then the
  # "[  SKIPPED ] NAME (T ms)" line.
  /: Skipped$/ { reading = 1; next }
  /^\[  SKIPPED \] .* \([0-9]+ ms\)$/ {
    if (reading) {
      skipped[++count] = name ": " (reason == "" ? "(no reason given)" : reason)
    }
    reading = 0
    next
  }
  reading {
    reason = reason == "" ? $0 : reason " " $0
  }
  END {
    if (count == 0) exit
    print ""
    print "Skipped, with the reason each gave:"
    for (i = 1; i <= count; ++i) print "  " skipped[i]
  }
' "$log"
