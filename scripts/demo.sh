#!/usr/bin/env bash
# Installs what the build needs, builds the library and codewren-host, and
# runs the demo: the suggestion cycle on a sample program, step by step.
set -euo pipefail
source "$(dirname "$0")/common.sh"
root=$(project_root)
cd "$root"

ensure_packages "${BASE_PACKAGES[@]}"

# Quiet unless something goes wrong: the demo's transcript is the output.
quietly() {
    local log
    if ! log=$("$@" 2>&1); then
        echo "$log" >&2
        echo "demo.sh: failed: $*" >&2
        exit 1
    fi
}
quietly cmake --preset debug
quietly cmake --build --preset debug -j "$(nproc)" --target codewren codewren-host
exec build/debug/codewren-host demo "$@"
