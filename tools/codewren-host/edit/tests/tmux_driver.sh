# The tmux driver the terminal tests share (the editor's, the safety suite's
# and the add-in's): sourced by a test script that has set $host
# (codewren-host) and $examples. It starts the editor in a detached tmux
# session, sends keys as a person would, reads the screen back, and runs each
# scenario in a subshell of its own.
#
# Every wait is for a state that stays once reached: the file's bytes, a
# status field (the library's state, the cursor's place, the file's [+]), or
# a message that nothing replaces before the next key (the editor holds the
# message of a user's action until their next key). Each wait gives up at a
# deadline scaled by the load factor (below) and then prints what it waited
# for and the screen.
command -v tmux >/dev/null || { echo "tmux is not installed (scripts/test.sh installs it)" >&2; exit 1; }
work=$(mktemp -d)
# What the editor keeps in the temporary folder (its private folder for
# recovery files and backups, made when it starts) goes with the work folder.
export TMPDIR=$work
sock="codewren-edit-test-$$"
# tmux keeps its socket files in $TMUX_TMPDIR and never removes them: here
# they go with the work folder (or a short folder of their own, when the
# work folder's path is too long for a socket's).
tmux_dir=$work
[ ${#work} -le 60 ] || tmux_dir=$(mktemp -d /tmp/codewren-tmux.XXXXXX)
tm() { TMUX_TMPDIR=$tmux_dir tmux -L "$sock" -f /dev/null "$@"; }
# cleanup: on the way out; a test script's own test_cleanup, when it has
# one, first.
cleanup() {
    [ "$(type -t test_cleanup)" != function ] || test_cleanup
    tm kill-server 2>/dev/null || true
    # An editor still running ends on the hang-up and writes its recovery
    # files first.
    local limit
    [ "$(type -t poll)" != function ] || poll 10 no_writer "$work/stderr" || true
    rm -rf "$work"
    [ "$tmux_dir" = "$work" ] || rm -rf "$tmux_dir"
}
trap cleanup EXIT
# Stopped (Ctrl-C, a kill): the same clean-up on the way out.
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP
# Killed outright (ctest ends a test past its time limit, or when it is
# stopped, with SIGKILL), the script cleans up nothing: a watchdog in a
# session of its own does it once the script is gone, so that no tmux server
# and no editor is left running and nothing is left in the temporary folder.
# It is started from a subshell that ends at once, so that it is no
# descendant of the script: ctest kills a test's whole tree of processes.
(setsid bash -c 'while kill -0 "$1" 2>/dev/null; do sleep 1; done
    # Only a socket still there: with its folder gone, tmux would look in /tmp.
    [ ! -S "$3/tmux-$(id -u)/$2" ] || TMUX_TMPDIR=$3 tmux -L "$2" -f /dev/null kill-server 2>/dev/null
    for _ in $(seq 100); do
        [ -n "$(find /proc/[0-9]*/fd -lname "$4/stderr" -print -quit 2>/dev/null)" ] || break
        sleep 0.1
    done
    rm -rf "$4" "$3"' watchdog "$$" "$sock" "$tmux_dir" "$work" </dev/null >/dev/null 2>&1 &)

passed=0
failed=0
current=""

# ---- Time -------------------------------------------------------------------
# A deadline is a base in seconds, which an idle machine meets in a fraction
# of it, times the load factor: 1 plus the load average of the last minute
# per core, rounded to a tenth (2.0 when every core is busy, 3.0 when twice
# as many jobs as cores want to run), at most 10. CODEWREN_TEST_LOAD_FACTOR
# (such as 4 or 2.5) sets it instead.
if [ -n "${CODEWREN_TEST_LOAD_FACTOR:-}" ] && ! [[ $CODEWREN_TEST_LOAD_FACTOR =~ ^[0-9]+(\.[0-9])?$ ]]; then
    echo "CODEWREN_TEST_LOAD_FACTOR=$CODEWREN_TEST_LOAD_FACTOR: a number such as 3 or 2.5" >&2
    exit 2
fi
# The cores this test may run on (nproc heeds the CPU affinity).
cores=$(nproc 2>/dev/null || echo 1)

# load_tenths: the load factor in tenths, in $tenths.
load_tenths() {
    local set=${CODEWREN_TEST_LOAD_FACTOR:-}
    if [ -n "$set" ]; then
        [[ $set == *.* ]] || set=$set.0
        tenths=$((10#${set%.*} * 10 + 10#${set#*.}))
        [ "$tenths" -ge 1 ] || tenths=1
        return 0
    fi
    local load rest
    read -r load rest </proc/loadavg
    local whole=${load%.*} frac=${load#*.}00
    local hundredths=$((10#$whole * 100 + 10#${frac:0:2}))
    tenths=$((10 + (hundredths * 10 + 50 * cores) / (100 * cores)))
    [ "$tenths" -le 100 ] || tenths=100
}

# load_factor: the factor as the failures print it ("2.3").
load_factor() {
    local tenths
    load_tenths
    echo "$((tenths / 10)).$((tenths % 10))"
}

# now_ms: the time in milliseconds, in $now.
now_ms() {
    local t=${EPOCHREALTIME//[.,]/}
    now=$((t / 1000))
}

# scaled_ms BASE: BASE seconds (such as 10 or 0.5) times the load factor, in
# milliseconds, in $limit.
scaled_ms() {
    local tenths base=$1
    load_tenths
    [[ $base == *.* ]] || base=$base.0
    local ms=$((10#${base%.*} * 1000 + 10#$(printf '%-3s' "${base#*.}" | tr ' ' 0)))
    limit=$((ms * tenths / 10))
}

# pause BASE: sleeps BASE seconds times the load factor, for a check that
# nothing happens in a time (no suggestion comes, no request is made).
pause() {
    local limit
    scaled_ms "$1"
    sleep "$((limit / 1000)).$(printf '%03d' $((limit % 1000)))"
}

# ---- The screen -------------------------------------------------------------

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

# ---- Waiting for a state ----------------------------------------------------

# poll BASE COMMAND...: until COMMAND succeeds, polled; false once BASE
# seconds times the load factor have passed ($limit then holds them in ms).
poll() {
    local base=$1
    shift
    local now start
    scaled_ms "$base"
    now_ms
    start=$now
    while :; do
        "$@" && return 0
        now_ms
        [ $((now - start)) -le "$limit" ] || return 1
        sleep 0.05
    done
}

# wait_until WHAT BASE COMMAND...: until COMMAND succeeds; at the deadline,
# fails saying it waited for WHAT.
wait_until() {
    local what=$1 limit
    shift
    poll "$@" || fail "waited $((limit / 1000)).$((limit % 1000 / 100)) s (load factor $(load_factor)) for $what"
}

on_screen() { screen | grep -qF -- "$1"; }
off_screen() { ! screen | grep -qF -- "$1"; }
on_status() { status_line | grep -qF -- "$1"; }
at_cursor() { status_line | grep -qE -- "Ln $1, Col $2( |$)"; }

# wait_for TEXT [BASE]: until the screen shows TEXT (BASE 10 s).
wait_for() { wait_until "the screen to show: $1" "${2:-10}" on_screen "$1"; }
# wait_gone TEXT [BASE]: until the screen no longer shows TEXT.
wait_gone() { wait_until "the screen to no longer show: $1" "${2:-10}" off_screen "$1"; }
# wait_status TEXT [BASE]: until the status line (the bottom row) shows TEXT:
# its fields stay as long as what they tell.
wait_status() { wait_until "the status line to show: $1" "${2:-10}" on_status "$1"; }
# wait_cursor ROW COL [BASE]: until the status line puts the cursor there.
wait_cursor() { wait_until "the cursor at Ln $1, Col $2" "${3:-10}" at_cursor "$1" "$2"; }
# wait_shown, wait_ready: the library's state on the status line.
wait_shown() { wait_status "Library: suggestion shown" "${1:-10}"; }
wait_ready() { wait_status "Library: ready" "${1:-10}"; }

# holds FILE CONTENT: FILE's bytes are CONTENT (printf's format).
holds() { cmp -s "$1" <(printf "$2"); }
# wait_file FILE CONTENT [BASE]: until FILE holds CONTENT byte for byte.
wait_file() { wait_until "$1 to hold $(printf '%q' "$2")" "${3:-10}" holds "$1" "$2"; }

# expect_file FILE CONTENT: holds it now, byte for byte (CONTENT as printf's format).
expect_file() {
    local want
    want=$(mktemp -p "$work")
    printf "$2" >"$want"
    cmp -s "$1" "$want" || fail "$1 holds $(od -c "$1" | head -5), expected $(od -c "$want" | head -5)"
}

# ---- The editor ---------------------------------------------------------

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
    wait_status "Library: ready" "${start_seconds:-10}"
}

# keys KEY...: tmux key names; text goes with `type_text`.
keys() { tm send-keys -t ed "$@"; }
type_text() { tm send-keys -t ed -l -- "$1"; }

# taken [KEY...]: sends the keys, then an unbound function key (F5 and F7 in
# turn), and waits until the editor says that key does nothing: every key
# before it has been read. For a key with nothing to show for it (Esc with
# nothing to withdraw) before one that must not be read with it: Esc and a
# letter read together are Alt with the letter.
barriers=0
taken() {
    local probe=F5
    barriers=$((barriers + 1))
    [ $((barriers % 2)) -eq 1 ] || probe=F7
    [ $# -eq 0 ] || keys "$@"
    keys "$probe"
    wait_for "$probe does nothing here"
}

gone_editor() { ! tm has-session -t ed 2>/dev/null; }

# quit_wait: the editor must be gone within the deadline, having said
# nothing on its error output (a sanitizer's report would land there).
quit_wait() {
    wait_until "the editor to quit" 10 gone_editor
    [ ! -s "$work/stderr" ] || fail "the editor wrote to its error output"
}

# quit: Ctrl-Q with nothing unsaved.
quit() {
    keys C-q
    quit_wait
}

# discard_and_quit: Ctrl-Q with one window of unsaved changes, which Ctrl-D discards.
discard_and_quit() {
    keys C-q
    wait_for "Save changes"
    keys C-d
    quit_wait
}

# save_and_quit: Ctrl-S, its message (held until the next key), then Ctrl-Q.
save_and_quit() {
    keys C-s
    wait_for "Saved "
    quit
}

# start_model_server PORT_FILE OPTION...: the stand-in model server
# (examples/loopback-model-server.py, its options in the README) started on
# loopback with OPTION..., stopping by itself after 300 s times the load
# factor (a test on a busy machine outlasts a fixed lifetime) unless OPTION
# says otherwise; once it listens, its URL in $model_url and its process in
# $model_server_pid.
start_model_server() {
    local port_file=$1 limit
    shift
    rm -f "$port_file"
    scaled_ms 300
    python3 "$examples/loopback-model-server.py" --port-file "$port_file" --seconds "$((limit / 1000))" "$@" &
    model_server_pid=$!
    wait_until "the stand-in server to start" 10 test -s "$port_file"
    model_url="http://127.0.0.1:$(cat "$port_file")/v1/completions"
}

# model_server ANSWERS REQUEST_FILE: the stand-in model server for the
# scenario, answering by the prompt's ending (its --answers) and keeping each
# request's body, a line each, in REQUEST_FILE; its URL in $model_url. It is
# ended when the scenario's subshell ends.
model_server() {
    start_model_server "$(mktemp -p "$work")" --answers "$1" --log "$2"
    trap 'kill "$model_server_pid" 2>/dev/null || true' EXIT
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
        # The editor ends on the hang-up (writing its recovery files and
        # saying so): not into the next scenario's error output.
        local limit
        poll 10 no_writer "$work/stderr" || true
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

# wait_written FILE [BASE]: until FILE exists and is not empty.
wait_written() { wait_until "$1 to be written" "${2:-10}" test -s "$1"; }

# gone PID [BASE]: until the process has ended (a zombie counts as ended).
ended() { ! kill -0 "$1" 2>/dev/null || [ "$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null)" = Z ]; }
gone() { wait_until "process $1 to end" "${2:-10}" ended "$1"; }

# no_writer FILE: no process has FILE open.
no_writer() { [ -z "$(find /proc/[0-9]*/fd -lname "$1" -print -quit 2>/dev/null)" ]; }
