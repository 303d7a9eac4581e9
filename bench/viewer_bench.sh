#!/usr/bin/env bash
# The viewer against less on one generated document of 16000 lines (about
# 1 MB), side by side in one run, both in a 25 x 80 pseudo-terminal:
#   - time to the first screen,
#   - time to walk every hit of a word with F3 (less: n) until the search
#     reports that there is none further,
#   - bytes written to the terminal for one PgDn.
# Each figure is printed with its ratio to less.
#   bench/viewer_bench.sh [build folder]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../build}"
viewer="$build/bin/tavi"
textcomp="$build/bin/textcomp"
for f in "$viewer" "$textcomp"; do
  [ -x "$f" ] || { echo "no $f: build the tavi and textcomp targets first" >&2; exit 2; }
done
command -v less >/dev/null || { echo "less is not installed" >&2; exit 2; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

python3 - "$work/DOC.TXT" <<'PY'
import sys
# 16000 lines of 64 text bytes and CR LF; the word "needle" on every 50th line.
with open(sys.argv[1], "wb") as out:
    for i in range(1, 16001):
        words = "needle" if i % 50 == 0 else "hay"
        line = f"{i:05d} {words} " + "lorem ipsum dolor sit amet " * 3
        out.write(line[:64].encode() + b"\r\n")
PY
"$textcomp" --viewer "$viewer" --document "$work/DOC.TXT" --title "Bench document" \
  --program "C:\\UTIL\\" --date "01/01/26 00:00" --switches "/-MOUSE ." --output "$work/BENCHHLP" >/dev/null
tr -d '\r' < "$work/DOC.TXT" > "$work/doc.txt"

python3 - "$work" <<'PY'
import fcntl, os, pty, select, struct, sys, termios, time

work = sys.argv[1]
HITS = 16000 // 50

def spawn(argv):
    pid, fd = pty.fork()
    if pid == 0:
        os.chdir(work)
        env = dict(os.environ, TERM="xterm", LESS="", LESSHISTFILE="-")
        os.execvpe(argv[0], argv, env)
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    return pid, fd

def read_until(fd, marker, timeout=120.0):
    """Bytes read until marker shows up (or the time runs out)."""
    data = b""
    end = time.monotonic() + timeout
    while marker not in data and time.monotonic() < end:
        r, _, _ = select.select([fd], [], [], 0.05)
        if r:
            try:
                data += os.read(fd, 65536)
            except OSError:
                break
    return data

def drain(fd, quiet=0.5):
    """Bytes read until the output stays quiet for `quiet` seconds."""
    data = b""
    while True:
        r, _, _ = select.select([fd], [], [], quiet)
        if not r:
            return data
        try:
            chunk = os.read(fd, 65536)
        except OSError:
            return data
        if not chunk:
            return data
        data += chunk

def stop(pid, fd, keys):
    os.write(fd, keys)
    time.sleep(0.3)
    try:
        os.kill(pid, 9)
    except ProcessLookupError:
        pass
    os.waitpid(pid, 0)
    os.close(fd)

PGDN, F3 = b"\x1b[6~", b"\x1bOR"
programs = {
    "viewer": dict(argv=[os.path.join(work, "BENCHHLP")], first=b"Line     1:16000",
                   search=b"fneedle\r" + F3 * HITS, notfound=b"\x07",   # the bell of "not found"
                   pgdn=PGDN, quit=b"\x1b"),
    "less": dict(argv=["less", os.path.join(work, "doc.txt")], first=b"lorem",
                 search=b"/needle\r" + b"n" * HITS, notfound=b"Pattern not found",
                 pgdn=PGDN, quit=b"q"),
}
results = {}
for name, p in programs.items():
    pid, fd = spawn(p["argv"])
    t0 = time.monotonic()
    read_until(fd, p["first"])
    first = time.monotonic() - t0
    drain(fd)
    os.write(fd, p["pgdn"])
    pgdn_bytes = len(drain(fd))
    t0 = time.monotonic()
    os.write(fd, p["search"])
    read_until(fd, p["notfound"])
    walk = time.monotonic() - t0
    stop(pid, fd, p["quit"])
    results[name] = (first, walk, pgdn_bytes)

v, l = results["viewer"], results["less"]
def ratio(a, b):
    return f"{a / b:.2f}" if b else "n/a"
print(f"{'figure':<34}{'viewer':>12}{'less':>12}{'ratio':>8}")
print(f"{'time to the first screen (s)':<34}{v[0]:>12.3f}{l[0]:>12.3f}{ratio(v[0], l[0]):>8}")
print(f"{'walk of %d hits with F3 / n (s)' % HITS:<34}{v[1]:>12.3f}{l[1]:>12.3f}{ratio(v[1], l[1]):>8}")
print(f"{'bytes written for one PgDn':<34}{v[2]:>12d}{l[2]:>12d}{ratio(v[2], l[2]):>8}")
PY
