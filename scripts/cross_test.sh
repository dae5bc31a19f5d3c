#!/usr/bin/env bash
# Cross builds for 64-bit and 32-bit ARM Linux, tested under emulation.
#
# For each target: a static Release build with Debian's cross compiler and
# GoogleTest built from Debian's sources, its unit and end-to-end tests run
# through qemu-user by CTest, then the target's program and the native one
# convert the bundled sample and a generated 10,000-record source, with
# checksums on and off, and their AMSAT.KEP, standard output and error and
# exit status must agree byte for byte. Missing packages are installed (as
# root, with apt-get).
#
#   scripts/cross_test.sh [target ...]   targets: aarch64-linux-gnu arm-linux-gnueabihf
#
# BUILD_DIR is the native build (build), JOBS the parallel jobs, GTEST_SOURCE
# the GoogleTest sources (/usr/src/googletest). Exits nonzero when a build,
# a test or a comparison fails.
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR=${BUILD_DIR:-build}
JOBS=${JOBS:-$(nproc 2>/dev/null || echo 2)}
GTEST_SOURCE=${GTEST_SOURCE:-/usr/src/googletest}
RECORDS=${RECORDS:-10000}
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(aarch64-linux-gnu arm-linux-gnueabihf)

emulator_of() {
  case "$1" in
    aarch64-linux-gnu) echo qemu-aarch64 ;;
    arm-linux-gnueabihf) echo qemu-arm ;;
    *) echo "unknown target: $1" >&2; exit 2 ;;
  esac
}

# The Debian architecture of a target, for its multiarch packages.
arch_of() {
  case "$1" in
    aarch64-linux-gnu) echo arm64 ;;
    arm-linux-gnueabihf) echo armhf ;;
  esac
}

need=()
architectures=()
# The native build's packages (scripts/install_build_deps.sh).
[ -e /usr/include/nlohmann/json.hpp ] || need+=(nlohmann-json3-dev)
[ -e /usr/include/expat.h ] || need+=(libexpat1-dev)
command -v cmake >/dev/null 2>&1 || need+=(cmake)
command -v make >/dev/null 2>&1 || need+=(make)
command -v g++ >/dev/null 2>&1 || need+=(g++)
for target in "${targets[@]}"; do
  command -v "$target-g++" >/dev/null 2>&1 || need+=("g++-$target")
  command -v "$(emulator_of "$target")" >/dev/null 2>&1 || need+=(qemu-user)
  # Expat of the target, linked statically (its header is the host's).
  arch=$(arch_of "$target")
  if [ ! -e "/usr/lib/$target/libexpat.a" ]; then
    need+=("libexpat1-dev:$arch")
    dpkg --print-foreign-architectures | grep -qx "$arch" || architectures+=("$arch")
  fi
