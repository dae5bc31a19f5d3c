#!/bin/sh
# Makes sure what the tests and benchmarks need is installed: with root and
# apt-get it installs what is missing; otherwise it names the packages in one
# line and fails. --check only looks. Called by `make test` and `.ci/run`.
set -eu

missing=""
# need PACKAGE TEST...: the package is missing when the test fails.
need() {
  package=$1
  shift
  if ! "$@" >/dev/null 2>&1; then missing="$missing $package"; fi
}
have() { command -v "$1"; }
any() { for path in "$@"; do [ -e "$path" ] && return 0; done; return 1; }

need cmake have cmake
need g++ have g++
need clang have clang++
need make have make
need pkg-config have pkg-config
need libgtest-dev any /usr/lib/*/cmake/GTest/GTestConfig.cmake /usr/lib/cmake/GTest/GTestConfig.cmake
need libgmock-dev any /usr/include/gmock/gmock.h
need libbenchmark-dev any /usr/lib/*/cmake/benchmark/benchmarkConfig.cmake /usr/lib/cmake/benchmark/benchmarkConfig.cmake
need libvterm-dev any /usr/include/vterm.h
need groff-base have groff
need man-db have lexgrog
need dpkg-dev have dpkg-shlibdeps
need file have file
need lintian have lintian
need binutils have readelf
need clang-format have clang-format
# What the program itself needs (scripts/install_build_deps.sh).
need nlohmann-json3-dev any /usr/include/nlohmann/json.hpp
need libexpat1-dev any /usr/include/expat.h

[ -z "$missing" ] && exit 0
if [ "${1:-}" != "--check" ] && [ "$(id -u)" = 0 ] && have apt-get >/dev/null; then
  echo "installing for the tests:$missing"
  export DEBIAN_FRONTEND=noninteractive
  # shellcheck disable=SC2086
  if apt-get update -qq && apt-get install -y -qq --no-install-recommends $missing; then
    exit 0
  fi
fi
echo "tle2amsat: the tests need these packages:$missing (as root: apt-get install$missing)" >&2
exit 1
