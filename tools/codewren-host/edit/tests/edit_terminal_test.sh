#!/usr/bin/env bash
# Drives `codewren-host edit` in a detached tmux session as a person would:
# keys go in with send-keys, the screen comes back with capture-pane, and
# every wait polls the screen against a deadline.
#
#   edit_terminal_test.sh CODEWREN_HOST EXAMPLES_DIR
set -euo pipefail

host=$1
examples=$2
# shellcheck source=tmux_driver.sh
source "$(dirname "${BASH_SOURCE[0]}")/tmux_driver.sh"

accept_with_tab() {
    local f=$work/accept.prg
    printf 'LOCAL lcName\nlcName = ALLTRIM(lcInput)\n' >"$f"
    start "$f"
    keys Down Down
    type_text "lcName ="
    wait_shown
    wait_for "lcName = ALLTRIM(lcInput)" # shown in the text, selected
    [ "$(screen | grep -cF 'lcName = ALLTRIM(lcInput)')" -eq 2 ] || fail "suggestion not in the text"
    keys Tab
    wait_for "Suggestion accepted"
    save_and_quit
    # Tab accepted: no tab character typed, the cursor after the suggestion.
    expect_file "$f" 'LOCAL lcName\nlcName = ALLTRIM(lcInput)\nlcName = ALLTRIM(lcInput)'
}

withdraw_with_esc() {
    local f=$work/withdraw.prg
    printf 'IF llReady\n' >"$f"
    start "$f"
    keys Down
    type_text "  EN"
    wait_shown
    wait_for "  ENDIF"
    keys Escape
    wait_for "Suggestion withdrawn"
    screen | grep -qx '  EN' || fail "the line is not as typed"
    # Esc withdrew; a second Esc has nothing to withdraw and types nothing.
    keys Escape
    save_and_quit
    expect_file "$f" 'IF llReady\n  EN'
}

type_over() {
    local f=$work/typeover.prg
    printf 'lnTotal = 0\n' >"$f"
    start "$f"
    keys Down
    type_text "x = lnT"
    wait_shown
    wait_for "x = lnTotal"
    # Typing goes on over the selected suggestion; Esc then removes nothing
    # of the user's, and Tab (no suggestion now) indents as usual.
    type_text "y"
    wait_for "Suggestion typed over: your text stays"
    # Esc has nothing to show for it: read alone, or Esc and z are Alt-Z.
    taken Escape
    type_text "z"
    wait_for "x = lnTyz"
    pause 0.3 # a debounce and more: no suggestion may come for "lnTyz"
    on_status "Library: ready" || fail "a suggestion came for lnTyz"
    keys Tab
    type_text "!"
    save_and_quit
    expect_file "$f" 'lnTotal = 0\nx = lnTyz\t!'
}

cursor_leaves() {
    local f=$work/leave.prg
    printf 'lcCustomer = 1\n\nlast line\n' >"$f"
    start "$f"
    keys Down
    type_text "lcCu"
    wait_shown
    # Down leaves it: it is withdrawn first, and the cursor goes down from
    # where the typing ended.
    keys Down
    wait_for "Suggestion withdrawn"
    wait_ready
    keys Home Tab # no suggestion any more: an ordinary tab
    save_and_quit
    expect_file "$f" 'lcCustomer = 1\nlcCu\n\tlast line\n'
}

provider_fails() {
    local f=$work/fails.prg
    start "$f" --provider 'cat >/dev/null; echo "model server not reachable" >&2; exit 3'
    type_text "ab"
    wait_for "Provider failed (exit 3): model server not reachable"
    type_text "c"
    wait_for "abc"
    keys C-q
    wait_for "Save changes to fails.prg?"
    keys C-d
    quit_wait
    [ ! -e "$f" ] || fail "quitting without saving wrote the file"
}


typing_while_provider_hangs() {
    # A provider that would take 30 s: the typing must show long before.
    local f=$work/busy.prg
    local pids=$work/busy.pids
    start "$f" --timeout 30 --provider "echo \$\$ >>$(printf '%q' "$pids"); exec sleep 60"
    type_text "ab"
    wait_for "asking the provider"
    type_text "cd"
    wait_for "abcd"
    status_line | grep -qF "timed out" && fail "the provider's time ran out first"
    keys C-q
    wait_for "Save changes"
    keys C-d
    quit_wait
    # Quitting ended the provider still running.
    local pid
    for pid in $(cat "$pids"); do
        ! kill -0 "$pid" 2>/dev/null || fail "provider $pid still runs"
    done
}

