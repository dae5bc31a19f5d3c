# README.md is the user's guide and HACKING.md the developer's: the
# sections a user looks for are in the README, which links HACKING.md and
# CODE-MAP.md and says nothing of how the program is built or measured;
# building, testing, benchmarks, instruction counts, the layers and fuzzing
# are in HACKING.md.
set -eu
. "$(dirname "$0")/common.sh"

readme=$source/README.md
hacking=$source/HACKING.md
[ -f "$readme" ] || fail "no README.md"
[ -f "$hacking" ] || fail "no HACKING.md"
for section in "## Install" "## Using it by hand" "### The command line" "### Keys" \
  "## From scripts and cron" "## The input" "## The output files" \
  "## Troubleshooting by message" "## Licence"; do
  grep -q -x "$section" "$readme" || fail "README.md has no section '$section'"
done
for command in "make run" "make test"; do
  grep -q "^    $command " "$readme" || fail "README.md does not show '$command'"
done
for link in "(HACKING.md)" "(CODE-MAP.md)"; do
  grep -q -F "$link" "$readme" || fail "README.md does not link $link"
done
for word in bench/ t2a_fuzz libFuzzer callgrind "instructions per record" "static library" ctest; do
  if grep -q -i -F "$word" "$readme"; then fail "README.md speaks of '$word'"; fi
done
for section in "## Building and testing" "## Packaging" "## How it is built" \
  "### Speed and memory" "### The same bytes on ARM"; do
  grep -q -x "$section" "$hacking" || fail "HACKING.md has no section '$section'"
done
for word in "instructions per record" "Fuzz targets" "Seven layers" "make cross-test"; do
  grep -q -F "$word" "$hacking" || fail "HACKING.md does not speak of '$word'"
done
