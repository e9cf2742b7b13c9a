# The tmux driver the editor's terminal tests share: sourced by a test
# script that has set $host (codewren-host) and $examples. It starts the
# editor in a detached tmux session, sends keys as a person would, reads the
# screen back, and runs each scenario in a subshell of its own.
command -v tmux >/dev/null || { echo "tmux is not installed (scripts/test.sh installs it)" >&2; exit 1; }
work=$(mktemp -d)
sock="codewren-edit-test-$$"
tm() { tmux -L "$sock" -f /dev/null "$@"; }
cleanup() {
    tm kill-server 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

passed=0
failed=0
current=""

screen() { tm capture-pane -p -t ed 2>/dev/null || true; }
status_line() { screen | tail -n 1; }

fail() {
    echo "FAIL [$current]: $*" >&2
    echo "--- screen ---" >&2
    screen >&2
    if [ -s "$work/stderr" ]; then
        echo "--- editor's error output ---" >&2
        cat "$work/stderr" >&2
    fi
    exit 1 # each scenario runs in a subshell of its own
}

# wait_for TEXT [SECONDS]: until the screen shows TEXT.
wait_for() {
    local deadline=$((SECONDS + ${2:-10}))
    while [ $SECONDS -le "$deadline" ]; do
        screen | grep -qF -- "$1" && return 0
        sleep 0.05
    done
    fail "the screen never showed: $1"
}

# start FILE [OPTION...]: opens the editor on FILE with a short debounce
# ($DEBOUNCE ms when set) on a 100 by 24 terminal ($WIDTH by $HEIGHT);
# $before, when set, is a shell command run first in the pane, $after one
# run in it once the editor has ended; $wrap, when set, is put before the
# editor's command (such as setsid).
start() {
    local file=$1
    shift
    : >"$work/stderr"
    tm new-session -d -s ed -c "$work" -x "${WIDTH:-100}" -y "${HEIGHT:-24}" \
        "${before:+$before; }${wrap:+$wrap }$(printf '%q ' "$host" edit --debounce "${DEBOUNCE:-50}" "$@" "$file") 2>>$(printf '%q' "$work/stderr")${after:+; $after}"
    wait_for "Library: ready" "${start_seconds:-10}"
}

# keys KEY...: tmux key names; text goes with `type`.
keys() { tm send-keys -t ed "$@"; }
type_text() { tm send-keys -t ed -l -- "$1"; }

# quit_wait: the editor must be gone within the deadline, having said
# nothing on its error output (a sanitizer's report would land there).
quit_wait() {
    local deadline=$((SECONDS + 10))
    while tm has-session -t ed 2>/dev/null; do
        [ $SECONDS -le "$deadline" ] || fail "the editor did not quit"
        sleep 0.05
    done
    [ ! -s "$work/stderr" ] || fail "the editor wrote to its error output"
}

# quit: Ctrl-Q with nothing unsaved.
quit() {
    keys C-q
    quit_wait
}

# model_server ANSWERS REQUEST_FILE: starts the stand-in model server
# (stand_in_model_server.py) for the scenario; its URL in $model_url. It is
# ended when the scenario's subshell ends.
model_server() {
    local port_file
    port_file=$(mktemp -p "$work")
    python3 "$(dirname "${BASH_SOURCE[0]}")/stand_in_model_server.py" "$port_file" "$2" "$1" &
    model_server_pid=$!
    trap 'kill "$model_server_pid" 2>/dev/null || true' EXIT
    local deadline=$((SECONDS + 10))
    while [ ! -s "$port_file" ]; do
        [ $SECONDS -le "$deadline" ] || fail "stand-in server did not start"
        sleep 0.05
    done
    model_url="http://127.0.0.1:$(cat "$port_file")/v1/completions"
}

# discard_and_quit: Ctrl-Q with one window of unsaved changes, which Ctrl-D discards.
discard_and_quit() {
    keys C-q
    wait_for "Save changes"
    keys C-d
    quit_wait
}

save_and_quit() {
    keys C-s
    wait_for "Saved "
    quit
}

# expect_file FILE CONTENT: byte for byte (CONTENT as printf's format).
expect_file() {
    local want
    want=$(mktemp -p "$work")
    printf "$2" >"$want"
    cmp -s "$1" "$want" || fail "$1 holds $(od -c "$1" | head -5), expected $(od -c "$want" | head -5)"
}

# scenario NAME FUNCTION: runs one; $ONLY, when set, runs only the names
# that hold it.
scenario() {
    [ -z "${ONLY:-}" ] || [[ $1 == *"$ONLY"* ]] || return 0
    current=$1
    shift
    local rc=0
    (
        set -e
        "$@"
    ) || rc=$?
    if [ "$rc" -eq 0 ]; then
        passed=$((passed + 1))
        echo "ok: $current"
    else
        failed=$((failed + 1))
        tm kill-session -t ed 2>/dev/null || true
    fi
}

# the_editor: the editor's process in the pane (the pane's shell may have
# started it, or setsid).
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

# wait_file FILE [SECONDS]: until FILE exists and is not empty.
wait_file() {
    local deadline=$((SECONDS + ${2:-10}))
    while [ ! -s "$1" ]; do
        [ $SECONDS -le "$deadline" ] || fail "$1 never came"
        sleep 0.05
    done
}

# gone PID [SECONDS]: until the process has ended (a zombie counts as ended).
gone() {
    local deadline=$((SECONDS + ${2:-10}))
    while kill -0 "$1" 2>/dev/null && [ "$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null)" != Z ]; do
        [ $SECONDS -le "$deadline" ] || fail "process $1 did not end"
        sleep 0.05
    done
}