provider_times_out() {
    local f=$work/hangs.prg
    local pids=$work/hang.pids
    start "$f" --provider "echo \$\$ >>$(printf '%q' "$pids"); exec sleep 30"
    type_text "ab"
    wait_for "Provider timed out after 2.0 s; no suggestion"
    # The provider was ended, and the editor goes on as before.
    local pid
    for pid in $(cat "$pids"); do
        ! kill -0 "$pid" 2>/dev/null || fail "provider $pid still runs"
    done
    type_text "c"
    wait_for "abc"
    save_and_quit
    expect_file "$f" 'abc'
}

editing_keys() {
    local f=$work/keys.prg
    local i
    for i in $(seq 1 30); do printf 'line %d\n' "$i"; done >"$f"
    start "$f"
    # The screen has 23 text rows, so a page is 22 lines.
    keys NPage End
    type_text "X"
    wait_for "line 23X"
    keys PPage Home
    type_text "Y"
    wait_for "Yline 1"
    keys DC BSpace Down Down End Enter
    type_text "Z"
    wait_cursor 4 2
    save_and_quit
    local want=$work/keys.want
    {
        printf 'ine 1\nline 2\nline 3\nZ\n'
        for i in $(seq 4 30); do
            [ "$i" -eq 23 ] && printf 'line 23X\n' || printf 'line %d\n' "$i"
        done
    } >"$want"
    cmp -s "$f" "$want" || fail "$(diff "$f" "$want")"
}

provider_prints_nothing() {
    local f=$work/empty.prg
    start "$f" --provider 'cat >/dev/null; printf "\\n"'
    type_text "ab"
    wait_for "Provider printed nothing; no suggestion"
    save_and_quit
    expect_file "$f" 'ab'
}

provider_suggests() {
    # The context arrives on stdin; what the provider prints is offered.
    local f=$work/provider.prg
    local seen=$work/context
    printf 'x = 1\n' >"$f"
    start "$f" --provider "cat >$(printf '%q' "$seen"); echo ' + 41'"
    keys Down
    type_text "y = x"
    wait_shown
    keys Tab
    wait_for "Suggestion accepted"
    save_and_quit
    expect_file "$f" 'x = 1\ny = x + 41'
    expect_file "$seen" 'x = 1\ny = x'
}

provider_without_the_call_log() {
    # The provider inherits no descriptor of the editor's call log: it
    # counts its own descriptors that name the log and suggests the count.
    local f=$work/inherit.prg log=$work/calls_inherited
    printf 'x = 1\n' >"$f"
    : >"$log"
    before="export CODEWREN_EDIT_CALL_LOG=$(printf '%q' "$log")" start "$f" --provider \
        "cat >/dev/null; n=0; for d in /proc/\$\$/fd/*; do case \$(readlink \"\$d\") in *calls_inherited) n=\$((n + 1)) ;; esac; done; echo \" + \$n\""
    keys Down
    type_text "y = x"
    wait_shown
    keys Tab
    wait_for "Suggestion accepted"
    save_and_quit
    expect_file "$f" 'x = 1\ny = x + 0'
}

trace_pane() {
    local f=$work/trace.prg
    start "$f"
    keys F2
    wait_for "-- Library trace (F2 hides)"
    type_text "q"
    wait_for "Codewren: GetCursorCol: Column 2 (pos 1 - lineStart 0)"
    keys F2
    wait_gone "Library trace"
    keys C-q
    wait_for "Save changes"
    keys C-d
    quit_wait
}

