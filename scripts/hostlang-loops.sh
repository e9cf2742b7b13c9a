#!/usr/bin/env bash
# Measures the host-language interpreter on plain loops beside the same loops
# in Python and writes the figures into docs/performance.md (between its
# hostlang-loops markers): reading a text of 100,000, 1,000,000 and 4,000,000
# characters one character at a time, building a text one character at a time
# up to the longest the host holds, and a million additions. Builds the
# release preset's bench/hostlang_loops; bench/write_loop_figures.py runs it
# and the Python loops in the same run. Takes under a minute.
set -euo pipefail
source "$(dirname "$0")/common.sh"
root=$(project_root)
cd "$root"

ensure_packages "${BASE_PACKAGES[@]}"

jobs=$(nproc)
[ "$jobs" -gt 8 ] && jobs=8
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs" --target hostlang_loops

python3 bench/write_loop_figures.py --program build/release/bench/hostlang_loops --doc docs/performance.md \
    --compiler "$(c++ --version | head -n 1)"
echo "docs/performance.md: loop figures written"
