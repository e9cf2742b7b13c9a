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
# A session that outlives every editor's, so that the tmux server does not
# exit between one editor's end and the next one's start (many scenarios
# here end editors and start new ones at once).
tm new-session -d -s keepalive "sleep 3600"

# The waits are the shared driver's, each with a deadline scaled by the load
# factor: wait_file (a file's bytes), wait_cursor (the cursor's place),
# wait_gone (a text no longer on the screen). These add what this test needs.

# wait_bytes FILE FORMAT [BASE]: until FILE holds FORMAT's bytes (printf's);
# at the deadline, says what it holds.
wait_bytes() {
    local limit
    poll "${3:-10}" holds "$1" "$2" || expect_file "$1" "$2"
}

# wait_holds FILE TEXT: until FILE holds TEXT somewhere.
wait_holds() { wait_until "$1 to hold $2" 10 grep -qF -- "$2" "$1"; }

# at ROW COLUMN: until the status line puts the cursor there.
at() { wait_cursor "$1" "$2"; }

# said TEXT: the screen shows TEXT, however a message is broken into rows.
shown_whole() { screen | tr -d ' \n' | grep -qF -- "$(printf '%s' "$1" | tr -d ' ')"; }
said() { wait_until "the screen to show: $1" 10 shown_whole "$1"; }

# cleared TEXT: until the screen no longer shows TEXT (a question answered).
cleared() { wait_gone "$1"; }

# asked TEXT: the question shows TEXT whole, however it is broken into rows.
asked() { said "$1"; }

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

# wait_removed FILE: until FILE is no longer there (removed once its text was saved).
wait_removed() { wait_until "$1 to be removed" 10 test ! -e "$1"; }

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

nul_bytes_kept() {
    # A NUL byte is a byte like any other in every edit.
    local f=$work/nul.prg
    printf 'a = 1\r\nb\0c = 2\r\nd = 3\r\n' >"$f"
    start "$f"
    # Three lines selected across the NUL, indented and outdented.
    keys S-Down S-Down S-Down Tab C-s
    wait_bytes "$f" '\ta = 1\r\n\tb\0c = 2\r\n\td = 3\r\n'
    keys BTab C-s
    wait_bytes "$f" 'a = 1\r\nb\0c = 2\r\nd = 3\r\n'
    # A rewrite across it is refused before anything changes.
    keys C-k
    said "The selection holds a NUL byte, which a suggestion cannot hold: not rewritten"
    # Typed over, copied and pasted.
    keys Down Home S-Right S-Right S-Right
    type_text "B"
    keys C-s
    wait_bytes "$f" 'a = 1\r\nB = 2\r\nd = 3\r\n'
    keys C-z C-s
    wait_bytes "$f" 'a = 1\r\nb\0c = 2\r\nd = 3\r\n'
    keys C-Home Down S-Right S-Right S-Right C-c
    said "Copied 3 characters"
    keys End C-v C-s
    wait_bytes "$f" 'a = 1\r\nb\0c = 2b\0c\r\nd = 3\r\n'
    quit
    # All of a 3,021-byte file whose 9th byte is NUL cut, and pasted back.
    python3 -c "import sys; sys.stdout.buffer.write(b'IF x = 1' + b'\0' + b''.join(b'  y = %04d\r\n' % i for i in range(251)))" >"$f"
    cp "$f" "$work/nul.orig"
    [ "$(wc -c <"$f")" = 3021 ] || fail "the fixture is $(wc -c <"$f") bytes"
    start "$f"
    keys C-a C-x
    said "Cut 3021 characters"
    keys C-s
    wait_bytes "$f" ''
    keys C-v C-s
    wait_until "the paste to give back $work/nul.orig" 10 cmp -s "$f" "$work/nul.orig"
    quit
}