local_model_example() {
    # The example provider against a stand-in model server on loopback.
    command -v python3 >/dev/null || fail "python3 is not installed"
    model_server '[["lcN", "ame = UPPER(lcName)\nsecond line", 0]]' "$work/request"
    local url=$model_url
    local f=$work/model.prg
    printf 'LOCAL lcName\n' >"$f"
    start "$f" --provider "CODEWREN_MODEL_URL=$url $(printf '%q' "$examples/local-model-provider.py")"
    keys Down
    type_text "lcN"
    wait_shown
    keys Tab
    wait_for "Suggestion accepted"
    save_and_quit
    # Only the rest of the line is offered.
    expect_file "$f" 'LOCAL lcName\nlcName = UPPER(lcName)'
    grep -qF '"prompt": "LOCAL lcName\nlcN"' "$work/request" || fail "request: $(cat "$work/request")"
    # A server that is not on loopback is refused before anything is sent.
    local out
    if out=$(echo "x" | CODEWREN_MODEL_URL=http://192.0.2.1:8080/v1/completions \
        "$examples/local-model-provider.py" 2>&1); then
        fail "a non-loopback URL was accepted: $out"
    fi
    echo "$out" | grep -qF "loopback" || fail "unclear refusal: $out"
    # It completes only: a rewrite is refused, and the server is not asked.
    rm -f "$work/request"
    if out=$(echo "x = 1" | CODEWREN_MODE=rewrite CODEWREN_MODEL_URL=$url \
        "$examples/local-model-provider.py" 2>&1); then
        fail "a rewrite was answered: $out"
    fi
    echo "$out" | grep -qF "does not rewrite" || fail "unclear refusal: $out"
    [ ! -e "$work/request" ] || fail "the server was asked for a rewrite"
}

save_keeps_mode() {
    # The saved file keeps its mode; a new file gets what the umask gives; no
    # temporary is left beside either.
    mkdir "$work/modes"
    local f=$work/modes/kept.prg n=$work/modes/new.prg
    printf 'a\n' >"$f"
    chmod 0751 "$f"
    before="umask 027" start "$f"
    type_text "b"
    save_and_quit
    expect_file "$f" 'ba\n'
    [ "$(stat -c %a "$f")" = 751 ] || fail "mode $(stat -c %a "$f") after the save"
    before="umask 027" start "$n"
    type_text "c"
    save_and_quit
    [ "$(stat -c %a "$n")" = 640 ] || fail "new file's mode $(stat -c %a "$n")"
    [ "$(ls -A "$work/modes" | tr '\n' ' ')" = "kept.prg new.prg " ] || fail "left: $(ls -A "$work/modes")"
}

failed_save() {
    # A save past the file size limit fails: the file stays as it was, the
    # status line says why, no temporary is left, and the text is still
    # there to save once the limit is lifted.
    mkdir "$work/limited"
    local f=$work/limited/big.prg
    local i
    for i in $(seq 1 2000); do printf 'line %d of a file larger than the limit\n' "$i"; done >"$f"
    cp "$f" "$work/big.orig"
    before="ulimit -f 16" start "$f"
    type_text "X"
    keys C-s
    wait_for "Cannot save big.prg: File too large"
    cmp -s "$f" "$work/big.orig" || fail "the failed save changed the file"
    [ "$(ls -A "$work/limited")" = big.prg ] || fail "left: $(ls -A "$work/limited")"
    screen | grep -qF "big.prg [+]" || fail "the text no longer shows as unsaved"
    keys C-q
    wait_for "Save changes to big.prg?"
    keys C-d
    quit_wait
}

large_file() {
    # 100,000 lines: opening, moving, typing and saving stay quick.
    local f=$work/large.prg want=$work/large.want
    awk 'BEGIN { for (i = 1; i <= 100000; i++) printf "line %d = %d\n", i, i * 7 }' >"$f"
    local started limit now
    now_ms
    started=$now
    start_seconds=5 start "$f"
    wait_cursor 1 1 5
    # Ten pages down (22 lines each), then to the end of line 221.
    keys NPage NPage NPage NPage NPage NPage NPage NPage NPage NPage End
    wait_cursor 221 16 5
    type_text " + x"
    wait_for "line 221 = 1547 + x" 5
    keys Enter
    type_text "y = 1"
    wait_cursor 222 6 5
    keys Escape # no suggestion wanted
    keys C-s
    wait_for "Saved large.prg" 5
    quit
    now_ms
    scaled_ms 20
    [ $((now - started)) -le "$limit" ] || fail "took $((now - started)) ms (load factor $(load_factor))"
    awk 'BEGIN { for (i = 1; i <= 100000; i++) { printf "line %d = %d", i, i * 7;
                 if (i == 221) printf " + x\ny = 1"; printf "\n" } }' >"$want"
    cmp -s "$f" "$want" || fail "$(diff "$f" "$want" | head)"
}

