#!/usr/bin/env bash
# Drives `codewren-host edit --addin package/codewren.prg` in tmux as a
# person would, against the stand-in model server on loopback. Each scenario
# that both can play is played again, the same keys, against the built-in
# cycle with examples/local-model-provider.py asking the same server, and the
# two saved documents must be equal byte for byte.
#
#   addin_terminal_test.sh CODEWREN_HOST [consent|check]
#
# With "consent" it plays addin_consent_scenarios.sh instead: what happens to
# a suggestion on every way of leaving it, typing over and through it, long
# lines, line ends, slow, silent and huge-answering servers, and the
# add-in's messages. With "check", addin_check_scenarios.sh: the add-in's
# check run in the editor by a start-up program and from a key.
set -euo pipefail

host=$1
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
examples=$root/examples
addin=$root/package/codewren.prg
provider=$root/examples/local-model-provider.py
for name in $(env | sed -n 's/^\(CODEWREN_\(MODEL[A-Z_]*\|PAUSE\|CONTEXT_LINES\|SOURCE\|KEY_[A-Z]*\)\)=.*/\1/p'); do
    unset "$name"
done
# The editor's tmux driver: tm, screen, status_line, fail, the waits for a
# state (wait_for, wait_status, wait_shown, wait_ready, wait_cursor, ...),
# keys, type_text, expect_file, save_and_quit, the stand-in model server and
# scenario; this script's own start follows it.
source "$root/tools/codewren-host/edit/tests/tmux_driver.sh"
server_pid=""
# Run by the driver's clean-up on the way out.
test_cleanup() { [ -z "$server_pid" ] || kill "$server_pid" 2>/dev/null || true; }

# serve ARG...: the stand-in model server for the scenarios that follow,
# with ARG... (its --choice and the like); its address in $url.
serve() {
    [ -z "$server_pid" ] || { kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; }
    rm -f "$work/requests" "$work/headers"
    start_model_server "$work/port" --log "$work/requests" --headers "$work/headers" "$@"
    server_pid=$model_server_pid
    url=$model_url
}
requests() { [ -f "$work/requests" ] && wc -l <"$work/requests" | tr -d ' ' || echo 0; }

# launch FILE: the editor on FILE, driven by the add-in ($mode addin) or by
# the built-in cycle with the example provider ($mode builtin; $builtin_args
# are the editor's options then, such as --timeout); `start` waits for it.
launch() {
    # A new file: an editor of a scenario that failed, ended as this one
    # starts, writes to the one it had.
    rm -f "$work/stderr"
    : >"$work/stderr"
    # What the server was asked counts from here.
    [ ! -e "$work/requests" ] || : >"$work/requests"
    [ ! -e "$work/headers" ] || : >"$work/headers"
    local driver
    if [ "$mode" = addin ]; then
        driver="--addin $(printf '%q' "$addin")"
    else
        driver="${builtin_args:-} --provider $(printf '%q' "python3 $provider")"
    fi
    tm new-session -d -s ed -x 120 -y 24 \
        "CODEWREN_MODEL_URL=$(printf '%q' "$url") ${extra_env:-} $(printf '%q ' "$host") edit --debounce 50 $driver $(printf '%q' "$1") 2>>$(printf '%q' "$work/stderr")"
}
# start FILE: launched, and ready.
start() {
    launch "$1"
    wait_ready
    [ "$mode" = builtin ] || on_status "add-in drives" || fail "the status line does not say the add-in drives"
}
shown() { wait_shown "${1:-10}"; }
ready() { wait_ready; }

# Ctrl-S, and the save seen: its message stays until the next key, whatever
# the add-in says at its next tick.
save_now() {
    keys C-s
    wait_for "Saved "
}

# keep_words: Ctrl-Right until no suggestion is shown, each press seen to
# take a word before the next.
keep_words() { step_until_ready C-Right; }

