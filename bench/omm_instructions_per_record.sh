#!/bin/sh
# User-mode instructions per converted record of the same generated records
# as element lines and as OMM in CSV, JSON, XML and KVN (callgrind, checksums
# on, as bench/instructions_per_record.sh counts them: a run on the records
# less a run on an empty source, here divided by the records converted).
# Prints one line per form.
#
#   bench/omm_instructions_per_record.sh [build folder]   (default: build)
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
program=$build/tle2amsat
maker=$build/bench/t2a_make_source
records=${RECORDS:-20000}
for tool in "$program" "$maker"; do
  [ -x "$tool" ] || { echo "no $tool (build first)" >&2; exit 1; }
done
command -v valgrind > /dev/null || { echo "valgrind is not installed" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$maker" "$records" > "$work/source.tle"

# The records whose element lines have 69 characters, as OMM in `$1`.
to_omm() {
  LC_ALL=C awk -v form="$1" '
    function trim(s) { gsub(/^ +| +$/, "", s); return s }
    function epoch(l,   yy, year, day, d, us, m, leap, days) {
      yy = substr(l, 19, 2) + 0; year = yy < 57 ? 2000 + yy : 1900 + yy
      day = substr(l, 21, 3) + 0; d = substr(l, 25, 8) + 0
      leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0
      split("31 " (leap ? 29 : 28) " 31 30 31 30 31 31 30 31 30 31", days, " ")
      for (m = 1; m <= 12 && day > days[m]; m++) day -= days[m]
      us = d * 864  # 1E-8 day is 864 microseconds: the texts agree both ways
      return sprintf("%04d-%02d-%02dT%02d:%02d:%02d.%06d", year, m, day, int(us / 3600e6),
                     int(us / 60e6) % 60, int(us / 1e6) % 60, us % 1e6)
    }
    function field(key, value, text) {
      if (form == "csv") return (n++ ? "," : "") value
      if (form == "json") return (n++ ? "," : "") "\"" key "\":" (text ? "\"" value "\"" : value)
      if (form == "kvn") return key " = " value "\n"
      return "<" key ">" value "</" key ">"
    }
    BEGIN {
      keys = "OBJECT_NAME NORAD_CAT_ID EPOCH MEAN_MOTION_DOT ELEMENT_SET_NO INCLINATION " \
             "RA_OF_ASC_NODE ECCENTRICITY ARG_OF_PERICENTER MEAN_ANOMALY MEAN_MOTION REV_AT_EPOCH"
      gsub(/ /, ",", keys)
      if (form == "csv") print keys
      if (form == "json") print "["
      if (form == "xml") print "<?xml version=\"1.0\"?>\n<ndm>"
    }
    { sub(/\r$/, "") }
    NR % 3 == 1 { name = $0 }
    NR % 3 == 2 { l1 = $0 }
    NR % 3 == 0 && length(l1) == 69 && length($0) == 69 {
      n = 0
      decay = substr(l1, 34, 10); sub(/^ /, "", decay); sub(/\./, "0.", decay)
      line = field("OBJECT_NAME", trim(name), 1) field("NORAD_CAT_ID", substr(l1, 3, 5) + 0) \
             field("EPOCH", epoch(l1), 1) field("MEAN_MOTION_DOT", decay) \
             field("ELEMENT_SET_NO", trim(substr(l1, 65, 4)) + 0) \
             field("INCLINATION", trim(substr($0, 9, 8))) field("RA_OF_ASC_NODE", trim(substr($0, 18, 8))) \
             field("ECCENTRICITY", "0." substr($0, 27, 7)) \
             field("ARG_OF_PERICENTER", trim(substr($0, 35, 8))) \
             field("MEAN_ANOMALY", trim(substr($0, 44, 8))) field("MEAN_MOTION", trim(substr($0, 53, 11))) \
             field("REV_AT_EPOCH", trim(substr($0, 64, 5)) + 0)
      if (form == "csv") print line
      if (form == "json") print (count++ ? "," : "") "{" line "}"
      if (form == "xml") print "<omm><body><segment><data>" line "</data></segment></body></omm>"
      if (form == "kvn") printf "CCSDS_OMM_VERS = 3.0\n%s", line
    }
    END {
      if (form == "json") print "]"
      if (form == "xml") print "</ndm>"
    }' "$work/source.tle"
}

# The instructions of one run of the program on `$1`.
instructions() {
  (cd "$work" && printf 'n' | valgrind --tool=callgrind --callgrind-out-file="$work/out" \
      "$program" "$1" /CKS > "$work/screen" 2> "$work/valgrind.log") || true  # 1: none converted
  sed -n 's/^summary: *\([0-9]*\).*/\1/p' "$work/out"
}

: > "$work/empty.tle"
empty=$(instructions empty.tle)
for form in tle csv json xml kvn; do
  [ "$form" = tle ] || to_omm "$form" > "$work/source.$form"
  full=$(instructions "source.$form")
  grep -q 'All done' "$work/screen" || { echo "the $form run did not finish" >&2; exit 1; }
  converted=$(tr '\r' '\n' < "$work/screen" | grep -o '[0-9]* All done' | tr -dc '0-9')
  echo "$form $(( (full - empty) / converted )) per converted record ($converted converted)"
done