bad_input() {
    # Refused before the screen is taken over: a message and exit status 1.
    local out rc
    rc=0
    out=$("$host" --library "$work/missing.fll" edit "$work/x.prg" 2>&1 </dev/null) || rc=$?
    [ "$rc" -eq 1 ] || fail "missing library: exit $rc"
    echo "$out" | grep -qF "cannot load $work/missing.fll" || fail "missing library: $out"
    rc=0
    out=$("$host" edit "$work" 2>&1 </dev/null) || rc=$?
    [ "$rc" -eq 1 ] || fail "folder as file: exit $rc"
    echo "$out" | grep -qF "cannot read $work" || fail "folder as file: $out"
    # No terminal: one line and exit status 2, at once, nothing drawn.
    rc=0
    out=$(timeout 10 "$host" edit "$work/x.prg" 2>&1 </dev/null) || rc=$?
    [ "$rc" -eq 2 ] || fail "no terminal: exit $rc"
    [ "$out" = "codewren-host edit: standard input is not a terminal" ] || fail "no terminal: $out"
}

no_terminal_output() {
    # The keyboard is a terminal, the output a file: refused the same way.
    local out=$work/drawn rc_file=$work/rc
    tm new-session -d -s ed -x "${WIDTH:-100}" -y "${HEIGHT:-24}" \
        "$(printf '%q ' "$host" edit "$work/y.prg") >$(printf '%q' "$out") 2>&1; echo \$? >$(printf '%q' "$rc_file")"
    wait_until "the editor to exit" 10 test -s "$rc_file"
    [ "$(cat "$rc_file")" = 2 ] || fail "exit $(cat "$rc_file")"
    [ "$(cat "$out")" = "codewren-host edit: standard output is not a terminal" ] || fail "said: $(cat "$out")"
}

message_stays_until_a_key() {
    # A suggestion that arrives after a save does not take the save's
    # message away: it stays until the next key, which says its own. The
    # provider answers once the gate file is there.
    local f=$work/stays.prg gate=$work/stays.gate
    printf 'x = 1\n' >"$f"
    start "$f" --timeout 60 --provider \
        "cat >/dev/null; while [ ! -e $(printf '%q' "$gate") ]; do sleep 0.05; done; echo ' + 1'"
    keys Down
    type_text "y = x"
    wait_status "asking the provider"
    keys C-s
    wait_for "Saved stays.prg"
    touch "$gate"
    wait_shown
    on_status "Saved stays.prg" || fail "a suggestion's arrival replaced the save's message"
    keys Escape
    wait_for "Suggestion withdrawn"
    quit
    expect_file "$f" 'x = 1\ny = x'
}

# editor_pid: the editor's process in the pane (the pane's shell may have
# exec'd it or started it).
editor_pid() {
    local pid
    pid=$(tm display -p -t ed '#{pane_pid}')
    if [ "$(cat "/proc/$pid/comm")" != codewren-host ]; then
        pid=$(cat "/proc/$pid/task/$pid/children")
        pid=${pid%% *}
    fi
    echo "$pid"
}

# wakeups PID SECONDS: how often the process went to sleep and woke in that time.
wakeups() {
    local before after
    before=$(awk '/^voluntary_ctxt_switches/ {print $2}' "/proc/$1/status")
    sleep "$2"
    after=$(awk '/^voluntary_ctxt_switches/ {print $2}' "/proc/$1/status")
    echo $((after - before))
}

idle_sleeps() {
    # Nothing pending: the editor sleeps until a key comes, with and without
    # a suggestion shown (the old loop woke a hundred times a second).
    local f=$work/idle.prg
    printf 'IF llReady\n' >"$f"
    start "$f"
    local pid n
    pid=$(editor_pid)
    n=$(wakeups "$pid" 1.5)
    [ "$n" -le 3 ] || fail "woke $n times in 1.5 s with nothing to do"
    keys Down
    type_text "  EN"
    wait_shown
    pause 0.3 # the held keys' releases are past
    n=$(wakeups "$pid" 1.5)
    [ "$n" -le 3 ] || fail "woke $n times in 1.5 s with a suggestion shown"
    keys Tab
    wait_for "Suggestion accepted"
    save_and_quit
    # The accepted closer lines up with its IF.
    expect_file "$f" 'IF llReady\nENDIF'
}

