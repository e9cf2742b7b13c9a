#!/usr/bin/env bash
# Installs what the build needs, builds, and runs the whole test suite: on
# Linux (debug and sanitizer builds), then the Windows build under Wine.
set -euo pipefail
source "$(dirname "$0")/common.sh"
root=$(project_root)
cd "$root"

ensure_packages "${BASE_PACKAGES[@]}"

jobs=$(nproc)
cmake --preset debug >/dev/null
cmake --build --preset debug -j "$jobs"
cmake --preset sanitize >/dev/null
cmake --build --preset sanitize -j "$jobs"

echo "== sanitizer build =="
ctest --preset sanitize -j "$jobs"
# Before the last suite, so that a test runner's summary closes the output.
echo "== hostile-host fuzzer (about a minute) =="
scripts/fuzz.sh 60
echo "== debug build =="
# On an empty temporary folder of its own: the run must leave nothing there.
scripts/check-temp-clean.sh ctest --preset debug -j "$jobs"
# The suite once more on a gcc --coverage build: line and branch coverage of
# src/ and hostlang/ and what no test reaches (docs/proof.md has the time it
# takes on two cores).
echo "== coverage of src/ and hostlang/ =="
scripts/coverage.sh

# The Windows library and the whole suite again, on Windows APIs under Wine.
ensure_packages "${WINDOWS_PACKAGES[@]}"
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$jobs"
echo "== windows build (under Wine) =="
ctest --preset windows -j "$jobs"
