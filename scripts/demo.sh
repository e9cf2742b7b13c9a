#!/usr/bin/env bash
# Installs what the build needs, builds the library and codewren-host, and
# runs the demo: the suggestion cycle on a sample program, step by step.
set -euo pipefail
source "$(dirname "$0")/common.sh"
root=$(project_root)
cd "$root"

ensure_packages "${BASE_PACKAGES[@]}"

# The build's own output is shown only when it fails: the demo's transcript is the output.
quietly() {
    local log
    if ! log=$("$@" 2>&1); then
        echo "$log" >&2
        echo "demo.sh: failed: $*" >&2
        exit 1
    fi
}
echo "demo.sh: building the library and codewren-host in build/debug (a minute or two the first time)..." >&2
quietly cmake --preset debug
quietly cmake --build --preset debug -j "$(nproc)" --target codewren codewren-host
echo "demo.sh: built; running the demo" >&2
exec build/debug/codewren-host demo "$@"