# trace_shows TEXT: the trace pane (opened with F2 first) shows TEXT.
trace_shows() { wait_for "$1"; }

selection_keys() {
    local f=$work/select.prg
    printf 'alpha beta\ngamma\n' >"$f"
    DEBOUNCE=60000 WIDTH=160 start "$f"
    keys F2
    wait_for "-- Library trace (F2 hides)"
    keys S-Right C-c
    wait_until "the status line to say: Copied 1 character" 10 eval 'status_line | grep -qE "Copied 1 character( |$)"'
    keys S-Right S-Right S-Right S-Right C-c
    wait_for "Copied 5 characters"
    trace_shows "[CODEWREN_GETSELECTED] Codewren: GetSelectedText: SAVED FILE - Success"
    # Typing over the selection replaces it through the library.
    type_text "ALPHA"
    wait_for "ALPHA beta"
    trace_shows "[CODEWREN_REPLACESEL] Codewren: ReplaceSelectedText: Replaced selection successfully"
    # Pasting at a bare cursor inserts.
    keys Down End C-v
    wait_for "gammaalpha"
    trace_shows "[CODEWREN_INSERT] Codewren: Text inserted successfully"
    # Shift-Home selects back to the line's start; Ctrl-X cuts it.
    keys S-Home C-x
    wait_for "Cut 10 characters"
    keys Up End C-v
    wait_for "ALPHA betagammaalpha"
    # Shift-Up from the text's end and Backspace: the selection goes.
    keys C-End S-Up S-Left BSpace
    save_and_quit
    expect_file "$f" 'ALPHA betagammaalpha'
}

selection_nothing_selected() {
    local f=$work/nosel.prg
    printf 'abc\n' >"$f"
    DEBOUNCE=60000 start "$f"
    keys C-c
    wait_for "Nothing selected"
    keys C-v
    wait_for "Nothing to paste"
    quit
    expect_file "$f" 'abc\n'
}

rewrite_kept_and_withdrawn() {
    local f=$work/rewrite.prg
    printf 'a = 1\r\n  b = 2\r\nc = 3\r\n' >"$f"
    cp "$f" "$work/rewrite.orig"
    DEBOUNCE=60000 WIDTH=160 start "$f"
    keys C-k
    wait_for "Select the text to rewrite first"
    keys Down S-Down S-Down C-k
    wait_for "Rewrite: Tab keeps it, Esc puts your text back"
    wait_for "  * b = 2"
    wait_for "* c = 3"
    keys Escape
    wait_for "Rewrite withdrawn: your text is back"
    keys C-s
    wait_for "Saved "
    cmp -s "$f" "$work/rewrite.orig" || fail "the withdrawn rewrite changed the file: $(od -c "$f")"
    # The original stands selected again: Ctrl-K once more, and Tab keeps it.
    keys C-k
    wait_for "Rewrite: Tab keeps it"
    keys Tab
    wait_for "Rewrite kept"
    save_and_quit
    expect_file "$f" 'a = 1\r\n  * b = 2\r\n* c = 3\r\n'
}

rewrite_by_provider() {
    local f=$work/rewrite2.prg
    printf 'x = 1\ny = 2\n' >"$f"
    cat >"$work/rewriter.sh" <<'SH'
#!/bin/sh
[ "$CODEWREN_MODE" = rewrite ] || exit 3
tr a-z A-Z
SH
    chmod +x "$work/rewriter.sh"
    DEBOUNCE=60000 start "$f" --provider "$work/rewriter.sh"
    keys S-Down C-k
    wait_for "Rewrite: Tab keeps it"
    wait_for "X = 1"
    # Moving away puts the user's text back first.
    keys Down
    wait_for "Rewrite withdrawn: your text is back"
    keys Up S-Down C-k
    wait_for "Rewrite: Tab keeps it"
    keys Tab
    wait_for "Rewrite kept"
    save_and_quit
    expect_file "$f" 'X = 1\ny = 2\n'
}

