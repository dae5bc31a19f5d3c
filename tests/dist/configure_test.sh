# What the configuration gives on machines that lack packages: the program
# alone needs none of the tests' packages and builds no test or benchmark
# program; with the tests on but no libvterm, the terminal tests are a test
# that fails, not a silent gap.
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
(cd "$scratch/b" && ctest) >"$scratch/ctest" 2>&1 && fail "ctest passes in a build without the tests"
grep -q "tests_not_configured" "$scratch/ctest" || fail "ctest does not say the tests are not configured"

cmake -S "$source" -B "$scratch/t" -DTLE2AMSAT_TESTS=ON \
  -DCMAKE_DISABLE_FIND_PACKAGE_PkgConfig=ON >"$scratch/log" 2>&1 ||
  { cat "$scratch/log" >&2; fail "the tests do not configure without libvterm"; }
(cd "$scratch/t" && ctest -R '^terminal_tests_not_built$') >"$scratch/ctest" 2>&1 &&
  fail "without libvterm no failing test stands for the terminal tests"
grep -q "1 tests failed out of 1" "$scratch/ctest" ||
  { cat "$scratch/ctest" >&2; fail "without libvterm the terminal tests are not reported"; }
