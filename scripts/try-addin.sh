#!/usr/bin/env bash
# Shows the add-in users install driving the editor, in one command: builds
# the library and codewren-host (as demo.sh does), starts a small model server
# on loopback (examples/loopback-model-server.py) and opens the terminal editor
# with --addin package/codewren.prg on a copy of examples/try-addin.prg. The
# server ends with the editor.
#
#   scripts/try-addin.sh [FILE]     a file of your own instead of the sample
set -euo pipefail
source "$(dirname "$0")/common.sh"
root=$(project_root)
cd "$root"

ensure_packages "${BASE_PACKAGES[@]}"
[ -t 0 ] && [ -t 1 ] || { echo "try-addin.sh: run it in a terminal: it opens the editor" >&2; exit 2; }

quietly() {
    local log
    if ! log=$("$@" 2>&1); then
        echo "$log" >&2
        echo "try-addin.sh: failed: $*" >&2
        exit 1
    fi
}
echo "try-addin.sh: building the library and codewren-host in build/debug (a minute or two the first time)..." >&2
quietly cmake --preset debug
quietly cmake --build --preset debug -j "$(nproc)" --target codewren codewren-host

work=$(mktemp -d)
server=""
cleanup() {
    [ -z "$server" ] || kill "$server" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
file=${1:-}
if [ -z "$file" ]; then
    file=$work/try-addin.prg
    # The host's files have CR LF line ends.
    sed 's/$/\r/' examples/try-addin.prg >"$file"
fi
python3 examples/loopback-model-server.py --port-file "$work/port" &
server=$!
for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.05; done
[ -s "$work/port" ] || { echo "try-addin.sh: the loopback model server did not start" >&2; exit 1; }

CODEWREN_MODEL_URL="http://127.0.0.1:$(cat "$work/port")/v1/completions" \
    build/debug/codewren-host edit --addin package/codewren.prg "$file"
