#!/usr/bin/env bash
# Builds the coverage preset (the library and the interpreter under gcc's
# --coverage), runs the whole suite on it and prints the line and branch
# coverage of src/ and of hostlang/ (its tests left out), and what no test
# reaches in each. scripts/test.sh runs it; docs/proof.md says what the
# branch figures leave out and why. Exits non-zero when a test fails.
#   scripts/coverage.sh
#   JOBS=4 scripts/coverage.sh   # build and test jobs (default: the number of cores)
set -euo pipefail
source "$(dirname "$0")/common.sh"
root=$(project_root)
cd "$root"

ensure_packages "${BASE_PACKAGES[@]}" "${COVERAGE_PACKAGES[@]}"

jobs=${JOBS:-$(nproc)}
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

# report AREA GCOVR_FILTER_OPTION...: the figure (with the exclusions
# docs/proof.md gives) and the full count, then what no test reaches.
report() {
    local area=$1
    shift
    local common=(-r "$root" --object-directory "$build" "$@")
    gcovr "${common[@]}" --json -o "$build/coverage-$area-all.json"
    gcovr "${common[@]}" --exclude-throw-branches --exclude-unreachable-branches \
        --exclude-branches-by-pattern '.*\bcatch \(const HostFailure &\)' --json -o "$build/coverage-$area.json"
    echo "== $area/ =="
    python3 scripts/coverage_report.py "$build/coverage-$area.json" "$build/coverage-$area-all.json"
}
report src --filter 'src/'
report hostlang --filter 'hostlang/' --exclude 'hostlang/tests/'