# open_other FILE: Ctrl-O, FILE's name, Enter, and its window in front.
open_other() {
    keys C-o
    wait_for "Open file:"
    type_text "$1"
    keys Enter
    wait_for "$(basename "$1")"
}

# step_until_ready KEY: presses KEY (a part of the suggestion accepted each
# time) until the suggestion is gone, each press seen to move the cursor or
# end it before the next.
moved_or_ready() { ! on_status "$1" || on_status "Library: ready"; }
step_until_ready() {
    local n=0 place
    while on_status "suggestion shown"; do
        n=$((n + 1))
        [ "$n" -le 10 ] || fail "$1 pressed 10 times and the suggestion is still shown"
        place=$(status_line | grep -oE "Ln [0-9]+, Col [0-9]+")
        keys "$1"
        wait_until "$1 to accept a part (the cursor moved from $place)" 10 moved_or_ready "$place"
    done
    wait_ready
}

# both NAME FUNCTION: plays FUNCTION with the add-in, then with the built-in
# cycle, and compares the documents each saved ($doc, and $other when set).
both() {
    local name=$1 fn=$2
    scenario "$name (add-in)" play addin "$fn"
    scenario "$name (built-in cycle)" play builtin "$fn"
    current="$name: the add-in and the built-in cycle"
    for f in "$work/addin-$fn".doc "$work/addin-$fn".other; do
        [ -e "$f" ] || continue
        local twin=${f/addin-/builtin-}
        if cmp -s "$f" "$twin"; then
            passed=$((passed + 1))
            echo "ok: $current agree on ${f##*.}"
        else
            failed=$((failed + 1))
            echo "FAIL [$current]: ${f##*.} differs: $(od -c "$f" | head -3) / $(od -c "$twin" | head -3)" >&2
        fi
    done
}

# play MODE FUNCTION: FUNCTION's documents are $doc (and $other), kept as
# $work/MODE-FUNCTION.doc (.other) for the comparison.
play() {
    mode=$1
    doc=$work/$1-$2.prg
    other=$work/$1-$2-other.prg
    rm -f "$doc" "$other"
    "$2"
    [ ! -e "$doc" ] || cp "$doc" "$work/$1-$2.doc"
    [ ! -e "$other" ] || cp "$other" "$work/$1-$2.other"
}

# ---- The scenarios ----------------------------------------------------------

# F9 stops the add-in as DO codewren WITH "stop" does, and starts it again.
stop_and_start() {
    start "$doc"
    type_text "LOCAL x"
    shown
    keys F9
    wait_for "add-in stopped, Library: not loaded"
    ! screen | grep -qF "LOCAL x = 1" || fail "the stop left the suggestion in the text"
    local asked
    asked=$(requests)
    type_text " "
    taken BSpace
    pause 0.5
    [ "$(requests)" = "$asked" ] || fail "the stopped add-in asked its source"
    keys F9
    # Started again, it asks after typing, as on starting.
    wait_for "add-in drives, Library:"
    pause 0.3
    type_text "y"
    shown
    keys Tab
    ready
    save_and_quit
    expect_file "$doc" 'LOCAL xy = 1'
}

kept_with_tab() {
    start "$doc"
    type_text "LOCAL x"
    shown
    wait_for "LOCAL x = 1 + 2"
    keys Tab
    ready
    save_and_quit
    expect_file "$doc" 'LOCAL x = 1 + 2'
}

withdrawn_with_esc() {
    start "$doc"
    type_text "LOCAL x"
    shown
    keys Escape
    ready
    taken Escape # nothing shown: Esc reaches nothing
    save_and_quit
    expect_file "$doc" 'LOCAL x'
}

word_by_word() {
    start "$doc"
    type_text "LOCAL x"
    shown
    step_until_ready C-Right
    save_and_quit
    expect_file "$doc" 'LOCAL x = 1 + 2'
}

