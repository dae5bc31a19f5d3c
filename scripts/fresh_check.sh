#!/bin/sh
# Tries the README's two commands as a new user would: a minimal Debian 12
# root with only the compiler, CMake, make and git, a clone of this
# repository's HEAD in it, and there `printf 'yn' | make run` (the answers on
# redirected input), then `make test`. Needs root, mmdebstrap and the package
# mirror; takes minutes. The logs stay in build/fresh-check; FRESH_KEEP=1
# keeps the root as well. Not part of `make test`.
set -eu
repo=$(cd "$(dirname "$0")/.." && pwd)
logs=$repo/build/fresh-check
say() { echo "fresh-check: $*"; }

[ "$(id -u)" = 0 ] || { say "needs root (mmdebstrap, chroot and bind mounts)"; exit 1; }
command -v mmdebstrap >/dev/null || { say "needs mmdebstrap (apt-get install mmdebstrap)"; exit 1; }

rm -rf "$logs" && mkdir -p "$logs"
work=$(mktemp -d /var/tmp/t2a-fresh-XXXXXX)
root=$work/root
mounted=""
cleanup() {
  for point in $mounted; do umount "$root/$point" || umount -l "$root/$point" || true; done
  if grep -q " $root" /proc/mounts; then
    say "$root still has mounts; left in place"
  elif [ "${FRESH_KEEP:-0}" = 1 ]; then
    say "root kept in $root"
  else
    rm -rf --one-file-system "$work"
  fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

say "making a bookworm root in $root (log: $logs/mmdebstrap.log)"
mmdebstrap --variant=apt --include=g++,cmake,make,git,ca-certificates bookworm "$root" \
  >"$logs/mmdebstrap.log" 2>&1 || { say "mmdebstrap failed; see $logs/mmdebstrap.log"; exit 1; }

git clone -q "$repo" "$root/src/tle2amsat"
git -C "$root/src/tle2amsat" checkout -q --detach "$(git -C "$repo" rev-parse HEAD)"
cp /etc/resolv.conf "$root/etc/resolv.conf"
for point in proc sys dev dev/pts; do
  mount --bind "/$point" "$root/$point"
  mounted="$point $mounted"
done

# in_root COMMAND: runs a shell command in the clone, in the root, with a
# plain environment.
in_root() {
  chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 TERM=dumb \
    sh -c "cd /src/tle2amsat && $1"
}

status=0
if in_root "printf yn | make run JOBS=${JOBS:-$(nproc)}" >"$logs/make-run.log" 2>&1 &&
  cmp -s "$root/src/tle2amsat/build/run/AMSAT.KEP" "$repo/examples/amateur.cks.kep"; then
  say "make run: passed (AMSAT.KEP as examples/amateur.cks.kep)"
else
  say "make run: FAILED; see $logs/make-run.log"
  status=1
fi
if in_root "make test JOBS=${JOBS:-$(nproc)}" >"$logs/make-test.log" 2>&1; then
  say "make test: passed ($(grep -E 'tests passed' "$logs/make-test.log" | tail -n 1))"
else
  say "make test: FAILED; the end of $logs/make-test.log:"
  tail -n 15 "$logs/make-test.log"
  status=1
fi
exit $status
