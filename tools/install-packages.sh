#!/usr/bin/env bash
# The Debian packages that the tests and CI need, in one list, and their
# installation: `tools/install-packages.sh GROUP...` installs with apt-get
# whatever the groups hold that the machine lacks, as root or through sudo
# that asks no password. It installs without Recommends (these would bring
# network daemons such as avahi-daemon and cups-browsed onto a server), and
# names every package before it installs it: those of the list and all
# that apt-get brings with them. Anyone else is stopped at once with the
# one apt-get line to run. With ROLLCALL_NO_INSTALL=1 nothing is installed:
# what is missing is named, and the caller goes on without it.
#
# Groups: build (the program itself: make run), tests (make test), package
# (make package), bench (make bench), ci (the stage tools of .ci/run),
# viewers (the spreadsheet and the browser that the tests of CTest label
# `viewers` read the export with: large, so make test skips those tests
# where they are missing, and .ci/run installs them; make bench installs
# only the browser, in its own group),
# fuzz-runtime (clang's sanitizer and libFuzzer runtimes, which .ci/run
# asks for only when clang cannot link a fuzz target without them).
#
# ROLLCALL_PACKAGES_ABSENT="PACKAGE..." counts those packages as missing
# whatever is installed; it exists to try the paths above on a machine that
# has everything.
set -euo pipefail

# grep -q stops reading at the first match, and under pipefail the writer's
# SIGPIPE would then fail the pipe: this reads to the end.
finds() { grep "$@" >/dev/null; }

missing=()
# want PACKAGE [COMMAND | /PATH]: PACKAGE is needed unless the command or
# path is there already, or the package is installed.
want() {
  local package=$1 probe=${2:-}
  if [[ " ${ROLLCALL_PACKAGES_ABSENT:-} " == *" $package "* ]]; then
    missing+=("$package")
    return 0
  fi
  if [[ $probe == /* ]]; then
    [ -e "$probe" ] && return 0
  elif [ -n "$probe" ]; then
    command -v "$probe" >/dev/null 2>&1 && return 0
  fi
  dpkg-query -W -f='${db:Status-Abbrev}' "$package" 2>/dev/null |
    finds '^ii' && return 0
  missing+=("$package")
}

group_build() {
  want cmake cmake
  want g++ g++
  want make make
}

# rollcall-export builds against SQLite and libxlsxwriter, the latter
# found through pkg-config.
export_libraries() {
  want libsqlite3-dev /usr/include/sqlite3.h
  want libxlsxwriter-dev /usr/include/xlsxwriter.h
  want pkg-config pkg-config
}

group_tests() {
  want libgtest-dev /usr/include/gtest/gtest.h
  # The printing tests (CTest label `printing`) run a private CUPS
  # scheduler and read back what reaches the printer.
  want cups /usr/sbin/cupsd
  want cups-client lpadmin
  want cups-bsd lpr
  want cups-filters /usr/lib/cups/filter/texttopdf
  want poppler-utils pdftotext
  # The text filter renders in fontconfig's monospace font, which the
  # printing tests read back; these come only as recommendations of the
  # above.
  want fontconfig fc-match
  want fonts-noto-mono /usr/share/fonts/truetype/noto/NotoMono-Regular.ttf
  export_libraries
  # The export's outputs are read back with the real sqlite3, jq and
  # Python.
  want sqlite3 sqlite3
  want jq jq
  want python3 python3
  # The export onto a FAT image: made by mkfs.fat, mounted through FUSE.
  want dosfstools /usr/sbin/mkfs.fat
  want fuse3 fusermount3
  want fusefat fusefat
  # The folder-fault tests inject failing system calls with strace.
  want strace strace
}

group_package() {
  # dpkg-shlibdeps (which runs file) finds the package's Depends; without
  # it CPack would build a package that names none.
  want dpkg-dev dpkg-shlibdeps
  want file file
}

group_bench() {
  want libbenchmark-dev /usr/include/benchmark/benchmark.h
  # The export's timings, and the peak memory of a run.
  export_libraries
  want hyperfine hyperfine
  want time /usr/bin/time
  want python3 python3
  # The web page's timings are read from a real browser.
  want chromium chromium
}

group_ci() {
  # Fuzzing and lint: clang with libFuzzer, and clang-tidy.
  want clang clang++
  want clang-tidy run-clang-tidy
  # The house style.
  want clang-format clang-format
  # The package: lintian for its verdict, man for the man page's warnings,
  # readelf for the hardening.
  want lintian lintian
  want man-db man
  want binutils readelf
  # The printing tests once more as an unprivileged user of CI's own.
  want passwd useradd
  want util-linux setpriv
}

group_viewers() {
  # The workbook read back by openpyxl (Debian's own python3 sees it) and
  # LibreOffice Calc; the web page by headless Chromium, its printout by
  # pdftotext.
  want python3-openpyxl /usr/lib/python3/dist-packages/openpyxl
  want libreoffice-calc-nogui soffice
  want chromium chromium
  want poppler-utils pdftotext
}

group_fuzz_runtime() {
  # Debian keeps clang's runtimes in a package of their own.
  want libclang-rt-dev
}

[ $# -gt 0 ] || {
  echo "usage: $0 build|tests|package|bench|ci|viewers|fuzz-runtime..." >&2
  exit 2
}
for group in "$@"; do
  declare -F "group_${group//-/_}" >/dev/null || {
    echo "$0: no such group of packages: $group" >&2
    exit 2
  }
  "group_${group//-/_}"
done
[ ${#missing[@]} -gt 0 ] || exit 0

# Each package once, in the order of the list.
declare -A seen=()
packages=()
for package in "${missing[@]}"; do
  [ -n "${seen[$package]:-}" ] || packages+=("$package")
  seen[$package]=1
done
# A fresh machine has no package lists yet.
line="apt-get update && apt-get install --no-install-recommends ${packages[*]}"

if [ "${ROLLCALL_NO_INSTALL:-}" = 1 ]; then
  echo "Not installing (ROLLCALL_NO_INSTALL=1): ${packages[*]}." \
    "What needs them skips or fails, saying why; to install: $line"
  exit 0
fi

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1 || ! sudo -n true 2>/dev/null; then
    echo "This machine lacks Debian packages that are needed here:" \
      "${packages[*]}." >&2
    echo "Install them as root, then run this again (or set" \
      "ROLLCALL_NO_INSTALL=1 to go on without them):" >&2
    echo "  $line" >&2
    exit 1
  fi
  sudo=(sudo -n)
fi

install=(apt-get install -y --no-install-recommends -o DPkg::Lock::Timeout=600)
"${sudo[@]}" apt-get update
# What apt-get would install, named before anything is: those of the list,
# then what they depend on.
brought=()
while read -r word package _; do
  [ "$word" = Inst ] || continue
  [ -n "${seen[$package]:-}" ] || brought+=("$package")
done < <(apt-get -s "${install[@]:1}" "${packages[@]}" 2>/dev/null)
echo "Installing: ${packages[*]}"
if [ ${#brought[@]} -gt 0 ]; then
  echo "and with them (${#brought[@]} more, without Recommends): ${brought[*]}"
fi
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive "${install[@]}" "${packages[@]}"
