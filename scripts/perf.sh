#!/usr/bin/env bash
# Measures what every library call costs and writes the figures into
# docs/performance.md: builds the bench preset, counts each call's
# instructions under callgrind (the library's and the host's apart, two runs
# of bench/codewren_count), runs the wall-clock benchmarks once, and replaces
# the document's library figures (between its library-figures markers) with
# what this run measured. Takes a minute or two.
set -euo pipefail
source "$(dirname "$0")/common.sh"
root=$(project_root)
cd "$root"

ensure_packages "${BASE_PACKAGES[@]}" "${PERF_PACKAGES[@]}"

jobs=$(nproc)
[ "$jobs" -gt 8 ] && jobs=8
cmake --preset bench >/dev/null
cmake --build --preset bench -j "$jobs" --target codewren codewren_count codewren_bench

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
count=build/bench/bench/codewren_count
callgrind=(valgrind --tool=callgrind --collect-atstart=no --combine-dumps=yes --dump-instr=no --dump-line=no)

echo "== instruction counts: the library's part =="
"${callgrind[@]}" --toggle-collect=DispatchAPI '--toggle-collect=*HostTrampoline*' \
    --callgrind-out-file="$work/library.out" "$count" "$work/labels.txt" >"$work/library.log" 2>&1 ||
    { cat "$work/library.log" >&2; exit 1; }
echo "== instruction counts: the host's part =="
"${callgrind[@]}" '--toggle-collect=*HostTrampoline*' \
    --callgrind-out-file="$work/host.out" "$count" >"$work/host.log" 2>&1 ||
    { cat "$work/host.log" >&2; exit 1; }

echo "== wall clock (Google Benchmark) =="
build/bench/bench/codewren_bench --benchmark_min_time=0.2 \
    --benchmark_out="$work/bench.json" --benchmark_out_format=json >/dev/null

python3 bench/write_figures.py --labels "$work/labels.txt" --library "$work/library.out" \
    --host "$work/host.out" --bench "$work/bench.json" --doc docs/performance.md \
    --compiler "$(c++ --version | head -n 1)" --valgrind "$(valgrind --version)"
echo "wrote docs/performance.md"
