#!/usr/bin/env bash
# Builds the hostile-host fuzzer (the fuzz preset: clang, libFuzzer,
# AddressSanitizer + UndefinedBehaviorSanitizer) and runs it for SECONDS
# (default 60) from the seed corpus. Exits non-zero on any finding; the input
# that found it is kept in build/fuzz/findings/.
#   scripts/fuzz.sh          # about a minute, as the test script runs it
#   scripts/fuzz.sh 900      # a longer run by hand
set -euo pipefail
source "$(dirname "$0")/common.sh"
root=$(project_root)
cd "$root"

ensure_packages "${BASE_PACKAGES[@]}" "${FUZZ_PACKAGES[@]}"

seconds=${1:-60}
# The preset finds its clang and stops, saying what to install, when that
# clang has no libFuzzer.
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)"

# New inputs go to a scratch corpus; the seeds in the repository stay as they are.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
findings=build/fuzz/findings
mkdir -p "$findings"
log=build/fuzz/last-run.log
if build/fuzz/fuzz/host_fuzzer -max_total_time="$seconds" -max_len=8192 -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$findings/" "$work" fuzz/seeds >"$log" 2>&1; then
    grep -E "^stat::(number_of_executed_units|average_exec_per_sec|new_units_added|peak_rss_mb)" "$log"
    echo "fuzzer: ${seconds} s, no finding"
else
    tail -n 60 "$log"
    echo "fuzzer: FINDING (input kept in $findings/, full log in $log)" >&2
    exit 1
fi
