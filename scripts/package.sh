#!/usr/bin/env bash
# Builds the Windows Codewren.fll and its release zip (library, user's README,
# license); prints the zip's path.
set -euo pipefail
source "$(dirname "$0")/common.sh"
root=$(project_root)
cd "$root"

ensure_packages cmake ninja-build "${WINDOWS_PACKAGES[@]}"
cmake --preset windows >/dev/null
cmake --build --preset windows --target release_package -j "$(nproc)" >/dev/null
ls "$root"/build/windows/Codewren-*-win64.zip
