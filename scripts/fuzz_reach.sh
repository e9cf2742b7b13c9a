#!/usr/bin/env bash
# Which branches of src/ the fuzzer reaches, beside those the tests reach,
# both measured the same way: clang's source-based coverage of the library
# (the llvm-profdata and llvm-cov of the clang the presets found), so that
# the two branch sets compare outcome by outcome.
#   1. the suite on the coverage-clang build (the library under coverage);
#   2. the fuzzer of the fuzz-reach build over the seeds in fuzz/seeds/ alone,
#      each input once;
#   3. with SECONDS > 0 (default 60), the same fuzzer fuzzing for SECONDS
#      from the seeds (new inputs go to a scratch corpus).
# Prints each one's branch figure and every branch outcome the tests reach
# that the fuzzer does not. Exits 1 when the seeds miss one.
#   scripts/fuzz_reach.sh        # seeds, then a minute of fuzzing
#   scripts/fuzz_reach.sh 0      # the seeds alone
set -euo pipefail
source "$(dirname "$0")/common.sh"
root=$(project_root)
cd "$root"

ensure_packages "${BASE_PACKAGES[@]}" "${REACH_PACKAGES[@]}"

seconds=${1:-60}
jobs=$(nproc)
out=build/fuzz-reach/reach
rm -rf "$out"
mkdir -p "$out"

build() {
    cmake --preset "$1" >/dev/null
    cmake --build --preset "$1" -j "$jobs" >"$out/build-$1.log" 2>&1 || { tail -n 40 "$out/build-$1.log"; exit 1; }
}

# llvm TOOL ARG...: TOOL of the LLVM the builds' clang belongs to (beside its
# real path, as Debian's packages place them), whose profiles it reads.
llvm() {
    local cxx bin
    cxx=$(sed -n 's/^CODEWREN_CLANGXX:[A-Z]*=//p' build/coverage-clang/CMakeCache.txt)
    bin=$(dirname "$(readlink -f "$cxx")")
    [ -x "$bin/$1" ] || {
        echo "fuzz reach: no $1 beside $(readlink -f "$cxx"): install that clang's LLVM tools (Debian: llvm)" >&2
        exit 1
    }
    "$bin/$1" "${@:2}"
}

# export NAME LIBRARY: merges NAME's raw profiles and writes the library's
# coverage as llvm-cov's JSON.
export_profile() {
    llvm llvm-profdata merge -sparse "$out/$1"/*.profraw -o "$out/$1.profdata"
    llvm llvm-cov export -format=text -instr-profile="$out/$1.profdata" "$2" >"$out/$1.json"
}

# %4m: a pool of four profile files merged into as each process ends (and
# each time the library is unloaded), so that no run overwrites another's.
echo "== the tests (coverage-clang build) =="
build coverage-clang
if ! LLVM_PROFILE_FILE="$root/$out/tests/%4m.profraw" ctest --preset coverage-clang -j "$jobs" >"$out/tests.log" 2>&1; then
    sed -n '/tests passed/,$p' "$out/tests.log"
    echo "fuzz reach: the suite failed on the coverage-clang build (log in $out/tests.log)" >&2
    exit 1
fi
grep -E "tests passed" "$out/tests.log"
export_profile tests build/coverage-clang/Codewren.fll

echo "== the fuzzer over its seeds (fuzz-reach build) =="
build fuzz-reach
fuzzer=build/fuzz-reach/fuzz/host_fuzzer
library=build/fuzz-reach/Codewren.fll
LLVM_PROFILE_FILE="$root/$out/seeds/%4m.profraw" "$fuzzer" -runs=0 -max_len=8192 fuzz/seeds >"$out/seeds.log" 2>&1 ||
    { tail -n 40 "$out/seeds.log"; exit 1; }
export_profile seeds "$library"
llvm llvm-cov show -show-branches=count -instr-profile="$out/seeds.profdata" "$library" >"$out/seeds-show.txt"

reports=("$out/seeds.json")
if [ "$seconds" -gt 0 ]; then
    echo "== the fuzzer fuzzing for ${seconds} s from its seeds =="
    corpus=$(mktemp -d)
    trap 'rm -rf "$corpus"' EXIT
    LLVM_PROFILE_FILE="$root/$out/fuzzing/%4m.profraw" "$fuzzer" -max_total_time="$seconds" -max_len=8192 \
        -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$out/" "$corpus" fuzz/seeds >"$out/fuzzing.log" 2>&1 ||
        { tail -n 40 "$out/fuzzing.log"; exit 1; }
    export_profile fuzzing "$library"
    reports+=("$out/fuzzing.json")
fi

python3 scripts/reach_compare.py "$root" "$out/tests.json" "${reports[@]}"
echo "(line by line, with branch counts, for the seeds: $out/seeds-show.txt)"
