#!/usr/bin/env bash
# A terminal test killed outright leaves nothing behind: ctest ends a test
# past its time limit with SIGKILL to the test's whole tree of processes, so
# the script's own clean-up never runs. A test script here starts an editor
# the shared driver's way, is killed so, and then its tmux server, its
# editor and its work folder must be gone.
#
#   tmux_driver_kill_test.sh CODEWREN_HOST EXAMPLES_DIR
set -euo pipefail

host=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
examples=$2
driver=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/tmux_driver.sh
here=$(mktemp -d)
trap 'rm -rf "$here"' EXIT

# The test script: starts an editor and says where its work is, then waits
# to be killed.
cat >"$here/killed.sh" <<'SCRIPT'
set -euo pipefail
host=$1
examples=$2
source "$3"
printf 'x = 1\r\n' >"$work/doc.prg"
start "$work/doc.prg"
echo "$work $sock" >"$4.part"
mv "$4.part" "$4"
sleep 600
SCRIPT

# kill_tree PID: SIGKILL to PID and each of its descendants, as ctest does.
kill_tree() {
    local child
    for child in $(pgrep -P "$1" || true); do kill_tree "$child"; done
    kill -KILL "$1" 2>/dev/null || true
}

bash "$here/killed.sh" "$host" "$examples" "$driver" "$here/started" >"$here/out" 2>&1 &
script=$!
for _ in $(seq 1200); do [ -s "$here/started" ] && break; sleep 0.1; done
[ -s "$here/started" ] || { echo "FAIL: the editor never started"; cat "$here/out"; exit 1; }
read -r work sock <"$here/started"
pgrep -f -- "-L $sock " >/dev/null || { echo "FAIL: no tmux server on $sock to begin with"; exit 1; }
kill_tree "$script"
wait "$script" 2>/dev/null || true

left() {
    [ -e "$work" ] || pgrep -f -- "-L $sock " >/dev/null || pgrep -f -- "$work/doc.prg" >/dev/null
}
for _ in $(seq 600); do left || break; sleep 0.1; done
if left; then
    echo "FAIL: after the test script was killed, still there:"
    [ ! -e "$work" ] || echo "  its work folder $work"
    pgrep -fa -- "-L $sock " || true
    pgrep -fa -- "$work/doc.prg" || true
    exit 1
fi
echo "ok: a killed terminal test leaves no tmux server, no editor and no work folder"
