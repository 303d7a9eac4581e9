#!/usr/bin/env bash
# The packaged viewer against less (and most) on generated documents of
# 16000 lines (1 MB and 10 MB), side by side in one run, all in a 25 x 80
# pseudo-terminal: first screen, peak memory, an exact and a case-blind
# search to the last line, the walk of every hit with F3 (less, most: n),
# the bytes of one PgDn, and the viewer's first screen with a PATH folder of
# 10000 names sharing a stem. Each figure is printed with its ratio to less.
# most is installed with apt-get when it is missing and that can be done.
#   bench/viewer_bench.sh [build folder] [launches per figure, default 7]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/.." && pwd)"
build="${1:-$root/build}"
runs="${2:-7}"
less="$(command -v less)" || { echo "less is not installed" >&2; exit 2; }
if ! command -v most >/dev/null; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo -n"
  { DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq most ||
    { $sudo apt-get update -qq && DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq most; }; } >/dev/null 2>&1 ||
    echo "most is not installed and could not be; measuring without it" >&2
fi
most="$(command -v most || true)"

# A new folder gets the optimised build; an existing one keeps its type.
if [ -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" >/dev/null
else
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" -j6 --target viewer_bench >/dev/null
"$build/bin/viewer_bench" "$less" "$runs" "$most"
