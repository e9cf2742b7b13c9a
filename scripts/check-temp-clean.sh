#!/usr/bin/env bash
# Proves that a test run leaves nothing in the temporary folder: runs a
# command (by default the debug suite) with an empty temporary folder of its
# own, then lists whatever is left in it and fails when anything is, or when
# the command failed.
#
# Where a mount namespace can be made (as root), that folder is /tmp itself
# for the run, so a test that writes to /tmp by name is caught as well as
# one that honours $TMPDIR; elsewhere $TMPDIR points at it.
#
#   scripts/check-temp-clean.sh [COMMAND...]   (default: ctest --preset debug -j 6)
set -euo pipefail
source "$(dirname "$0")/common.sh"
root=$(project_root)
cd "$root"
[ $# -gt 0 ] || set -- ctest --preset debug -j 6

# Short, as the system's own temporary names are: a terminal test shows paths
# under it on an 80-column screen.
scratch=$(mktemp -d "${TMPDIR:-/tmp}/cw-temp-check.XXXXXX")
chmod 1777 "$scratch"

# A project under /tmp would be hidden by the new /tmp: its top folder is
# bound again into the new one (an empty folder of that name in the scratch
# folder, outside the namespace), and is no leftover.
real=$(realpath "$root")
keep=""
case "$real/" in
/tmp/*) keep=${real#/tmp/} && keep=${keep%%/*} ;;
esac
# Removed on the way out; the folder the project was bound on must be empty
# by then (the binding ends with the namespace), or nothing is removed.
remove_scratch() {
    if [ -n "$keep" ] && [ -d "$scratch/$keep" ] && ! rmdir "$scratch/$keep" 2>/dev/null; then
        echo "$scratch/$keep is not empty; $scratch is left as it is" >&2
        return
    fi
    rm -rf "$scratch"
}
trap remove_scratch EXIT

rc=0
if unshare --mount --propagation private mount --bind "$scratch" /tmp 2>/dev/null; then
    where=/tmp
    unshare --mount --propagation private bash -c '
        scratch=$1 keep=$2 root=$3
        shift 3
        if [ -n "$keep" ]; then
            mkdir "$scratch/$keep"
            mount --bind "/tmp/$keep" "$scratch/$keep"
        fi
        mount --rbind "$scratch" /tmp
        cd "$root" && exec "$@"' bash "$scratch" "$keep" "$real" "$@" || rc=$?
else
    where=TMPDIR
    TMPDIR=$scratch "$@" || rc=$?
fi

skip=()
[ -z "$keep" ] || skip=(! -path "./$keep")
left=$(cd "$scratch" && find . -mindepth 1 -maxdepth 1 "${skip[@]}" -printf '%y %p\n' | sort)
if [ -n "$left" ]; then
    echo "== left in the temporary folder ($where) after: $*" >&2
    echo "$left" | head -50 >&2
    [ "$(echo "$left" | wc -l)" -le 50 ] || echo "... $(echo "$left" | wc -l) in all" >&2
    exit 1
fi
echo "== nothing left in the temporary folder ($where) after: $*"
exit "$rc"
