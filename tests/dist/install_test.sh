# cmake --install and make install put the program and its manual page under
# the prefix, and the installed program converts the sample.
set -eu
. "$(dirname "$0")/common.sh"

cmake --install "$build" --prefix "$scratch/p" >/dev/null || fail "cmake --install failed"
for file in bin/tle2amsat share/man/man1/tle2amsat.1 share/doc/tle2amsat/copyright; do
  [ -f "$scratch/p/$file" ] || fail "cmake --install did not install $file"
done
[ -x "$scratch/p/bin/tle2amsat" ] || fail "the installed program is not executable"
grep -q "^\.TH TLE2AMSAT 1 .*\"tle2amsat $version\"" "$scratch/p/share/man/man1/tle2amsat.1" ||
  fail "the installed manual page does not carry version $version"
converts "$scratch/p/bin/tle2amsat"

# Not the make that may be running the tests: its job server is not ours.
unset MAKEFLAGS MFLAGS MAKELEVEL
make -s -C "$source" install BUILD_DIR="$build" PREFIX="$scratch/m" >/dev/null ||
  fail "make install failed"
[ -x "$scratch/m/bin/tle2amsat" ] && [ -f "$scratch/m/share/man/man1/tle2amsat.1" ] ||
  fail "make install PREFIX=... did not install the program and its manual page"
