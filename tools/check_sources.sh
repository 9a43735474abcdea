#!/usr/bin/env bash
# Checks the layering of src/: the folders in their order, each including
# only its own folder and those below it (so dos/ is included only from the
# layers above it); folders that share a rank stand side by side and
# include nothing of each other; operating-system headers only in
# src/platform/; no files that include each other in a loop; and every
# header included by some other file of src/.
set -euo pipefail
cd "$(dirname "$0")/.."

# From the top down; the folders of one entry share its rank. print/ and
# dos/ both stand on the plain bytes/ and on the host; bytes/ is plain C++
# that needs nothing, not even the host.
layers=(export run report sort userdata "dos print" "bytes platform")
rank() {
  local i folder
  for i in "${!layers[@]}"; do
    for folder in ${layers[$i]}; do
      [ "$folder" = "$1" ] && { echo "$i"; return; }
    done
  done
  echo -1
}

# Headers of the operating system rather than of C++: POSIX and Linux.
os_headers='^#include <(unistd|fcntl|dirent|termios|poll|signal|pthread|pty|utmp|spawn|dlfcn|pwd|grp|sched|time|libgen|sys/[^>]*|linux/[^>]*|asm/[^>]*|netinet/[^>]*|arpa/[^>]*)\.h>'

failures=0
fail() {
  echo "check-sources: $*" >&2
  failures=$((failures + 1))
}

while IFS= read -r file; do
  folder=${file#src/}
  folder=${folder%%/*}
  case $file in src/main.cc | src/export_main.cc) continue ;; esac
  own=$(rank "$folder")
  if [ "$own" -lt 0 ]; then
    fail "$file: $folder/ is not one of the folders ${layers[*]}"
    continue
  fi
  if [ "$folder" != platform ] && grep -Eq "$os_headers" "$file"; then
    fail "$file includes an operating-system header; only src/platform/ may"
  fi
  while IFS= read -r included; do
    target=${included%%/*}
    target_rank=$(rank "$target")
    [ "$target_rank" -lt 0 ] && continue
    if [ "$target_rank" -lt "$own" ]; then
      fail "$file ($folder/) includes $included from a layer above it"
    elif [ "$target_rank" -eq "$own" ] && [ "$target" != "$folder" ]; then
      fail "$file ($folder/) includes $included from a layer beside it"
    fi
  done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
done < <(find src -name '*.h' -o -name '*.cc' | sort)

while IFS= read -r header; do
  name=${header#src/}
  own_source=${header%.h}.cc
  users=$(grep -rlF "#include \"$name\"" src | grep -vxF "$own_source" || true)
  [ -n "$users" ] || fail "$header is included by nothing in src/ but its own source"
done < <(find src -name '*.h' | sort)

# Every include of src/ as an edge; tsort names the files of any loop.
loops=$(find src -name '*.h' -o -name '*.cc' | sort | while IFS= read -r file; do
  echo "${file#src/} ${file#src/}"
  sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file" | while IFS= read -r inc; do
    echo "${file#src/} $inc"
  done
done | tsort 2>&1 >/dev/null || true)
[ -z "$loops" ] || fail "files include each other in a loop: $(echo "$loops" | tr '\n' ' ')"

if [ "$failures" -gt 0 ]; then
  echo "check-sources: $failures problem(s)" >&2
  exit 1
fi
echo "check-sources: layers, system headers, include loops and header use are in order"
