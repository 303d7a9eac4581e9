#!/usr/bin/env bash
# Builds and runs every test: the ordinary build, then the same tests built
# with AddressSanitizer and UndefinedBehaviorSanitizer, then short fuzz runs.
# Ends with one line that counts every test run.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/deps.sh
jobs="$(nproc)"
log="$(mktemp)"
trap 'rm -f "$log"' EXIT

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSEVENQ_WERROR=ON >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs" | tee -a "$log"

cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DSEVENQ_SANITIZE=ON -DSEVENQ_WERROR=ON >/dev/null
cmake --build build-sanitize -j"$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-sanitize --output-on-failure -j"$jobs" | tee -a "$log"

if [ -f scripts/fuzz.sh ]; then
  bash scripts/fuzz.sh short
fi

# ctest's own summaries: "100% tests passed, 0 tests failed out of N", and
# the tests it lists as not run.
total=$(grep -Eo 'tests failed out of [0-9]+' "$log" | awk '{s += $5} END {print s + 0}')
failed=$(grep -Eo '[0-9]+ tests failed out of' "$log" | awk '{s += $1} END {print s + 0}')
skipped=$(grep -Ec '\(Skipped\)$' "$log" || true)
echo "tests: $((total - failed - skipped)) passed, $failed failed, $skipped skipped"