line_by_line() {
    start "$doc"
    type_text "LOCAL x"
    shown
    keys BTab
    ready
    save_and_quit
    expect_file "$doc" 'LOCAL x = 1 + 2'
}

alternatives_round_trip() {
    start "$doc"
    type_text "LOCAL x"
    shown
    keys C-n
    # The example provider gives the built-in cycle one choice only.
    if [ "$mode" = addin ]; then
        wait_for "LOCAL x = 3"
    else
        wait_for "No other suggestion here"
    fi
    keys C-p
    wait_for "LOCAL x = 1 + 2"
    keys Tab
    ready
    save_and_quit
    expect_file "$doc" 'LOCAL x = 1 + 2'
}

alternatives_step() {
    start "$doc"
    type_text "LOCAL x"
    shown
    keys C-n
    wait_for "LOCAL x = 3"
    keys Tab
    ready
    save_and_quit
    expect_file "$doc" 'LOCAL x = 3'
}

another_window() {
    start "$doc"
    type_text "LOCAL x"
    shown
    open_other "$other"
    # The add-in lets its keys go at its next tick, which shows nothing: a
    # Tab before it would be given back after the c.
    pause 0.3
    type_text "b"
    keys Tab
    type_text "c"
    wait_for "b   c"
    save_now
    keys F6
    wait_for "$(basename "$doc")"
    # Withdrawn before the other window came to the front: not there now.
    pause 0.3
    status_line | grep -qF "suggestion shown" && fail "the suggestion came back: $(status_line)"
    type_text " = 3"
    pause 0.3
    save_and_quit
    expect_file "$other" 'b\tc'
    expect_file "$doc" 'LOCAL x = 3'
}

saved_without_it() {
    start "$doc"
    type_text "LOCAL x"
    shown
    save_now
    ready
    save_and_quit
    expect_file "$doc" 'LOCAL x'
}

crlf_kept() {
    printf 'IF .T.\r\n' >"$doc"
    start "$doc"
    keys Down
    pause 0.2
    type_text "   x"
    shown
    keys Tab
    ready
    save_and_quit
    expect_file "$doc" 'IF .T.\r\n   x = 1'
}

nothing_there() {
    start "$doc"
    type_text "LOCAL x"
    if [ -n "${nothing_says:-}" ]; then
        wait_for "$nothing_says"
    elif [ "$mode" = addin ]; then
        wait_for "Codewren: no model server at"
    else
        wait_for "Provider failed"
    fi
    on_status "Library: ready" || fail "a suggestion came from nowhere"
    type_text " = 5"
    wait_for "LOCAL x = 5"
    save_and_quit
    expect_file "$doc" 'LOCAL x = 5'
}

# The add-in alone: a multi-line suggestion (the example provider completes
# one line) and code pages.
multi_line_crlf() {
    mode=addin
    doc=$work/multi.prg
    printf 'IF .T.\r\n' >"$doc"
    start "$doc"
    keys Down
    pause 0.2
    type_text "   x"
    shown
    wait_for "   y = 2"
    keys BTab
    wait_cursor 3 1
    on_status "suggestion shown" || fail "the rest is not shown after its first line"
    step_until_ready BTab
    save_and_quit
    expect_file "$doc" 'IF .T.\r\n   x = 1\r\n   y = 2\r\nENDIF'
}

typed_through_and_over() {
    start "$doc"
    type_text "LOCAL x"
    shown
    type_text " = 1"
    wait_cursor 1 12
    pause 0.3 # the add-in sees the typing at its next tick
    on_status "suggestion shown" || fail "typing what it holds next ended it"
    type_text "0"
    # Typed over: the typing stays; then a pause at the end of the line asks again.
    wait_for "LOCAL x = 10 = 1 + 2"
    shown
    save_and_quit
    expect_file "$doc" 'LOCAL x = 10'
}

undo_after_esc() {
    start "$doc"
    type_text "LOCAL x"
    shown
    keys Escape
    ready
    keys C-z
    save_and_quit
}

