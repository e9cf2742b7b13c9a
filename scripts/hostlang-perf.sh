#!/usr/bin/env bash
# Measures what the host-language interpreter costs on the add-in's idle
# work and writes the figures into docs/performance.md (between its
# hostlang-figures markers): one Timer event of the timer pattern with
# nothing to do and one that shows a suggestion, counted under callgrind
# (the whole event, and the library's part inside DispatchAPI) and timed by
# Google Benchmark. Takes under a minute.
set -euo pipefail
source "$(dirname "$0")/common.sh"
root=$(project_root)
cd "$root"

ensure_packages "${BASE_PACKAGES[@]}" "${PERF_PACKAGES[@]}"

jobs=$(nproc)
[ "$jobs" -gt 8 ] && jobs=8
cmake --preset bench >/dev/null
cmake --build --preset bench -j "$jobs" --target codewren hostlang_bench

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
program=build/bench/bench/hostlang_bench
callgrind=(valgrind --tool=callgrind --collect-atstart=no --combine-dumps=yes --dump-instr=no --dump-line=no)

echo "== instruction counts: the whole event =="
"${callgrind[@]}" --callgrind-out-file="$work/total.out" "$program" --count >"$work/total.log" 2>&1 ||
    { cat "$work/total.log" >&2; exit 1; }
echo "== instruction counts: the library's part =="
# Inside DispatchAPI, less the host's entry the library calls back, as
# scripts/perf.sh counts the library's part.
"${callgrind[@]}" --toggle-collect=DispatchAPI '--toggle-collect=*HostTrampoline*' \
    --callgrind-out-file="$work/library.out" "$program" --count-library \
    >"$work/library.log" 2>&1 || { cat "$work/library.log" >&2; exit 1; }

echo "== wall clock (Google Benchmark) =="
"$program" --benchmark_min_time=0.5 --benchmark_out="$work/bench.json" --benchmark_out_format=json >/dev/null

python3 bench/write_hostlang_figures.py --total "$work/total.out" --library "$work/library.out" \
    --bench "$work/bench.json" --doc docs/performance.md \
    --compiler "$(c++ --version | head -n 1)" --valgrind "$(valgrind --version)"
echo "docs/performance.md: host-language figures written"
