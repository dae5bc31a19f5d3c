# The Debian package: its name, its control fields, its files (the
# copyright and the changelog a native package has), the hardening of its
# program, and no error or warning of lintian's. DEBEMAIL names the
# maintainer, as Debian's tools take it.
set -eu
. "$(dirname "$0")/common.sh"
requires dpkg-deb dpkg-shlibdeps file cpack lintian readelf gzip cmake

arch=$(dpkg --print-architecture)
# package FOLDER [VARIABLE=VALUE...]: cpack in that environment writes the
# package into FOLDER.
package() {
  folder=$1
  shift
  mkdir -p "$folder"
  (cd "$build" && env -u DEBEMAIL -u DEBFULLNAME "$@" cpack --config CPackConfig.cmake -B "$folder" \
    >"$folder/cpack.log" 2>&1) || { cat "$folder/cpack.log" >&2; fail "cpack failed"; }
  [ -f "$folder/tle2amsat_${version}_$arch.deb" ] ||
    fail "no tle2amsat_${version}_$arch.deb in $(ls "$folder")"
}
# A build that is out of date is brought up to date first, without the
# test's DEBEMAIL, so that a configuration it runs does not keep that name.
(cd "$build" && env -u DEBEMAIL -u DEBFULLNAME cmake --build . >"$scratch/build.log" 2>&1) ||
  { cat "$scratch/build.log" >&2; fail "the build failed"; }
package "$scratch" DEBFULLNAME="Test Packager" DEBEMAIL="packager@example.org"
deb=$scratch/tle2amsat_${version}_$arch.deb

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = tle2amsat ] || fail "Package is $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version is $(field Version)"
[ "$(field Section)" = hamradio ] || fail "Section is $(field Section)"
[ "$(field Maintainer)" = "Test Packager <packager@example.org>" ] ||
  fail "Maintainer is '$(field Maintainer)', not DEBFULLNAME <DEBEMAIL>"
case $(field Depends) in
  *libc6*libstdc++6* | *libstdc++6*libc6*) ;;
  *) fail "Depends is '$(field Depends)', not what dpkg-shlibdeps finds" ;;
esac
# Expat, which reads the OMM sources in XML, is a library of the program.
field Depends | grep -q 'libexpat1 ' || fail "Depends is '$(field Depends)', without libexpat1"
field Description | head -n 1 | grep -q "two-line element sets" ||
  fail "Description is '$(field Description | head -n 1)'"

dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort >"$scratch/files"
printf '%s\n' ./usr/bin/tle2amsat ./usr/share/doc/tle2amsat/changelog.gz \
  ./usr/share/doc/tle2amsat/copyright ./usr/share/man/man1/tle2amsat.1.gz >"$scratch/expected"
diff "$scratch/expected" "$scratch/files" >&2 || fail "the package holds other files than expected"
if dpkg-deb --contents "$deb" | awk '{ print $1, $2 }' | grep -v '^[-d]rw[-x]r-[-x]r-[-x] root/root$' >&2; then
  fail "a file of the package is not root's, or its mode is not 755 or 644"
fi

x=$scratch/x
dpkg-deb --extract "$deb" "$x"
doc=$x/usr/share/doc/tle2amsat

# The copyright file in the machine-readable format: its fields, and the
# licence text of LICENSE, line for line.
copyright=$doc/copyright
for line in "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" \
  "Files: *" "Copyright: 2026 the tle2amsat developers" "License: Expat"; do
  grep -q -x -F "$line" "$copyright" || fail "the copyright file has no line '$line'"
done
sed -n '/^ Permission/,$p' "$copyright" | sed -e 's/^ //' -e 's/^\.$//' >"$scratch/licence"
sed -n '/^Permission/,$p' "$source/LICENSE" >"$scratch/expected-licence"
diff "$scratch/expected-licence" "$scratch/licence" >&2 ||
  fail "the licence text of the copyright file is not that of LICENSE"
