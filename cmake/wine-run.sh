#!/usr/bin/env bash
# Runs a Windows program under Wine with the prefix given as first argument:
# creates the prefix once (under a lock, so parallel tests do not race), needs
# no display, and keeps Wine's own chatter off the output.
set -euo pipefail
prefix=$1
shift
export WINEPREFIX=$prefix
export WINEDEBUG=-all
# No Mono or Gecko installers, no display.
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
mkdir -p "$(dirname "$prefix")"
if [ ! -f "$prefix/.codewren-ready" ]; then
    (
        flock 9
        if [ ! -f "$prefix/.codewren-ready" ]; then
            wineboot --init >/dev/null 2>&1 || true
            wineserver --wait || true
            touch "$prefix/.codewren-ready"
        fi
    ) 9>"$prefix.lock"
fi
exec wine "$@"
