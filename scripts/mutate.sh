#!/usr/bin/env bash
# A mutation study of the suite (scripts/mutate.py): COUNT one-edit faults
# (default 40) drawn with SEED (default 1) from every place in AREA (src, the
# library, by default; or hostlang, the interpreter) where one applies, each
# built into the debug build and run against the debug suite, in a copy of
# the repository in build/mutate/AREA (the work tree is not touched). Prints
# each fault and whether a test caught it, then the figure and the survivors.
# The same COUNT and SEED over the same sources give the same faults, and a
# fault on a line that did not change stays in the sample.
#   scripts/mutate.sh            # 40 faults in src/, about half a minute on eight cores
#   scripts/mutate.sh 200 7
#   scripts/mutate.sh 200 1 hostlang
#   JOBS=4 scripts/mutate.sh   # build and test jobs (default: the number of cores)
#   REV=abc123 scripts/mutate.sh 200 1 hostlang   # the sources (and tests) of a commit
set -euo pipefail
source "$(dirname "$0")/common.sh"
root=$(project_root)
cd "$root"

ensure_packages "${BASE_PACKAGES[@]}"

jobs=${JOBS:-$(nproc)}
count=${1:-40}
seed=${2:-1}
area=${3:-src}
case "$area" in
src | hostlang) ;;
*) echo "mutate.sh: AREA is src or hostlang, not $area" >&2; exit 2 ;;
esac
tree=build/mutate/$area
mkdir -p "$tree"
# The copy's sources from an earlier run go. Its build is rebuilt whole: the
# files come with the time of this copy (tar -m), since a build left from a
# stopped run may hold a fault that an older time would hide.
find "$tree" -mindepth 1 -maxdepth 1 ! -name build -exec rm -rf {} +
if [ -n "${REV:-}" ]; then
    # The sources and tests of that commit: a suite as it was, measured with
    # the faults of today's mutate.py.
    git archive "$REV" | tar -xmf - -C "$tree"
else
    # The sources as they are now (tracked and new files, not the builds).
    git ls-files -z --cached --others --exclude-standard | tar --null --ignore-failed-read -T - -cf - 2>/dev/null | tar -xmf - -C "$tree"
fi
(cd "$tree" && cmake --preset debug >/dev/null && cmake --build --preset debug -j "$jobs" >/dev/null)
python3 scripts/mutate.py "$tree" "$count" "$seed" "$jobs" "$area"