stopped_addin_leaves_keys() {
    # With the add-in stopped (F9) every key over a selection is the
    # editor's: typing, Backspace, Enter, Ctrl-X and Ctrl-V.
    local f=$work/stopped.prg
    printf 'abc def\nghi\n' >"$f"
    before="export CODEWREN_MODEL_URL=http://127.0.0.1:9/v1/completions" start "$f" --addin "$package/codewren.prg"
    keys F9
    wait_for "add-in stopped"
    keys S-Right S-Right
    type_text "X"
    keys S-Right BSpace
    keys S-Right Enter
    keys S-Right S-Right S-Right C-x
    keys Down S-End C-v C-s
    wait_bytes "$f" 'X\n\ndef\n'
    at 3 4
    # A q typed over a selection is there when quitting.
    keys S-Left
    type_text "q"
    keys C-s
    wait_bytes "$f" 'X\n\ndeq\n'
    keys S-Left
    type_text "r"
    keys C-q
    asked "Save changes to stopped.prg?"
    keys C-d
    quit_wait
}

# rescue_stem_in_temp FILE TMPDIR: where the private temporary folder keeps FILE's rescues.
rescue_stem_in_temp() {
    python3 - "$1" "$2" <<'PY'
import os, sys
path = os.path.realpath(sys.argv[1])
h = 1469598103934665603
for c in path.encode():
    h = ((h ^ c) * 1099511628211) % (1 << 64)
print(f"{sys.argv[2]}/codewren-{os.geteuid()}/{h:016x}-{os.path.basename(path)}")
PY
}

recovery_files_are_the_editors() {
    local d=$work/rescue
    mkdir "$d"
    local f=$d/two.prg
    printf 'saved\n' >"$f"
    touch -d '1 minute ago' "$f"
    # The user's own two.prg.save, which a rescue never touches nor offers.
    printf 'my own notes\n' >"$f.save"
    chmod 0644 "$f.save"
    touch "$f.save"
    # Two editors on one file lose their terminal: both texts are kept.
    start "$f"
    type_text "first "
    wait_for "first saved"
    tm rename-session -t ed ed1
    start "$f"
    type_text "second "
    wait_for "second saved"
    local one two
    one=$(tm display -p -t ed1 '#{pane_pid}')
    two=$(tm display -p -t ed '#{pane_pid}')
    tm kill-session -t ed1
    tm kill-session -t ed
    gone "$one"
    gone "$two"
    wait_written "$f.cwsave"
    wait_written "$f.2.cwsave"
    [ "$(cat "$f.cwsave" "$f.2.cwsave" | sort | tr '\n' ' ')" = "first saved second saved " ] ||
        fail "rescued: $(cat "$f.cwsave" "$f.2.cwsave")"
    grep -qF "unsaved text of $f written to $f.cwsave" "$work/stderr" || fail "not said: $(cat "$work/stderr")"
    grep -qF "unsaved text of $f written to $f.2.cwsave" "$work/stderr" || fail "not said: $(cat "$work/stderr")"
    expect_file "$f.save" 'my own notes\n'
    [ "$(stat -c %a "$f.save")" = 644 ] || fail "the user's file is mode $(stat -c %a "$f.save")"
    # The newest is offered, with its time; the other is named; a key that
    # answers nothing says so; Esc declines.
    local newest older newest_text
    newest=$(ls -t "$f.cwsave" "$f.2.cwsave" | head -1)
    older=$(ls -t "$f.cwsave" "$f.2.cwsave" | tail -1)
    newest_text=$(cat "$newest")
    start "$f"
    asked "$(basename "$newest") holds text of two.prg that an editor which ended did not save, written $(date -r "$newest" '+%Y-%m-%d %H:%M:%S'), newer than the file; older rescues, kept: $(basename "$older")"
    type_text "x"
    said "r opens the rescued text, Ctrl-D deletes it, Esc keeps the file as saved"
    keys Escape
    cleared "holds text of"
    # A rescue after a declined one goes beside it.
    type_text "third "
    wait_for "third saved"
    two=$(tm display -p -t ed '#{pane_pid}')
    tm kill-session -t ed
    gone "$two"
    wait_written "$f.3.cwsave"
    expect_file "$f.3.cwsave" 'third saved\n'
    [ "$(cat "$f.cwsave" "$f.2.cwsave" | sort | tr '\n' ' ')" = "first saved second saved " ] ||
        fail "a declined rescue was written over"
    # Ctrl-D deletes the one offered and offers the next; r takes it in, and
    # once saved it is gone and the older ones are not offered again.
    start "$f"
    asked "two.prg.3.cwsave holds text of two.prg"
    keys C-d
    asked "$(basename "$newest") holds text of two.prg"
    [ ! -e "$f.3.cwsave" ] || fail "Ctrl-D did not delete the rescue"
    keys r
    wait_for "$newest_text"
    keys C-s
    wait_bytes "$f" "$newest_text\n"
    wait_removed "$newest"
    [ -e "$older" ] || fail "an older rescue was removed"
    quit
    start "$f"
    pause 0.3
    screen | grep -qF "holds text of" && fail "a rescue older than the saved file was offered"
    quit
    expect_file "$f.save" 'my own notes\n'
}

