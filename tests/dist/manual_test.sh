# The manual page renders without a warning through groff and man, and its
# name line is one that whatis and apropos can read.
set -eu
. "$(dirname "$0")/common.sh"
requires groff man lexgrog

page=$build/tle2amsat.1
[ -f "$page" ] || fail "no $page"
if grep -q '@[A-Z_]*@' "$page"; then fail "$page holds a variable CMake did not fill in"; fi
groff -man -Tutf8 -ww -z "$page" 2>"$scratch/groff" || fail "groff failed"
if [ -s "$scratch/groff" ]; then
  cat "$scratch/groff" >&2
  fail "groff warned"
fi
for width in 80 60; do
  MANWIDTH=$width man --warnings -l "$page" >"$scratch/text" 2>"$scratch/man" || fail "man -l failed"
  if [ -s "$scratch/man" ]; then
    cat "$scratch/man" >&2
    fail "man -l warned at width $width"
  fi
done
lexgrog "$page" | grep -q ': "tle2amsat - ' || fail "lexgrog reads no name line in $page"

# Every section a user looks for is there, EXIT STATUS right after OPTIONS.
for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" DIALOGUE KEYS ENVIRONMENT FILES \
  "USE FROM SCRIPTS" EXAMPLES DIAGNOSTICS "THE AMSAT BLOCK" BUGS COPYRIGHT "SEE ALSO"; do
  grep -q "^$section\$" "$scratch/text" || fail "no section $section"
done
[ "$(grep '^[A-Z]' "$scratch/text" | grep -A1 -x OPTIONS | sed -n 2p)" = "EXIT STATUS" ] ||
  fail "EXIT STATUS does not follow OPTIONS"

# Every error number of the program's table of texts has its entry in the
# list of error numbers.
sed -n '/^   Error numbers$/,/^[A-Z]/p' "$scratch/text" >"$scratch/errors"
codes=$(sed -n 's/^ *{\([0-9][0-9]*\), "[^"]*"},$/\1/p' "$source/src/base/failure.cpp")
[ -n "$codes" ] || fail "no error numbers read from src/base/failure.cpp"
for code in $codes; do
  grep -E -q "^       ([0-9]+, )*$code(,| |\$)" "$scratch/errors" || fail "no entry for error $code"
done

# Every key of KEYS has one entry.
twice=$(awk '/^\.SH KEYS/ { keys = 1; next } /^\.SH/ { keys = 0 }
  keys && previous ~ /^\.TP/ { print $2 } { previous = $0 }' "$page" | sort | uniq -d)
[ -z "$twice" ] || fail "KEYS lists more than once: $twice"

# The notions of the old PC systems are said in Linux terms where they
# appear: the drive letter, the device names, the glyphs of code page 437,
# the fallback report's module and address, "Redo from start".
MANWIDTH=2000 man -l "$page" 2>/dev/null >"$scratch/wide"
for phrase in "a name could begin with a drive letter" "LPT1: the first printer port" \
  "Code page 437 is the character set of the first PCs" \
  "The module is the program's name cut to eight letters" "the address is not a memory address" \
  "type the whole line again"; do
  grep -q -F "$phrase" "$scratch/wide" || fail "the manual does not say: $phrase"
done