two_windows() {
    local a=$work/win_a.prg b=$work/win_b.prg
    printf 'IF llReady\n' >"$a"
    printf 'LOCAL x\n' >"$b"
    WIDTH=160 start "$a"
    keys Down
    type_text "  EN"
    wait_shown
    keys F2
    # Another window in front: the suggestion is withdrawn first.
    keys C-o
    wait_for "Suggestion withdrawn"
    wait_for "Open file:"
    type_text "$b"
    keys Enter
    wait_for "Opened win_b.prg in window 2 of 2"
    wait_for "[CODEWREN_SETWINDOW] Codewren: Window handle set to: 2"
    keys C-End Tab
    keys F6
    wait_for "Window 1 of 2: win_a.prg"
    status_line | grep -qF "suggestion shown" && fail "the suggestion came back: $(status_line)"
    type_text "D"
    wait_for "Suggestion: Tab accepts"
    keys Tab
    wait_for "Suggestion accepted"
    keys C-s
    wait_for "Saved win_a.prg"
    keys S-F6
    wait_for "Window 2 of 2: win_b.prg"
    # Closing with unsaved changes asks first; the bound window is released.
    keys C-w
    wait_for "Save changes to win_b.prg before closing?"
    keys y
    wait_for "Closed win_b.prg; win_a.prg in front"
    wait_for "[CODEWREN_CLOSEWIN] Codewren: Window reference cleared (not physically closed)"
    quit
    expect_file "$a" 'IF llReady\nENDIF'
    expect_file "$b" 'LOCAL x\n\t'
}

word_by_word_is_tab() {
    local f
    for how in tab words lines; do
        f=$work/words_$how.prg
        printf 'lcName = ALLTRIM(lcInput)\n' >"$f"
        WIDTH=160 start "$f" # room for the counts
        keys Down
        type_text "lcName ="
        wait_shown
        case $how in
        tab) keys Tab ;;
        words)
            keys C-Right
            wait_for "accepted 0 + 1 in part" # the rest still shown
            on_status "Library: suggestion shown" || fail "the rest is not shown"
            keys C-Right C-Right
            wait_for "accepted 0 + 3 in part"
            keys C-Right
            ;;
        lines) keys BTab ;;
        esac
        wait_for "Suggestion accepted"
        type_text "!"
        wait_for "(lcInput)!"
        save_and_quit
        expect_file "$f" 'lcName = ALLTRIM(lcInput)\nlcName = ALLTRIM(lcInput)!'
    done
}

alternatives_round_trip() {
    local f=$work/alt.prg
    printf '' >"$f"
    start "$f"
    type_text "DO"
    wait_for "Library: suggestion shown 1/2"
    wait_for "DO WHILE .T."
    keys C-n
    wait_for "Library: suggestion shown 2/2"
    wait_for "DO CASE"
    keys C-n
    wait_for "Library: suggestion shown 1/2"
    keys C-p
    wait_for "Library: suggestion shown 2/2"
    keys Escape
    wait_for "Suggestion withdrawn"
    save_and_quit
    expect_file "$f" 'DO'
    # A provider's alternatives, separated by NUL bytes.
    printf 'x = \n' >"$f"
    start "$f" --provider "printf 'one\\0two\\0three'"
    keys End
    type_text "a"
    wait_for "Library: suggestion shown 1/3"
    keys C-p
    wait_for "Library: suggestion shown 3/3"
    wait_for "x = athree"
    keys Tab
    wait_for "Suggestion accepted"
    save_and_quit
    expect_file "$f" 'x = athree\n'
}

cache_runs_no_provider() {
    local f=$work/cache.prg
    printf '' >"$f"
    cat >"$work/counting.sh" <<SH
#!/bin/sh
echo run >>"$work/runs"
printf 'otal + 1'
SH
    chmod +x "$work/counting.sh"
    : >"$work/runs"
    WIDTH=220 start "$f" --provider "$work/counting.sh"
    type_text "x = lnT"
    wait_for "x = lnTotal + 1"
    wait_shown
    keys Escape
    wait_for "Suggestion withdrawn"
    # Back at the same place: shown again from the cache.
    keys BSpace
    type_text "T"
    wait_for "1 from cache"
    wait_for "x = lnTotal + 1"
    keys Escape
    # Read alone (Esc and a letter read together are Alt with the letter).
    wait_for "withdrawn 2"
    # Typed on into what it said, after a pause: the rest from the cache.
    type_text "ot"
    wait_for "2 from cache"
    wait_shown
    keys Tab
    wait_for "Suggestion accepted"
    wait_for "[shown 3, accepted 1 + 0 in part, withdrawn 2, 2 from cache]"
    save_and_quit
    expect_file "$f" 'x = lnTotal + 1'
    [ "$(wc -l <"$work/runs")" -eq 1 ] || fail "the provider ran $(wc -l <"$work/runs") times"
}

