#!/bin/sh
# Makes sure what the program itself needs to build is installed: the
# headers of nlohmann-json and Expat, for its OMM readers. With root and
# apt-get it installs what is missing; otherwise it names the packages in
# one line and fails. --check only looks. Called by `make` and `make run`
# before the first configuration, and by scripts/install_test_deps.sh.
set -eu

missing=""
have() { [ -e "$1" ]; }
have /usr/include/nlohmann/json.hpp || missing="$missing nlohmann-json3-dev"
have /usr/include/expat.h || missing="$missing libexpat1-dev"

[ -z "$missing" ] && exit 0
if [ "${1:-}" != "--check" ] && [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
  echo "installing for the build:$missing"
  export DEBIAN_FRONTEND=noninteractive
  # shellcheck disable=SC2086
  if apt-get update -qq && apt-get install -y -qq --no-install-recommends $missing; then
    exit 0
  fi
fi
echo "tle2amsat: the build needs these packages:$missing (as root: apt-get install$missing)" >&2
exit 1
