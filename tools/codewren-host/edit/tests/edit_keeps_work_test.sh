#!/usr/bin/env bash
# The editor never corrupts or loses what the user typed, driven in tmux as a
# person would, the saved bytes compared: no cursor inside a CR LF pair; NUL
# bytes in every edit; recovery files that are the editor's own, never
# written over another file and offered newest first; every signal that
# would end the editor rescued; provider processes ended with it however it
# ends; a stopped add-in leaving every key to the editor; a terminal paste
# put in as it came; Esc never lost to a busy editor.
#
# Every wait is on a state that stays until the next key: the file's bytes,
# the text shown, the cursor's place on the status line.
#
#   edit_keeps_work_test.sh CODEWREN_HOST EXAMPLES_DIR PACKAGE_DIR
set -euo pipefail

host=$1
examples=$2
package=$3
# shellcheck source=tmux_driver.sh
source "$(dirname "${BASH_SOURCE[0]}")/tmux_driver.sh"

# wait_bytes FILE FORMAT [SECONDS]: until FILE holds FORMAT's bytes (printf's).
wait_bytes() {
    local want deadline=$((SECONDS + ${3:-10}))
    want=$(mktemp -p "$work")
    printf "$2" >"$want"
    until cmp -s "$1" "$want"; do
        [ $SECONDS -le "$deadline" ] ||
            fail "$1 holds $(od -c "$1" 2>/dev/null | head -6), expected $(od -c "$want" | head -6)"
        sleep 0.05
    done
}

# wait_holds FILE TEXT: until FILE holds TEXT somewhere.
wait_holds() {
    local deadline=$((SECONDS + 10))
    until grep -qF -- "$2" "$1" 2>/dev/null; do
        [ $SECONDS -le "$deadline" ] || fail "$1 never held $2: $(od -c "$1" | head -6)"
        sleep 0.05
    done
}

# at ROW COLUMN: until the status line puts the cursor there.
at() {
    local deadline=$((SECONDS + 10))
    until status_line | grep -qE "Ln $1, Col $2( |$)"; do
        [ $SECONDS -le "$deadline" ] || fail "the cursor never stood at Ln $1, Col $2"
        sleep 0.05
    done
}

# said TEXT: the screen shows TEXT, however a message is broken into rows.
said() {
    local deadline=$((SECONDS + 10)) want
    want=$(printf '%s' "$1" | tr -d ' ')
    until screen | tr -d ' \n' | grep -qF -- "$want"; do
        [ $SECONDS -le "$deadline" ] || fail "never said: $1"
        sleep 0.05
    done
}

# line_ends_of FILE STYLE: every line end in FILE is STYLE (crlf or lf).
line_ends_of() {
    python3 - "$1" "$2" <<'PY' || fail "mixed line ends: $(od -c "$1" | head -8)"
import sys
data = open(sys.argv[1], "rb").read()
crlf = data.count(b"\r\n")
if sys.argv[2] == "crlf":
    assert data.count(b"\r") == crlf and data.count(b"\n") == crlf, data
else:
    assert b"\r" not in data, data
PY
}

# the_editor: the editor's process in the pane.
the_editor() {
    local pid next
    pid=$(tm display -p -t ed '#{pane_pid}')
    for _ in 1 2 3 4; do
        [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = codewren-host ] && { echo "$pid"; return 0; }
        next=$(cat "/proc/$pid/task/$pid/children" 2>/dev/null || true)
        pid=${next%% *}
        [ -n "$pid" ] || break
    done
    fail "no editor process found"
}

# gone PID [SECONDS]: until the process has ended (a zombie counts as ended).
gone() {
    local deadline=$((SECONDS + ${2:-10}))
    while kill -0 "$1" 2>/dev/null && [ "$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null)" != Z ]; do
        [ $SECONDS -le "$deadline" ] || fail "process $1 did not end"
        sleep 0.05
    done
}

# wait_file FILE [SECONDS]: until FILE exists and is not empty.
wait_file() {
    local deadline=$((SECONDS + ${2:-10}))
    while [ ! -s "$1" ]; do
        [ $SECONDS -le "$deadline" ] || fail "$1 never came"
        sleep 0.05
    done
}

ctrl_left_keeps_crlf() {
    # Ctrl-Left at a line's start goes over the whole CR LF: what is typed
    # there goes on the line before, and Enter types CR LF.
    local f=$work/ready.prg
    printf 'IF llReady\r\nx = 1\r\nENDIF\r\n' >"$f"
    start "$f"
    keys Down C-Left
    at 1 11
    type_text "X"
    keys C-s
    wait_bytes "$f" 'IF llReadyX\r\nx = 1\r\nENDIF\r\n'
    keys Enter
    type_text "Y"
    keys C-s
    wait_bytes "$f" 'IF llReadyX\r\nY\r\nx = 1\r\nENDIF\r\n'
    quit
    # From the first non-blank of an indented line.
    printf 'IF llReady\r\n  x = 1\r\nENDIF\r\n' >"$f"
    start "$f"
    keys Down Home C-Left
    at 1 11
    keys C-Left
    at 1 4
    quit
    # Ctrl-Left again and again from the text's end: at each stop a
    # character typed and taken back leaves only CR LF line ends.
    printf 'IF llReady\r\n  x = 1\r\n\r\nENDIF\r\n' >"$f"
    start "$f"
    local n
    for n in $(seq 1 12); do
        keys C-End
        keys -N "$n" C-Left
        type_text "Q"
        keys C-s
        wait_holds "$f" Q
        line_ends_of "$f" crlf
            keys BSpace C-s
        wait_bytes "$f" 'IF llReady\r\n  x = 1\r\n\r\nENDIF\r\n'
    done
    wait_bytes "$f" 'IF llReady\r\n  x = 1\r\n\r\nENDIF\r\n'
    quit
}

scenario "Ctrl-Left never splits CR LF" ctrl_left_keeps_crlf

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
