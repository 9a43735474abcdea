#!/usr/bin/env bash
# The export against the listing: rollcall-export of 10000 users as CSV,
# JSON Lines, SQLite, xlsx and html beside a `rollcall /F:` listing of the
# same board (bench/side_by_side.py: medians of runs taken in turn); the
# peak memory of an export of 1,000,000 records as CSV (in record order),
# xlsx and html; the same
# 1,000,000 records (100,000 names, each ten times) in name order beside
# 1,000,000 distinct names, as the sort past the listing's limit stays
# N log N however names repeat; and the web page of the 10000 users in
# headless Chromium, timed by the browser's own clocks
# (bench/browser_timing.py): the page ready, and a sort by each column.
# Goals: CSV and JSON Lines at most 1.0x the listing, SQLite and xlsx at
# most 3x, html at most 1.5x; each 1,000,000-record export under 64 MB;
# repeated names within 2x of distinct ones; the page ready and every sort
# under 300 ms. The script fails when one is missed.
#
#   bench/export.sh BUILD_DIR   (BUILD_DIR holds rollcall, rollcall-export
#                                and makeboard)
set -euo pipefail

if [ $# -ne 1 ]; then
  echo "usage: $0 BUILD_DIR" >&2
  exit 2
fi
build=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
if [ ! -x "$build/rollcall-export" ]; then
  echo "rollcall-export was not built: tools/install-packages.sh bench installs what it needs" >&2
  exit 1
fi
for tool in hyperfine /usr/bin/time /usr/bin/chromium; do
  command -v "$tool" >/dev/null || {
    echo "$tool is missing: tools/install-packages.sh bench installs it" >&2
    exit 1
  }
done

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$build/makeboard" "$scratch/board" --users 10000 >/dev/null
cd "$scratch/board"

python3 "$here/side_by_side.py" 41 "$scratch/times.json" \
  "listing=$build/rollcall /F:REPORT.LST" \
  "csv=$build/rollcall-export -o users.csv" \
  "jsonl=$build/rollcall-export -f jsonl -o users.jsonl" \
  "sqlite=$build/rollcall-export -f sqlite -o users.db" \
  "xlsx=$build/rollcall-export -f xlsx -o users.xlsx" \
  "html=$build/rollcall-export -f html -o users.html"
python3 "$here/browser_timing.py" users.html | tee "$scratch/browser.txt"

# 1,000,000 records: the 100,000 generated users ten times over.
mkdir -p "$scratch/big/users"
cp pxsysdat.sys "$scratch/big/"
"$build/makeboard" "$scratch/gen" --users 100000 >/dev/null
for _ in 1 2 3 4 5 6 7 8 9 10; do cat "$scratch/gen/users/PXUSERS.DAT"; done \
  >"$scratch/big/users/PXUSERS.DAT"
rm -rf "$scratch/gen"
# The same records with distinct names: each copy after the first has its
# names behind a letter of its own (generated names are at most 19 bytes).
mkdir -p "$scratch/distinct/users"
cp pxsysdat.sys "$scratch/distinct/"
python3 - "$scratch/big/users/PXUSERS.DAT" \
  "$scratch/distinct/users/PXUSERS.DAT" <<'PY'
import sys
data = bytearray(open(sys.argv[1], "rb").read())
records = len(data) // 315
copy = records // 10
for n in range(copy, records):
    at = n * 315
    length = data[at]
    assert length < 30
    data[at + 2:at + 2 + length] = data[at + 1:at + 1 + length]
    data[at + 1] = ord("A") + n // copy - 1
    data[at] = length + 1
open(sys.argv[2], "wb").write(data)
PY
hyperfine --style basic --warmup 1 --runs 5 \
  --export-json "$scratch/name_order.json" \
  -n repeated "$build/rollcall-export -b $scratch/big -o /dev/null" \
  -n distinct "$build/rollcall-export -b $scratch/distinct -o /dev/null" \
  </dev/null >/dev/null
rm -rf "$scratch/distinct"
peak() {
  local name=$1
  shift
  /usr/bin/time -v -o "$scratch/mem-$name.txt" "$build/rollcall-export" \
    -b "$scratch/big" "$@"
  sed -n 's/^[[:space:]]*Maximum resident set size (kbytes): //p' \
    "$scratch/mem-$name.txt"
}
peak_kb=$(peak csv --order record -o "$scratch/big.csv")
rows=$(($(wc -l <"$scratch/big.csv") - 1))
rm -f "$scratch/big.csv"
xlsx_kb=$(peak xlsx --order record -f xlsx -o "$scratch/big.xlsx")
rm -f "$scratch/big.xlsx"
# In name order, as the page is written by default: the sorted keys are
# the largest part.
html_kb=$(peak html -f html -o "$scratch/big.html")
html_rows=$(grep -c '^<tr data-o=' "$scratch/big.html")
rm -f "$scratch/big.html"

python3 - "$scratch/times.json" "$peak_kb" "$rows" "$xlsx_kb" "$html_kb" \
  "$html_rows" "$scratch/browser.txt" "$scratch/name_order.json" <<'PY'
import json, sys
results = {r["command"]: r["median"] for r in json.load(open(sys.argv[1]))["results"]}
peak_kb, rows = int(sys.argv[2]), int(sys.argv[3])
xlsx_kb, html_kb, html_rows = int(sys.argv[4]), int(sys.argv[5]), int(sys.argv[6])
browser = json.loads(open(sys.argv[7]).read().splitlines()[-1])
name_order = {r["command"]: r["mean"]
              for r in json.load(open(sys.argv[8]))["results"]}
listing = results["listing"]
missed = []
print(f"{'rollcall /F: listing, 10000 users':45} {listing * 1000:8.1f} ms")
for name, goal in (("csv", 1.0), ("jsonl", 1.0), ("sqlite", 3.0),
                   ("xlsx", 3.0), ("html", 1.5)):
    ratio = results[name] / listing
    print(f"{'rollcall-export ' + name + ', 10000 users':45} "
          f"{results[name] * 1000:8.1f} ms  {ratio:4.2f}x (goal: at most {goal}x)")
    if ratio > goal:
        missed.append(name)
print(f"{'rollcall-export --order record, ' + str(rows) + ' records':45} "
      f"{peak_kb / 1024:8.1f} MB peak (goal: under 64 MB)")
if peak_kb >= 64 * 1024 or rows != 1000000:
    missed.append("memory")
print(f"{'rollcall-export, 1000000 distinct names':45} "
      f"{name_order['distinct'] * 1000:8.1f} ms")
ratio = name_order["repeated"] / name_order["distinct"]
print(f"{'rollcall-export, 100000 names ten times over':45} "
      f"{name_order['repeated'] * 1000:8.1f} ms  {ratio:4.2f}x (goal: at most 2x)")
if ratio > 2.0:
    missed.append("name order")
for name, kb in (("xlsx", xlsx_kb), ("html", html_kb)):
    print(f"{'rollcall-export -f ' + name + ', 1000000 records':45} "
          f"{kb / 1024:8.1f} MB peak (goal: under 64 MB)")
    if kb >= 64 * 1024:
        missed.append(name + " memory")
if html_rows != 1000000:
    missed.append(f"html rows ({html_rows})")
slowest = max(browser["sorts"], key=browser["sorts"].get)
print(f"{'Chromium: the page of 10000 users ready':45} "
      f"{browser['ready']:8.1f} ms (goal: under 300 ms; loaded at "
      f"{browser['loaded']:.1f} ms)")
print(f"{'Chromium: the slowest sort, by ' + slowest:45} "
      f"{browser['sorts'][slowest]:8.1f} ms (goal: under 300 ms)")
if browser["rows"] != 10000 or browser["ready"] >= 300:
    missed.append("page ready")
if browser["sorts"][slowest] >= 300:
    missed.append("sort")
if missed:
    print("export goals missed:", ", ".join(missed), file=sys.stderr)
    sys.exit(1)
PY
