#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a bounded time, each from the
# corpus it has gathered so far plus fresh seeds from the board library.
#
#   fuzz/run_fuzzers.sh BUILD_DIR SECONDS
#
# A crash, a fuzz check that fails or a sanitizer report ends the script
# with status 1; the input is kept in BUILD_DIR/fuzz-artifacts/TARGET/ and
# can be replayed with BUILD_DIR/fuzz/fuzz_TARGET FILE.
set -euo pipefail

if [ $# -ne 2 ]; then
  echo "usage: $0 BUILD_DIR SECONDS" >&2
  exit 2
fi
build=$(realpath "$1")
seconds=$2

seeds=$build/fuzz-seeds
rm -rf "$seeds"
"$build/fuzz/fuzz_seeds" "$seeds"

# The longest input each target reads: a command line of a few words, one
# user record, and a board of at most 64 users (fuzz/board_input.h).
declare -A max_len=([command_line]=512 [user_record]=315 [board_run]=21018
  [export]=20160)

failed=0
targets=(command_line user_record board_run)
[ -x "$build/fuzz/fuzz_export" ] && targets+=(export)
for target in "${targets[@]}"; do
  corpus=$build/fuzz-corpus/$target
  artifacts=$build/fuzz-artifacts/$target
  log=$build/fuzz-$target.log
  mkdir -p "$corpus" "$artifacts"
  # The libFuzzer paths are absolute: the board run changes the current
  # directory while it runs.
  if "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 \
      -rss_limit_mb=4096 -max_len="${max_len[$target]}" \
      -artifact_prefix="$artifacts/" "$corpus" "$seeds/$target" \
      >"$log" 2>&1; then
    echo "fuzz_$target: $(grep -E '^#[0-9]+' "$log" | tail -n 1)"
  else
    echo "fuzz_$target FAILED; the log is $log:" >&2
    grep -v '^#' "$log" | tail -n 40 >&2
    failed=1
  fi
done
exit $failed
