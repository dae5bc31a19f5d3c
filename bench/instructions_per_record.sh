#!/bin/sh
# User-mode instructions per converted record: callgrind counts the
# instructions of a run on 20,000 generated records (checksums on, "/CKS",
# with redirected standard streams) and of a run on an empty source, and the
# difference is divided by the number of records. Prints that one number.
#
#   bench/instructions_per_record.sh [build folder]   (default: build)
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
program=$build/tle2amsat
maker=$build/bench/t2a_make_source
records=20000
for tool in "$program" "$maker"; do
  [ -x "$tool" ] || { echo "no $tool (build first)" >&2; exit 1; }
done
command -v valgrind > /dev/null || { echo "valgrind is not installed" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$maker" "$records" > "$work/source.tle"
: > "$work/empty.tle"

# The instructions of one run of the program on `$1`.
instructions() {
  (cd "$work" && printf 'n' | valgrind --tool=callgrind --callgrind-out-file="$work/out" \
      "$program" "$1" /CKS > "$work/screen" 2> "$work/valgrind.log") || true  # 1: none converted
  sed -n 's/^summary: *\([0-9]*\).*/\1/p' "$work/out"
}

full=$(instructions source.tle)
grep -q 'All done' "$work/screen" || { echo "the run on $records records did not finish" >&2; exit 1; }
empty=$(instructions empty.tle)
echo $(( (full - empty) / records ))
