# A build made without the tests and benchmarks configures with none of their
# packages found, and builds no test or benchmark program.
set -eu
. "$(dirname "$0")/common.sh"

cmake -S "$source" -B "$scratch/b" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON \
  -DCMAKE_DISABLE_FIND_PACKAGE_PkgConfig=ON >"$scratch/log" 2>&1 ||
  { cat "$scratch/log" >&2; fail "the program alone does not configure without the tests' packages"; }
cmake --build "$scratch/b" --target help >"$scratch/targets"
grep -q -x '\.\.\. tle2amsat' "$scratch/targets" || fail "no target tle2amsat"
if grep -E '^\.\.\. .*_(tests|bench|fuzz)$' "$scratch/targets" >&2; then
  fail "the program alone builds test or benchmark programs"
fi
