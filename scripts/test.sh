#!/usr/bin/env bash
# Installs what the build needs, builds, and runs the whole test suite.
set -euo pipefail
source "$(dirname "$0")/common.sh"
root=$(project_root)
cd "$root"

ensure_packages "${BASE_PACKAGES[@]}"

jobs=$(nproc)
cmake --preset debug >/dev/null
cmake --build --preset debug -j "$jobs"
cmake --preset sanitize >/dev/null
cmake --build --preset sanitize -j "$jobs"

echo "== sanitizer build =="
ctest --preset sanitize -j "$jobs"
echo "== debug build =="
ctest --preset debug -j "$jobs"
