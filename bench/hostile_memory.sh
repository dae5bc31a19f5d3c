#!/bin/sh
# Peak memory (maximum resident set, from GNU time) of runs on hostile
# sources: 1 GiB of garbage lines (every record skipped), a 100 MB line of
# text (refused as too long an item), and a 100 MB run of zero bytes (all
# dropped) before one record. The goal is that memory stays flat: at most
# 4 MiB on each. Not a test: it prints the figures.
#
#   bench/hostile_memory.sh [path to tle2amsat]   (default: build/tle2amsat)
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
program=$(cd "$(dirname "${1:-$root/build/tle2amsat}")" && pwd)/$(basename "${1:-tle2amsat}")
[ -x "$program" ] || { echo "no program at $program (make first)" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "needs GNU time (Debian package time)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

record='SAT
1 12345U 98067A   98123.45678901  .00012345  00000-0  12345-4 0   995
2 12345  51.6416 247.4627 0006703 130.5360 325.0288 15.72125391563537'

base64 -w 77 /dev/urandom | head -c 1073741824 > garbage.tle
{ head -c 100000000 /dev/zero | tr '\0' 'x'; printf '\n%s\n' "$record"; } > long-line.tle
{ head -c 100000000 /dev/zero; printf '%s\n' "$record"; } > zeros.tle

measure() {
  rm -f AMSAT.KEP AMSAT.BAK
  start=$(date +%s.%N)
  /usr/bin/time -f '%M' -o rss.txt "$program" "$1" /NCS < /dev/null > screen.txt 2>/dev/null && status=0 || status=$?
  end=$(date +%s.%N)
  kib=$(tail -n 1 rss.txt)
  printf '%-14s %8.1f MiB  %6.1f s  exit %s  (%s)\n' "$1" "$(echo "$kib / 1024" | bc -l)" \
    "$(echo "$end - $start" | bc -l)" "$status" "$(tr -d '\r' < screen.txt | grep -a -o 'Error.*\|All done' | tail -n 1)"
}

echo "source         peak RSS   time    end"
measure garbage.tle
measure long-line.tle
measure zeros.tle
