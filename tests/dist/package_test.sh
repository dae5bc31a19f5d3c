# The Debian package: its name, its control fields and its file list.
set -eu
. "$(dirname "$0")/common.sh"
requires dpkg-deb dpkg-shlibdeps file cpack

(cd "$build" && cpack --config CPackConfig.cmake -B "$scratch" >"$scratch/cpack.log" 2>&1) ||
  { cat "$scratch/cpack.log" >&2; fail "cpack failed"; }
deb=$scratch/tle2amsat_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "no $(basename "$deb") in $(ls "$scratch")"

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = tle2amsat ] || fail "Package is $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version is $(field Version)"
[ "$(field Section)" = hamradio ] || fail "Section is $(field Section)"
case $(field Depends) in
  *libc6*libstdc++6* | *libstdc++6*libc6*) ;;
  *) fail "Depends is '$(field Depends)', not what dpkg-shlibdeps finds" ;;
esac
field Description | head -n 1 | grep -q "two-line element sets" ||
  fail "Description is '$(field Description | head -n 1)'"

dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort >"$scratch/files"
printf '%s\n' ./usr/bin/tle2amsat ./usr/share/doc/tle2amsat/copyright \
  ./usr/share/man/man1/tle2amsat.1.gz >"$scratch/expected"
diff "$scratch/expected" "$scratch/files" >&2 || fail "the package holds other files than expected"
if dpkg-deb --contents "$deb" | awk '{ print $1, $2 }' | grep -v '^[-d]rw[-x]r-[-x]r-[-x] root/root$' >&2; then
  fail "a file of the package is not root's, or its mode is not 755 or 644"
fi

dpkg-deb --extract "$deb" "$scratch/x"
converts "$scratch/x/usr/bin/tle2amsat"