undo_after_tab() {
    start "$doc"
    type_text "LOCAL x"
    shown
    keys Tab
    ready
    keys C-z
    wait_for "Undone"
    save_and_quit
}

ask_key_mid_line() {
    mode=addin
    doc=$work/ask.prg
    start "$doc"
    type_text "ab"
    wait_cursor 1 3
    keys Left
    wait_cursor 1 2
    pause 0.5 # a pause mid-line asks nothing
    on_status "Library: ready" || fail "asked in the middle of a line"
    [ "$(requests)" = 0 ] || fail "$(requests) requests after a pause mid-line"
    keys C-Space
    shown
    wait_for "a = 1b"
    # Asked in mid-line: the rest of the line as the suffix, one line back.
    grep -qF '"prompt": "a", "suffix": "b"' "$work/requests" && grep -qF '"stop": ["\n"]' "$work/requests" ||
        fail "the request was $(cat "$work/requests")"
    keys Tab
    ready
    save_and_quit
    expect_file "$doc" 'a = 1b'
}

trace_keys() {
    mode=addin
    doc=$work/trace.prg
    start "$doc"
    type_text "LOCAL x"
    shown
    keys F3
    wait_for "Diagnosis in the trace pane"
    wait_for "Library trace (F2 hides)"
    keys F2
    wait_gone "Library trace (F2 hides)"
    keys Escape
    ready
    save_and_quit
    expect_file "$doc" 'LOCAL x'
}

code_page() {
    start "$doc"
    type_text "LOCAL x"
    shown
    keys Tab
    ready
    save_and_quit
    expect_file "$doc" 'LOCAL x = caf\351'
}

if [ "${2:-}" = consent ] || [ "${2:-}" = check ]; then
    source "$here/addin_${2}_scenarios.sh"
    echo "$passed passed, $failed failed"
    [ "$failed" -eq 0 ]
    exit
fi

serve --choice " = 1 + 2" --choice " = 3"
both "kept with Tab" kept_with_tab
both "withdrawn with Esc" withdrawn_with_esc
both "next word to the end is Tab" word_by_word
both "first line to the end is Tab" line_by_line
both "alternatives round trip" alternatives_round_trip
both "saved without the suggestion" saved_without_it
both "typed through, then over" typed_through_and_over
both "undo after Esc" undo_after_esc
both "undo after Tab" undo_after_tab
both "another window, and back" another_window
scenario "the next alternative (add-in)" play addin alternatives_step
serve --choice " = 1"
both "a CR LF file stays CR LF" crlf_kept
for m in addin builtin; do
    f=$work/$m-crlf_kept.doc
    [ ! -e "$f" ] || ! grep -qP '(?<!\r)\n' "$f" ||
        { failed=$((failed + 1)); echo "FAIL [$m: CR LF]: a bare LF in $(od -c "$f" | head -3)" >&2; }
done
serve --choice ' = 1\n   y = 2\nENDIF'
scenario "a multi-line suggestion line by line, CR LF (add-in)" multi_line_crlf
serve --choice " = café"
both "the server's UTF-8 in the host's code page" code_page
serve --choice " = 1"
scenario "Ctrl-Space asks in the middle of a line (add-in)" ask_key_mid_line
scenario "F3 and F2 with the add-in driving" trace_keys
scenario "stopped with F9 and started again (add-in)" play addin stop_and_start
kill "$server_pid" && wait "$server_pid" 2>/dev/null || true
server_pid=""
both "no server running" nothing_there
serve --choice " = 1"
url="http://127.0.0.1@example.com:$(cat "$work/port")/v1/completions"
nothing_says="Codewren: refusing" scenario "a server not on loopback is refused (add-in)" play addin nothing_there
[ "$(requests)" = 0 ] || { failed=$((failed + 1)); echo "FAIL: a request went to a refused address" >&2; }

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
