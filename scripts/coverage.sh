#!/usr/bin/env bash
# Builds the coverage preset (the library under gcc's --coverage), runs the
# whole suite on it and prints the line and branch coverage of src/ and what
# no test reaches. scripts/test.sh runs it; docs/proof.md says what the
# branch figure leaves out and why. Exits non-zero when a test fails.
#   scripts/coverage.sh
set -euo pipefail
source "$(dirname "$0")/common.sh"
root=$(project_root)
cd "$root"

ensure_packages "${BASE_PACKAGES[@]}" "${COVERAGE_PACKAGES[@]}"

jobs=$(nproc)
build=build/coverage
cmake --preset coverage >/dev/null
cmake --build --preset coverage -j "$jobs" >"$build-build.log" 2>&1 || { tail -n 40 "$build-build.log"; exit 1; }
# Counts from earlier runs would add up; every run starts from none.
find "$build" -name '*.gcda' -delete
log=$build/last-run.log
if ! ctest --preset coverage -j "$jobs" >"$log" 2>&1; then
    sed -n '/tests passed/,$p' "$log"
    echo "coverage: the suite failed on the coverage build (full log in $log)" >&2
    exit 1
fi
grep -E "tests passed" "$log"

common=(-r "$root" --object-directory "$build" --filter 'src/')
gcovr "${common[@]}" --json -o "$build/coverage-all.json"
gcovr "${common[@]}" --exclude-throw-branches --exclude-unreachable-branches \
    --exclude-branches-by-pattern '.*\bcatch \(const HostFailure &\)' --json -o "$build/coverage.json"
python3 scripts/coverage_report.py "$build/coverage.json" "$build/coverage-all.json"
