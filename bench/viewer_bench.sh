#!/usr/bin/env bash
# The packaged viewer against less on one generated document of 16000 lines
# (about 1 MB), side by side in one run, both in a 25 x 80 pseudo-terminal:
# time to the first screen, time to walk every hit of a word with F3 (less:
# n), and bytes written to the terminal for one PgDn (less: space). Each
# figure is printed with its ratio to less.
#   bench/viewer_bench.sh [build folder] [first-screen launches, default 5]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/.." && pwd)"
build="${1:-$root/build}"
runs="${2:-5}"
less="$(command -v less)" || { echo "less is not installed" >&2; exit 2; }

# A new folder gets the optimised build; an existing one keeps its type.
if [ -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" >/dev/null
else
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" -j6 --target viewer_bench >/dev/null
"$build/bin/viewer_bench" "$less" "$runs"
