#!/usr/bin/env bash
# Runs a Windows program under Wine with the prefix given as first argument:
# creates the prefix once, needs no display, keeps Wine's own chatter off the
# output, and runs one program at a time: the key state is shared by every
# program in the prefix, so a test holding keys down must not run beside
# another.
set -euo pipefail
prefix=$1
shift
export WINEPREFIX=$prefix
# CODEWREN_WINEDEBUG lets a test ask Wine for its own logs (e.g. -all,+relay).
export WINEDEBUG=${CODEWREN_WINEDEBUG:--all}
# No Mono or Gecko installers, no display.
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
mkdir -p "$(dirname "$prefix")"
if [ ! -f "$prefix/.codewren-ready" ]; then
    (
        flock 9
        if [ ! -f "$prefix/.codewren-ready" ]; then
            # The lock is not handed on to the Wine server, which outlives us.
            wineboot --init >/dev/null 2>&1 9>&- || true
            wineserver --wait 9>&- || true
            touch "$prefix/.codewren-ready"
        fi
    ) 9>"$prefix.lock"
fi
exec flock --close "$prefix.run.lock" wine "$@"
