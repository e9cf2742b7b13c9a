#!/usr/bin/env bash
# Proves that a test run leaves nothing in the temporary folder: runs a
# command (by default the debug suite) with an empty temporary folder of its
# own, then lists whatever is left in it and fails when anything is, or when
# the command failed.
#
# Where a mount namespace can be made (as root), that folder is /tmp itself
# for the run, so a test that writes to /tmp by name is caught as well as
# one that honours $TMPDIR; elsewhere, and when the project itself is under
# /tmp (the new /tmp would hide it), $TMPDIR points at it.
#
#   scripts/check-temp-clean.sh [COMMAND...]   (default: ctest --preset debug -j 6)
set -euo pipefail
source "$(dirname "$0")/common.sh"
root=$(project_root)
cd "$root"
[ $# -gt 0 ] || set -- ctest --preset debug -j 6

mkdir -p build
scratch=$(mktemp -d "$root/build/temp-check.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
chmod 1777 "$scratch"

rc=0
case "$(realpath "$root")/" in
/tmp/*) namespace=no ;;
*) namespace=yes ;;
esac
if [ "$namespace" = yes ] && unshare --mount --propagation private mount --bind "$scratch" /tmp 2>/dev/null; then
    where=/tmp
    unshare --mount --propagation private bash -c 'mount --bind "$0" /tmp && exec "$@"' "$scratch" "$@" || rc=$?
else
    where=TMPDIR
    TMPDIR=$scratch "$@" || rc=$?
fi

left=$(cd "$scratch" && find . -mindepth 1 -maxdepth 1 -printf '%y %p\n' | sort)
if [ -n "$left" ]; then
    echo "== left in the temporary folder ($where) after: $*" >&2
    echo "$left" | head -50 >&2
    [ "$(echo "$left" | wc -l)" -le 50 ] || echo "... $(echo "$left" | wc -l) in all" >&2
    exit 1
fi
echo "== nothing left in the temporary folder ($where) after: $*"
exit "$rc"
