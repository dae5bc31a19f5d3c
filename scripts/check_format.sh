#!/bin/sh
# Fails, naming the files, when a C++ file of the repository differs from
# what .clang-format says (clang-format --dry-run -Werror). Called by .ci/run.
set -eu
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || { echo "check_format: needs clang-format" >&2; exit 1; }
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror
