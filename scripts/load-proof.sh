#!/usr/bin/env bash
# The suite on a busy machine: while a load generator keeps every core busy
# (stress-ng, or a busy loop per core where it is not installed), runs the
# terminal tests (ctest label tmux) and then the whole suite of a build, RUNS
# times in a row (5 by default), and writes what it saw into
# docs/load-proof.md: how long each run took, whether it passed, and how busy
# the machine was (the load average and the share of the cores in use, from
# /proc). The generator is stopped when the script ends, however it ends.
#
#   scripts/load-proof.sh [RUNS] [PRESET] [CPUS]
#
# PRESET is debug (the default) or sanitize. CPUS, such as 0,1, keeps the
# tests on those cores (taskset) while the generator still loads every core:
# a small machine, as CI's two cores, as busy as the big one. Each PRESET and
# CPUS has a section of its own in the document; a run rewrites only its own.
# Slow by design (minutes a run); not part of scripts/test.sh.
set -euo pipefail
source "$(dirname "$0")/common.sh"
root=$(project_root)
cd "$root"

runs=${1:-5}
preset=${2:-debug}
cpus=${3:-}
[[ $runs =~ ^[1-9][0-9]*$ ]] || { echo "RUNS must be a number, not $runs" >&2; exit 2; }
ensure_packages "${BASE_PACKAGES[@]}"
# stress-ng from Debian when it can be installed; a busy loop per core otherwise.
if ! command -v stress-ng >/dev/null && [ "$(id -u)" -eq 0 ]; then
    ensure_packages stress-ng || true
fi
cores=$(nproc)
pin=()
test_cores=$cores
if [ -n "$cpus" ]; then
    pin=(taskset -c "$cpus")
    test_cores=$("${pin[@]}" nproc) || { echo "cannot run on cores $cpus" >&2; exit 2; }
fi
jobs=$((test_cores < 6 ? test_cores : 6))

cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$((cores < 6 ? cores : 6))"

logs=$root/build/load-proof
mkdir -p "$logs"
rm -f "$logs"/*.log

# ---- The load and its measurement, stopped on the way out ---------------
# The generator's processes (stress-ng ends its workers itself), the
# sampler's, and the tests running when the script is stopped.
load_pids=()
running=""
stop_load() {
    local pid
    # The tests' whole process group: ctest leaves its tests running when it ends.
    [ -z "$running" ] || kill -TERM -- "-$running" 2>/dev/null || true
    for pid in "${load_pids[@]}"; do
        kill -TERM "$pid" 2>/dev/null || true
    done
    for pid in "${load_pids[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    load_pids=()
}
trap stop_load EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

if command -v stress-ng >/dev/null; then
    what="stress-ng --cpu $cores (one CPU worker per core)"
    stress-ng --cpu "$cores" --quiet &
    load_pids+=($!)
else
    what="a busy shell loop per core ($cores)"
    for _ in $(seq "$cores"); do
        (while :; do :; done) &
        load_pids+=($!)
    done
fi

# The 1-minute load average every 2 s, into a file.
: >"$logs/load.samples"
(while :; do cut -d' ' -f1 /proc/loadavg >>"$logs/load.samples"; sleep 2; done) &
load_pids+=($!)

# cpu_times: the machine's busy and total jiffies so far, from /proc/stat.
cpu_times() {
    local _ user nice system idle iowait irq softirq steal
    read -r _ user nice system idle iowait irq softirq steal _ </proc/stat
    busy=$((user + nice + system + irq + softirq + steal))
    total=$((busy + idle + iowait))
}

# The generator takes the cores before the first run starts.
sleep 5

rows=()
failures=0
for run in $(seq "$runs"); do
    for part in terminal suite; do
        if [ "$part" = terminal ]; then
            label="terminal tests (ctest -L tmux -j 3)"
            command=(ctest --preset "$preset" -L tmux -j 3)
        else
            label="whole $preset suite (-j $jobs)"
            command=(ctest --preset "$preset" -j "$jobs")
        fi
        log=$logs/run-$run-$part.log
        samples_before=$(wc -l <"$logs/load.samples")
        cpu_times
        busy0=$busy total0=$total
        start=${EPOCHREALTIME//[.,]/}
        result=passed
        # A process group of their own (job control on for the start).
        set -m
        "${pin[@]}" "${command[@]}" >"$log" 2>&1 &
        running=$!
        set +m
        wait "$running" || result=FAILED
        running=""
        end=${EPOCHREALTIME//[.,]/}
        cpu_times
        seconds=$(awk -v t=$((end - start)) 'BEGIN { printf "%.1f", t / 1e6 }')
        used=$(awk -v b=$((busy - busy0)) -v t=$((total - total0)) -v n="$cores" \
            'BEGIN { printf "%.0f %% (%.1f of %d cores)", 100 * b / t, n * b / t, n }')
        load=$(tail -n +"$((samples_before + 1))" "$logs/load.samples" |
            awk '{ s += $1; if ($1 > m) m = $1; n++ } END { if (n) printf "%.1f / %.1f", s / n, m; else print "?" }')
        tests=$(grep -oE '[0-9]+ tests failed out of [0-9]+' "$log" | tail -1 || true)
        [ "$result" = passed ] || failures=$((failures + 1))
        echo "run $run, $label: $result in $seconds s; load average $load; CPU $used${tests:+; $tests}"
        [ "$result" = passed ] || grep -E '^FAIL|\(Failed\)|\*\*\*Failed' "$log" | head -20 >&2 || true
        rows+=("| $run | $label | $result | $seconds | $load | $used | ${tests:-?} |")
    done
done
stop_load

# ---- The document: this configuration's section -------------------------
if [ -n "$cpus" ]; then
    key="$preset, tests on cores $cpus"
    where="the tests kept on cores $cpus ($test_cores of the machine's $cores, with taskset) while the generator loaded all $cores"
else
    key="$preset, tests on every core"
    where="the tests free to use all $cores cores"
fi
section=$(mktemp)
trap 'stop_load; rm -f "$section"' EXIT
{
    echo "<!-- load-proof: $key -->"
    echo "## ${key^}"
    echo
    echo "\`scripts/load-proof.sh $runs $preset${cpus:+ $cpus}\` on $(date -u '+%Y-%m-%d %H:%M UTC'), commit $(git rev-parse --short HEAD)$(git diff --quiet HEAD -- . ':!docs/load-proof.md' 2>/dev/null || echo ' with changes not yet committed'):"
    echo "$what, $where. Each run is the terminal tests, then the whole suite."
    echo
    echo "| Run | What | Result | Seconds | Load average | CPU in use | Tests failed |"
    echo "|---|---|---|---|---|---|---|"
    printf '%s\n' "${rows[@]}"
    echo
    if [ "$failures" -eq 0 ]; then
        echo "All $((runs * 2)) passed."
    else
        echo "$failures of $((runs * 2)) failed; their logs were in build/load-proof/."
    fi
    echo "<!-- end -->"
} >"$section"
python3 - docs/load-proof.md "$section" "$key" "$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//')" <<'PY'
import os, re, sys
path, section_file, key, cpu = sys.argv[1:]
section = open(section_file).read()
head = f"""# The suite under load

Written by `scripts/load-proof.sh`, one section for each build and set of cores it was run with.
While a load generator keeps every core of the machine busy, the script runs the terminal tests
(the editor's, the safety suite's and the add-in's, in tmux) and then the whole suite, five times
in a row. The machine: {os.cpu_count()} cores ({cpu}). Other builds may have been running on it at the
same time; the load shows them.

The load average is the 1-minute figure from /proc/loadavg, sampled every 2 s during the run
(mean / highest); CPU in use is the share of the machine's time that was not idle over the run,
from /proc/stat. The terminal tests scale their deadlines by the load (1 plus the load average per
core they may use), so a load far above the cores is what they are built to stand.

"""
old = open(path).read() if os.path.exists(path) else ""
sections = re.findall(r"<!-- load-proof: (.*?) -->\n.*?<!-- end -->\n", old, re.S)
bodies = dict(zip(sections, re.findall(r"(<!-- load-proof: .*? -->\n.*?<!-- end -->\n)", old, re.S)))
bodies[key] = section
order = sorted(bodies, key=lambda k: (not k.endswith("every core"), k))
open(path, "w").write(head + "\n".join(bodies[k] for k in order))
PY
echo "== docs/load-proof.md, section \"$key\": $failures of $((runs * 2)) failed"
[ "$failures" -eq 0 ]