done
[ -f "$GTEST_SOURCE/CMakeLists.txt" ] || need+=(googletest)
if [ ${#need[@]} -gt 0 ]; then
  echo "== installing: ${need[*]}"
  export DEBIAN_FRONTEND=noninteractive
  for arch in "${architectures[@]}"; do dpkg --add-architecture "$arch"; done
  apt-get update -qq
  apt-get install -y -qq "${need[@]}" >/dev/null
fi

echo "== native build ($BUILD_DIR)"
[ -f "$BUILD_DIR/CMakeCache.txt" ] || cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$BUILD_DIR" -j "$JOBS" --target tle2amsat >/dev/null
native="$PWD/$BUILD_DIR/tle2amsat"

work=$(mktemp -d "${TMPDIR:-/tmp}/t2a-cross-XXXXXX")
trap 'rm -rf "$work"' EXIT
LC_ALL=C awk -v records="$RECORDS" -f scripts/generate_elements.awk >"$work/generated.tle"
cp examples/amateur.tle "$work/amateur.tle"

# Converts `source` with `switch` in a fresh folder `out` by `program...`
# (a binary, or an emulator and a binary); the results question is answered
# "Y", so the standard output holds the listing too. The standard error and
# the exit status go to the files stderr and status.
convert() {
  local out=$1 source=$2 switch=$3
  shift 3
  mkdir -p "$out"
  cp "$work/$source" "$out/"
  (cd "$out" && { printf 'y' | timeout 600 "$@" "$source" "$switch" >stdout 2>stderr && echo 0 || echo $?; } >status)
}

cases=()
for source in amateur.tle generated.tle; do
  for switch in /CKS /NCS; do
    cases+=("$source $switch")
    convert "$work/native/$source${switch//\//.}" "$source" "$switch" "$native"
  done
done
echo "== generated source: $RECORDS records, $(grep -c 'Satellite:' "$work/native/generated.tle.CKS/AMSAT.KEP") blocks written"

failed=0
summary=()
for target in "${targets[@]}"; do
  emulator=$(emulator_of "$target")
  dir="$BUILD_DIR-$target"
  echo "== $target: static build in $dir, tests under $emulator"
  start=$(date +%s)
  status=passed
  mkdir -p "$dir"
  logs="$dir/cross-test"
  if ! { cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release \
           -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/$target.cmake" \
           -DTLE2AMSAT_TESTS=ON -DTLE2AMSAT_WERROR=ON -DTLE2AMSAT_GTEST_SOURCE="$GTEST_SOURCE" -DTLE2AMSAT_BENCH=OFF \
           >"$logs.configure.log" 2>&1 &&
         cmake --build "$dir" -j "$JOBS" >"$logs.build.log" 2>&1; }; then
    cat "$logs.configure.log" "$logs.build.log" | grep -iE 'error' | head -40 || true
    echo "!! $target: build failed (logs: $logs.*.log)"
    failed=1
    summary+=("$target: build failed after $(($(date +%s) - start)) s")
    continue
  fi
  grep 'Cross build:' "$logs.configure.log" | sed 's/^-- /   /' || true
  built=$(date +%s)
  if ! ctest --test-dir "$dir" -j "$JOBS" --output-on-failure >"$logs.ctest.log" 2>&1; then
    # The failing tests' own output, without the lines of the passing ones.
    grep -vE '^ *(Start +[0-9]+:|[0-9]+/[0-9]+ Test +#[0-9]+: .* Passed)' "$logs.ctest.log" | head -200 || true
    echo "!! $target: tests failed (log: $logs.ctest.log)"
    status="TESTS FAILED"
    failed=1
  fi
  tested=$(date +%s)
  tally=$(grep -E 'tests passed|tests failed' "$logs.ctest.log" | tail -1)
  echo "   $tally"

  differences=0
  for entry in "${cases[@]}"; do
    read -r source switch <<<"$entry"
    name="$source${switch//\//.}"
    convert "$work/$target/$name" "$source" "$switch" "$emulator" "$PWD/$dir/tle2amsat"
    for file in AMSAT.KEP stdout stderr status; do
      if ! cmp -s "$work/native/$name/$file" "$work/$target/$name/$file"; then
        echo "!! $target: $file of $source $switch differs from the native one:"
        cmp "$work/native/$name/$file" "$work/$target/$name/$file" || true
        diff -a "$work/native/$name/$file" "$work/$target/$name/$file" | head -12 || true
        differences=$((differences + 1))
      fi
    done
  done
  if [ $differences -eq 0 ]; then
    echo "   AMSAT.KEP, standard output and error and exit status identical to the native build (${#cases[@]} runs)"
  else
    status="$status, $differences outputs differ"
    failed=1
  fi
  done_at=$(date +%s)
  summary+=("$target: $status; build $((built - start)) s, tests $((tested - built)) s, comparison $((done_at - tested)) s; $tally")
done

echo "== cross-test summary"
printf '   %s\n' "${summary[@]}"
exit $failed