undo_after_accept() {
    local f=$work/undo.prg
    printf 'IF llReady\n' >"$f"
    start "$f"
    keys Down
    type_text "  EN"
    wait_shown
    keys Escape
    wait_for "Suggestion withdrawn"
    type_text "D"
    wait_shown
    keys Tab
    wait_for "Suggestion accepted"
    # The accepted closer (and its realignment) is one step; the typing one more.
    keys C-z
    wait_for "Undone (1 to undo, 1 to redo)"
    screen | grep -qx '  END' || fail "undo did not leave the typed line"
    keys C-z
    wait_for "Undone (0 to undo, 2 to redo)"
    keys C-z
    wait_for "Nothing to undo"
    keys C-y C-y
    wait_for "Redone (2 to undo, 0 to redo)"
    save_and_quit
    expect_file "$f" 'IF llReady\nENDIF'
}

typing_through() {
    local f=$work/through.prg
    printf 'lnTotal = 0\n' >"$f"
    # A long pause before asking: what comes back at once is no new request.
    DEBOUNCE=1500 WIDTH=160 start "$f" # room for the counts
    keys Down
    type_text "x = lnT"
    wait_shown
    type_text "ota"
    wait_cursor 2 11
    # Still shown, and not shown again from the cache after a pause.
    wait_shown
    on_screen "[shown 1, accepted 0 + 0 in part, withdrawn 0]" || fail "shown again: $(status_line)"
    keys Tab
    wait_for "Suggestion accepted"
    save_and_quit
    expect_file "$f" 'lnTotal = 0\nx = lnTotal'
}

keys_help_and_diagnosis() {
    local f=$work/help.prg
    printf 'RETU' >"$f"
    WIDTH=160 HEIGHT=90 start "$f"
    wait_for "F1 lists the keys"
    keys F1
    wait_for "-- Keys (F1 or Esc hides)"
    wait_for "Enter withdraws it and breaks the line as usual"
    keys Escape
    keys F5
    wait_for "F5 does nothing here (F1 lists the keys)"
    keys C-t
    wait_for "Ctrl-T does nothing here"
    # F3 opens the trace pane for what it shows.
    keys F3
    wait_for "-- Library trace (F2 hides)"
    wait_for "[CODEWREN_DIAGNOSE]"
    wait_for "[CODEWREN_CURSORINFO]"
    wait_for "[CODEWREN_STATUS] State: 1"
    wait_for "[CODEWREN_TEST] Codewren is working correctly!"
    # No trailing blank after RETURN.
    keys F2 End
    type_text "R"
    wait_shown
    keys Tab
    wait_for "Suggestion accepted"
    # Ctrl-Left and Ctrl-Right move a word at a time when nothing is shown.
    type_text " lnX"
    keys C-Left C-Left
    type_text "<"
    keys C-Right
    type_text ">"
    save_and_quit
    expect_file "$f" '<RETURN> lnX'
}