grep -q -x "Copyright (c) 2026 the tle2amsat developers" "$source/LICENSE" ||
  fail "LICENSE does not name the tle2amsat developers"

# The changelog, compressed without a name or a time stamp (gzip -9n): its
# first entry is this version, its maintainer line the package's Maintainer.
changelog=$doc/changelog.gz
[ "$(od -An -tx1 -j3 -N5 "$changelog" | tr -d ' ')" = 0000000000 ] ||
  fail "changelog.gz holds a name or a time stamp"
gzip -dc "$changelog" >"$scratch/changelog" || fail "changelog.gz does not decompress"
head -n 1 "$scratch/changelog" | grep -q -x "tle2amsat ($version) unstable; urgency=medium" ||
  fail "the changelog begins with '$(head -n 1 "$scratch/changelog")'"
grep -q "^ -- Test Packager <packager@example.org>  [A-Z][a-z][a-z], [0-9][0-9] " "$scratch/changelog" ||
  fail "the changelog's maintainer line is not DEBFULLNAME <DEBEMAIL> with a date"

# The program: hardened as Debian builds (bind-now, relro, PIE, stack
# protector, fortified calls), no .comment section, and it converts.
# A sanitizer or debug build is not hardened: it says so and checks the rest.
program=$x/usr/bin/tle2amsat
if [ "${4:-1}" = 1 ]; then
  readelf -d "$program" | grep -q 'FLAGS.*BIND_NOW' || fail "the program is not bound at start (-z now)"
  readelf -l "$program" | grep -q GNU_RELRO || fail "the program has no read-only relocations (-z relro)"
  readelf -h "$program" | grep -q 'Type:.*DYN' || fail "the program is not position-independent"
  readelf -W --dyn-syms "$program" >"$scratch/symbols"
  grep -q __stack_chk_fail "$scratch/symbols" || fail "the program has no stack protector"
  grep -q '__[a-z]*_chk@' "$scratch/symbols" || fail "the program calls no fortified function"
else
  echo "package_test: this build is not hardened (sanitizers or not Release): hardening not checked"
fi
if readelf -S "$program" | grep -q '\.comment'; then fail "the program has a .comment section"; fi
converts "$program"

# lintian: no error and no warning.
lintian "$deb" >"$scratch/lintian" 2>"$scratch/lintian.err" || true
if grep -E '^[EW]: ' "$scratch/lintian" >&2; then fail "lintian reports the tags above"; fi
grep -v '^running with root privileges' "$scratch/lintian.err" >&2 && fail "lintian failed"

# Without DEBEMAIL the maintainer is the placeholder in the package and the
# changelog; DEBEMAIL as "Name <address>" gives both parts.
package "$scratch/placeholder"
[ "$(dpkg-deb --field "$scratch/placeholder/tle2amsat_${version}_$arch.deb" Maintainer)" = \
  "tle2amsat developers <tle2amsat@localhost>" ] || fail "without DEBEMAIL the Maintainer is not the placeholder"
package "$scratch/named" DEBEMAIL="Named Packager <named@example.org>"
[ "$(dpkg-deb --field "$scratch/named/tle2amsat_${version}_$arch.deb" Maintainer)" = \
  "Named Packager <named@example.org>" ] || fail "DEBEMAIL 'Name <address>' is not the Maintainer"

# DEBEMAIL set when the build is configured names the maintainer as well.
env -u DEBFULLNAME DEBEMAIL="configured@example.org" \
  cmake -S "$source" -B "$scratch/configured" -DCMAKE_BUILD_TYPE=Release >"$scratch/configure.log" 2>&1 ||
  { cat "$scratch/configure.log" >&2; fail "the configuration failed"; }
grep -q -F 'set(CPACK_DEBIAN_PACKAGE_MAINTAINER "tle2amsat developers <configured@example.org>")' \
  "$scratch/configured/CPackConfig.cmake" || fail "DEBEMAIL at configure time does not name the maintainer"