newest_rescue_anywhere() {
    # The rescue in the private temporary folder (the file's folder was
    # full) is newer than the one beside the file: it is the one offered.
    local d=$work/newest
    mkdir -p "$d" "$work/tmp"
    local f=$d/n.prg stem
    printf 'saved\n' >"$f"
    touch -d '2 minutes ago' "$f"
    printf 'older rescue\n' >"$f.cwsave"
    touch -d '1 minute ago' "$f.cwsave"
    stem=$(rescue_stem_in_temp "$f" "$work/tmp")
    mkdir -p "$(dirname "$stem")"
    chmod 0700 "$(dirname "$stem")"
    printf 'newest rescue\n' >"$stem.cwsave"
    before="export TMPDIR=$(printf '%q' "$work/tmp")" start "$f"
    asked "$stem.cwsave holds text of n.prg"
    keys r
    wait_for "newest rescue"
    keys C-s
    wait_bytes "$f" 'newest rescue\n'
    quit
    [ ! -e "$stem.cwsave" ] || fail "the rescue taken in was kept"
    expect_file "$f.cwsave" 'older rescue\n'
}

every_ending_signal_rescued() {
    # Each signal that would end the editor writes the unsaved text to a
    # recovery file, puts the terminal back and ends with 128 + its number:
    # the ones asking it to end in order, and the ones meaning it failed.
    local sig n f pid
    for sig in QUIT XCPU USR1 USR2 ALRM VTALRM PROF PWR STKFLT IO RTMIN RTMAX TRAP SYS; do
        n=$(kill -l "SIG$sig" 2>/dev/null || kill -l "$sig")
        f=$work/sig-$sig.prg
        printf 'saved\n' >"$f"
        rm -f "$work/rc" "$work/stty"
        after="echo \$? >$(printf '%q' "$work/rc"); stty -a >$(printf '%q' "$work/stty"); sleep 30" start "$f"
        type_text "unsaved "
        wait_for "unsaved saved"
        pid=$(the_editor)
        kill -"$sig" "$pid"
        gone "$pid"
        wait_written "$work/rc"
        [ "$(cat "$work/rc")" = $((128 + n)) ] || fail "SIG$sig: exit $(cat "$work/rc"), expected $((128 + n))"
        expect_file "$f.cwsave" 'unsaved saved\n'
        expect_file "$f" 'saved\n'
        wait_written "$work/stty"
        grep -qw icanon "$work/stty" && grep -qw echo "$work/stty" && grep -qw isig "$work/stty" ||
            fail "SIG$sig: terminal left raw: $(cat "$work/stty")"
        grep -qF "unsaved text of $f written to $f.cwsave" "$work/stderr" ||
            fail "SIG$sig: not said: $(cat "$work/stderr")"
        tm kill-session -t ed
    done
}

# provider_started PIDS: the provider's shell and its child wrote their numbers.
provider_started() { [ "$(wc -l <"$1")" -ge 2 ]; }

