#!/usr/bin/env bash
# Processor time of a program that waits for a key in a terminal: the demo
# program in a pseudo-terminal (script(1)), measured from /proc over a few
# seconds once it has started. It must stay under 1% of one core.
#   bench/idle.sh [build folder] [seconds]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../build}"
seconds="${2:-5}"
demo="$build/bin/platform_demo"
[ -x "$demo" ] || { echo "no $demo: build the platform_demo target first" >&2; exit 2; }

work="$(mktemp -d)"
pidfile="$work/pid"
cleanup() {
  if [ -s "$pidfile" ]; then kill "$(cat "$pidfile")" 2>/dev/null || true; fi
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The input side stays open and silent for the whole measurement.
sleep $((seconds + 5)) | TERM=xterm script -qfc "sh -c 'echo \$\$ > $pidfile; exec $demo idle'" /dev/null >/dev/null &

for _ in $(seq 100); do [ -s "$pidfile" ] && break; sleep 0.05; done
pid="$(cat "$pidfile")"
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }

sleep 1   # let it start and draw
t0="$(ticks)"
sleep "$seconds"
t1="$(ticks)"
hz="$(getconf CLK_TCK)"
percent="$(awk -v d="$((t1 - t0))" -v hz="$hz" -v s="$seconds" 'BEGIN { printf "%.2f", 100 * d / hz / s }')"
echo "idle program waiting for a key: ${percent}% of one core over ${seconds} s"
awk -v p="$percent" 'BEGIN { exit !(p < 1) }'
