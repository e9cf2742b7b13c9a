#!/usr/bin/env bash
# Builds the Windows Codewren.fll and its release zip (library, user's README,
# license); prints the zip's path.
set -euo pipefail
source "$(dirname "$0")/common.sh"
root=$(project_root)
cd "$root"

ensure_packages cmake ninja-build "${WINDOWS_PACKAGES[@]}"
# The build's output is kept back unless it fails; then it is the compiler's
# (and cmake's) errors that say why.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! { cmake --preset windows && cmake --build --preset windows --target release_package -j "$(nproc)"; } \
    >"$log" 2>&1; then
    cat "$log" >&2
    echo "package.sh: the Windows build failed (its output is above)" >&2
    exit 1
fi
ls "$root"/build/windows/Codewren-*-win64.zip
