#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each of them.
#   scripts/fuzz.sh short          about 30 seconds per target (CI)
#   scripts/fuzz.sh long SECONDS   SECONDS per target
# Findings (crash-*, leak-*, timeout-*) land in build-fuzz/findings/<target>.
set -euo pipefail
cd "$(dirname "$0")/.."

mode="${1:-short}"
case "$mode" in
  short) seconds=30 ;;
  long) seconds="${2:?usage: scripts/fuzz.sh long SECONDS}" ;;
  *) echo "usage: scripts/fuzz.sh short | long SECONDS" >&2; exit 2 ;;
esac

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DSEVENQ_FUZZ=ON -DSEVENQ_WERROR=OFF >/dev/null
targets=()
for src in fuzz/*_fuzz.cpp; do targets+=("$(basename "$src" .cpp)"); done
cmake --build build-fuzz -j"$(nproc)" --target "${targets[@]}"

status=0
for t in "${targets[@]}"; do
  corpus="build-fuzz/corpus/$t"
  findings="build-fuzz/findings/$t"
  mkdir -p "$corpus" "$findings"
  echo "fuzz: $t for ${seconds}s"
  seeds=(); [ -d "fuzz/seeds/$t" ] && seeds=("fuzz/seeds/$t")
  if ! ASAN_OPTIONS=detect_leaks=1 "build-fuzz/fuzz/$t" "$corpus" "${seeds[@]}" \
      -max_total_time="$seconds" -artifact_prefix="$findings/" -print_final_stats=0 \
      >"build-fuzz/$t.log" 2>&1; then
    echo "fuzz: $t found a fault; see build-fuzz/$t.log and $findings" >&2
    tail -n 30 "build-fuzz/$t.log" >&2
    status=1
  fi
done
exit "$status"