providers_end_with_the_editor() {
    # A provider asked for a suggestion, its shell and a child of its own
    # still running, ends with the editor however the editor ends.
    local sig f=$work/slowkids.prg pids=$work/slowkids.pids pid
    for sig in SEGV ABRT KILL; do
        : >"$pids"
        start "$f" --timeout 60 --provider "echo \$\$ >>$(printf '%q' "$pids"); sleep 30 & echo \$! >>$(printf '%q' "$pids"); sleep 30; echo late"
        type_text "x"
        wait_until "the provider to start" 10 provider_started "$pids"
        pid=$(the_editor)
        kill -"$sig" "$pid"
        gone "$pid"
        for pid in $(cat "$pids"); do
            gone "$pid" 3
        done
        tm kill-session -t ed 2>/dev/null || true
        rm -f "$f".*cwsave
    done
}

# paste TEXT: the terminal pastes TEXT (printf's format), marked as a paste
# where the editor asked for that; its line ends go as Enter sends them (CR).
paste() {
    printf "$1" >"$work/pasted"
    tm load-buffer -b pasted "$work/pasted"
    tm paste-buffer -p -b pasted -t ed
}

paste_as_it_came() {
    # A block pasted from elsewhere (LF line ends, 0/4/8/4/0 indented) goes
    # into a CR LF file as it came, in CR LF, after an indented line too,
    # and is one step to undo.
    local f=$work/paste.prg
    printf 'IF x\r\n    y = 1\r\nENDIF\r\n' >"$f"
    before="export LANG=C.UTF-8" start "$f"
    keys Down End Enter
    paste 'DO WHILE .T.\n    IF a\n        b = "caf\303\251"\n    ENDIF\nENDDO'
    keys C-s
    wait_bytes "$f" 'IF x\r\n    y = 1\r\n    DO WHILE .T.\r\n    IF a\r\n        b = "caf\351"\r\n    ENDIF\r\nENDDO\r\nENDIF\r\n'
    keys C-z C-s
    wait_bytes "$f" 'IF x\r\n    y = 1\r\n    \r\nENDIF\r\n'
    # A Tab in a paste is a tab, not a key that indents or accepts.
    keys C-Home S-Down
    paste '\tz'
    keys C-s
    wait_bytes "$f" '\tz    y = 1\r\n    \r\nENDIF\r\n'
    # Into a question that takes one key the paste answers nothing; into a
    # file name it goes as typed, to its first line end.
    type_text "w"
    keys C-q
    asked "Save changes to paste.prg?"
    paste 'y\n'
    said "A paste does not answer the question above"
    keys Escape
    cleared "Save changes to paste.prg?"
    wait_bytes "$f" '\tz    y = 1\r\n    \r\nENDIF\r\n'
    keys C-o
    asked "Open file:"
    paste "$work/other.prg\nignored"
    keys Enter
    wait_for "Opened other.prg"
    keys C-w
    wait_for "paste.prg [+]  Ln"
    discard_and_quit
}

# ends_in_abc FILE: the 5 MB line was saved with abc typed at its end.
ends_in_abc() { [ "$(tail -c 4 "$1")" = abc ]; }

esc_never_lost() {
    # On a 5 MB line the editor is busy: F12, Esc, then abc 50 ms later
    # cancel the question and type abc; no file is ever named with them.
    local f=$work/long.prg
    python3 -c "import sys; sys.stdout.write('x' * 5000000 + '\n')" >"$f"
    start "$f"
    keys End
    at 1 5000001
    keys F12
    sleep 0.02
    keys Escape
    sleep 0.05
    type_text "abc"
    at 1 5000004
    keys C-s
    wait_until "$f to end in abc" 20 ends_in_abc "$f"
    [ "$(ls "$work" | grep -c '^long.prg.')" = 0 ] || fail "a file named of keys: $(ls "$work")"
    quit
    # Esc and a key at once, with a suggestion shown and in a question: Esc,
    # then the key.
    local g=$work/quick.prg
    printf 'IF llReady\n' >"$g"
    start "$g"
    keys Down
    type_text "  EN"
    wait_for "  ENDIF"
    keys Escape a
    wait_for "  ENa"
    keys C-o Escape b
    wait_for "  ENab"
    keys C-s
    wait_bytes "$g" 'IF llReady\n  ENab'
    quit
}

