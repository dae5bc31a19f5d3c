# Shared by the shell tests: arguments, a scratch folder removed at the end,
# and failing with one line.
build=$1
source=$2
version=$3
scratch=$(mktemp -d "${TMPDIR:-/tmp}/t2a-dist-XXXXXX")
trap 'rm -rf "$scratch"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# requires TOOL...: fails, naming the tool, when one is not installed.
requires() {
  for tool in "$@"; do
    command -v "$tool" >/dev/null 2>&1 ||
      fail "$tool is not installed (scripts/install_test_deps.sh installs it)"
  done
}

# converts BINARY: runs it on the bundled sample with checksums, its
# streams redirected, and compares AMSAT.KEP with the expected file.
converts() {
  run=$scratch/run
  rm -rf "$run" && mkdir -p "$run"
  cp "$source/examples/amateur.tle" "$run/"
  (cd "$run" && "$1" amateur.tle /CKS </dev/null >out) || fail "$1 ended with status $?"
  cmp -s "$run/AMSAT.KEP" "$source/examples/amateur.cks.kep" ||
    fail "$1 wrote an AMSAT.KEP other than examples/amateur.cks.kep"
}
