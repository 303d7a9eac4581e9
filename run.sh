#!/usr/bin/env bash
# Builds everything and starts 7QGSHELL, with the build's program folder on
# PATH so that its help viewer is found.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
export PATH="$PWD/build/bin:$PATH"
if [ -x build/bin/7QGSHELL ]; then
  exec build/bin/7QGSHELL "$@"
fi
echo "Built everything; 7QGSHELL is not there yet."