undo_beyond_a_thousand() {
    # 1,100 edits, each a step of its own: undo takes every one back.
    local f=$work/undo.prg
    printf 'start\n' >"$f"
    start "$f"
    local group="" i
    for i in $(seq 1 100); do group="$group x Left"; done
    for i in $(seq 1 11); do
        # shellcheck disable=SC2086
        keys $group
    done
    at 1 1
    keys C-s
    wait_bytes "$f" "$(printf 'x%.0s' $(seq 1 1100))start\n"
    for i in $(seq 1 11); do
        keys -N 100 C-z
    done
    keys C-z
    said "Nothing to undo"
    keys C-s
    wait_bytes "$f" 'start\n'
    quit
}

failed_save_in_place_is_not_a_change() {
    # A file written in place (it has a second name) that the disk cannot
    # take (here a file size limit) is put back; the next Ctrl-S fails for
    # the same reason, not as a file another program changed.
    local d=$work/inplace
    mkdir "$d"
    local f=$d/full.prg
    printf 'small\n' >"$f"
    ln "$f" "$d/second-name.prg"
    before="ulimit -f 1" start "$f"
    paste "$(printf 'y%.0s' $(seq 1 1500))"
    keys C-s
    said "Cannot save full.prg: File too large"
    expect_file "$f" 'small\n'
    type_text "z"
    keys C-s
    said "Cannot save full.prg: File too large"
    screen | grep -qF "changed on disk" && fail "a failed save of its own was taken for another program's change"
    keys C-z C-z C-s
    wait_bytes "$f" 'small\n'
    screen | grep -qF "changed on disk" && fail "a failed save of its own was taken for another program's change"
    type_text "ok "
    keys C-s
    wait_bytes "$d/second-name.prg" 'ok small\n'
    quit
}

stray_bytes_stand_apart() {
    # With --encoding utf-8 a stray byte is a character of its own: one
    # Backspace takes it alone. In Windows-1252 the five undefined bytes and
    # control characters are drawn apart from a real "?".
    local u=$work/stray.prg w=$work/undefined.prg
    printf 'caf\303\251\251\n' >"$u"
    before="export LANG=C.UTF-8" start "$u" --encoding utf-8
    keys End BSpace C-s
    wait_bytes "$u" 'caf\303\251\n'
    keys BSpace C-s
    wait_bytes "$u" 'caf\n'
    quit
    printf 'a\201b?c\000d\235e\n' >"$w"
    before="export LANG=C.UTF-8" start "$w"
    screen | head -1 | grep -qxF "a�b?c␀d�e" || fail "drawn as: $(screen | head -1)"
    quit
}

scenario "Ctrl-Left never splits CR LF" ctrl_left_keeps_crlf
scenario "NUL bytes in every edit" nul_bytes_kept
scenario "a stopped add-in leaves every key to the editor" stopped_addin_leaves_keys
scenario "recovery files are the editor's own" recovery_files_are_the_editors
scenario "the newest rescue is offered wherever it is" newest_rescue_anywhere
scenario "every signal that would end the editor is rescued" every_ending_signal_rescued
scenario "providers end with the editor" providers_end_with_the_editor
scenario "a terminal paste goes in as it came" paste_as_it_came
scenario "Esc is never lost to a busy editor" esc_never_lost
scenario "undo beyond a thousand steps" undo_beyond_a_thousand
scenario "a failed save in place is no change on disk" failed_save_in_place_is_not_a_change
scenario "stray and undefined bytes stand apart" stray_bytes_stand_apart

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
