#!/bin/sh
# The CPU time a conversion uses while it waits at the checksum question:
# the program runs on a pseudo-terminal (script from util-linux) with no key
# typed, and its user and system time over 5 seconds is read from /proc.
# The goal is under 2 % of one core. Not a test: it prints the figure.
#
#   bench/idle_cpu.sh [path to tle2amsat]   (default: build/tle2amsat)
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
program=$(cd "$(dirname "${1:-$root/build/tle2amsat}")" && pwd)/$(basename "${1:-tle2amsat}")
[ -x "$program" ] || { echo "no program at $program (make first)" >&2; exit 1; }
seconds=5

work=$(mktemp -d)
holder=
runner=
cleanup() {
  [ -n "$runner" ] && kill "$runner" 2>/dev/null || true
  [ -n "$holder" ] && kill "$holder" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
cp "$root/examples/amateur.tle" "$work/A.TLE"
cd "$work"

# A key source that stays open and never delivers a byte.
mkfifo keys
sleep 3600 > keys &
holder=$!
script -qfec "'$program' a.tle" /dev/null < keys > screen &
runner=$!

# The program itself is a descendant of script.
pid=
for _ in $(seq 100); do
  for candidate in $(ps -o pid= --ppid "$runner" 2>/dev/null) \
                   $(for child in $(ps -o pid= --ppid "$runner" 2>/dev/null); do
                       ps -o pid= --ppid "$child"; done); do
    if [ "$(cat /proc/"$candidate"/comm 2>/dev/null)" = "$(basename "$program" | cut -c1-15)" ]; then
      pid=$candidate
    fi
  done
  [ -n "$pid" ] && grep -q '(Y/N)' screen 2>/dev/null && break
  sleep 0.1
done
[ -n "$pid" ] || { echo "the program did not reach the checksum question" >&2; exit 1; }

# CPU time in nanoseconds: from schedstat when the kernel keeps it, else
# from the clock ticks of stat.
cpu_ns() {
  if [ -r /proc/"$pid"/schedstat ]; then
    awk '{ print $1 }' /proc/"$pid"/schedstat
  else
    awk -v hz="$(getconf CLK_TCK)" '{ printf "%.0f\n", ($14 + $15) * 1e9 / hz }' /proc/"$pid"/stat
  fi
}
before=$(cpu_ns)
sleep "$seconds"
after=$(cpu_ns)
kill -TERM "$pid"

awk -v ns="$((after - before))" -v s="$seconds" -v pid="$pid" 'BEGIN {
  printf "idle at the checksum question (pid %d): %.3f ms of CPU in %d s = %.3f %% of one core (goal < 2 %%)\n",
         pid, ns / 1e6, s, 100 * ns / (s * 1e9) }'