every_function_reached() {
    # Each user action reaches the functions the README's table says; all
    # 27 are reached. The editor names each call in $CODEWREN_EDIT_CALL_LOG.
    local f=$work/all.prg b=$work/all_b.prg log=$work/calls
    printf 'IF llReady\n' >"$f"
    printf 'x\n' >"$b"
    : >"$log"
    local mark=0
    # expect_calls NAME...: called since the last step.
    expect_calls() {
        local name
        for name in "$@"; do
            tail -n +$((mark + 1)) "$log" | grep -qx "$name" ||
                fail "no $name since the last step: $(tail -n +$((mark + 1)) "$log" | sort -u | tr '\n' ' ')"
        done
        mark=$(wc -l <"$log")
    }
    before="export CODEWREN_EDIT_CALL_LOG=$(printf '%q' "$log")" WIDTH=160 start "$f"
    expect_calls CODEWREN_INIT CODEWREN_VERSION CODEWREN_STATUS CODEWREN_GETROW CODEWREN_GETCOL
    keys Down
    type_text "  EN"
    wait_shown
    expect_calls CODEWREN_GETLINE CODEWREN_CONTEXT CODEWREN_SUGGEST
    keys Tab
    wait_for "Suggestion accepted"
    expect_calls CODEWREN_CHECKKEYS CODEWREN_ACCEPT CODEWREN_REPLACESEL
    keys Enter
    type_text "LO"
    wait_shown
    keys Escape
    wait_for "Suggestion withdrawn"
    expect_calls CODEWREN_CHECKKEYS CODEWREN_HIDE
    type_text "C"
    wait_shown
    # Left leaves it: asked whether the cursor is still in it, it is
    # withdrawn first.
    keys Left
    wait_for "Suggestion withdrawn"
    expect_calls CODEWREN_ISSELECTED CODEWREN_HIDE
    keys End Enter
    type_text "LO"
    wait_shown
    type_text "X"
    wait_for "Suggestion typed over: your text stays"
    expect_calls CODEWREN_CLEARSTATE
    keys S-Home C-c
    wait_for "Copied 3 characters"
    expect_calls CODEWREN_HASSELECTION CODEWREN_GETSELECTED
    keys End C-v
    wait_for "LOXLOX"
    expect_calls CODEWREN_INSERT
    keys F3
    wait_for "Diagnosis in the trace pane"
    expect_calls CODEWREN_DIAGNOSE CODEWREN_CURSORINFO CODEWREN_STATUS CODEWREN_DEBUGWINDOW CODEWREN_GETPOS \
        CODEWREN_ISEDITORACTIVE CODEWREN_ISACTIVE CODEWREN_TEST CODEWREN_VERSION
    keys C-o
    type_text "$b"
    keys Enter
    wait_for "Opened all_b.prg"
    expect_calls CODEWREN_SETWINDOW
    keys C-w
    wait_for "Closed all_b.prg"
    expect_calls CODEWREN_CLOSEWIN
    keys C-q
    wait_for "Save changes to all.prg?"
    keys C-d
    quit_wait
    expect_calls CODEWREN_SHUTDOWN
    local n
    n=$(sort -u "$log" | grep -c '^CODEWREN_')
    [ "$n" -eq 27 ] || fail "$n functions reached: $(sort -u "$log" | tr '\n' ' ')"
    expect_file "$f" 'IF llReady\n'
    expect_file "$b" 'x\n'
}

scenario "bad input" bad_input
scenario "no terminal for the output" no_terminal_output
scenario "idle editor sleeps" idle_sleeps
scenario "accept with Tab" accept_with_tab
scenario "withdraw with Esc" withdraw_with_esc
scenario "type over a suggestion" type_over
scenario "cursor leaves a suggestion: withdrawn first" cursor_leaves
scenario "provider that fails" provider_fails
scenario "typing while a provider hangs" typing_while_provider_hangs
scenario "provider past its time" provider_times_out
scenario "provider that prints nothing" provider_prints_nothing
scenario "provider that suggests" provider_suggests
scenario "provider without the call log" provider_without_the_call_log
scenario "a message stays until the next key" message_stays_until_a_key
scenario "trace pane" trace_pane
scenario "editing keys" editing_keys
scenario "local model example" local_model_example
scenario "save keeps the mode" save_keeps_mode
scenario "failed save" failed_save
scenario "large file" large_file
scenario "selection replaced, copied and pasted" selection_keys
scenario "clipboard keys with nothing selected" selection_nothing_selected
scenario "rewrite kept and withdrawn" rewrite_kept_and_withdrawn
scenario "rewrite by a provider" rewrite_by_provider
scenario "two windows: a suggestion withdrawn before the other" two_windows
scenario "word by word and first line equal Tab" word_by_word_is_tab
scenario "alternatives round trip" alternatives_round_trip
scenario "cache hit runs no provider" cache_runs_no_provider
scenario "undo after accept" undo_after_accept
scenario "typing through a suggestion" typing_through
scenario "keys, help and diagnosis" keys_help_and_diagnosis
scenario "every function reached by a user action" every_function_reached

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
