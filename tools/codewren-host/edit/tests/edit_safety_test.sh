#!/usr/bin/env bash
# The editor never loses or changes a user's file behind their back, driven
# in tmux as a person would: its questions shown in full at 80 by 24 and 40
# by 12, and no answer taken before they are; saving (read-only, owner,
# mode, hard and symbolic links, a file changed on disk, a folder removed);
# one window per file; recovery files on SIGHUP, SIGTERM and a terminal lost
# without a signal; line ends and the Windows-1252 code page; what is not a
# file refused; no provider child left; and a storm of random keys.
#
#   edit_safety_test.sh CODEWREN_HOST EXAMPLES_DIR
set -euo pipefail

host=$1
examples=$2
# shellcheck source=tmux_driver.sh
source "$(dirname "${BASH_SOURCE[0]}")/tmux_driver.sh"

# flat: the screen as one line, blanks run together (a question broken into
# rows reads as one).
flat() { screen | tr '\n' ' ' | tr -s ' '; }

# asked TEXT: the screen shows TEXT whole, however it is broken into rows
# (a name longer than a row is cut across rows, so blanks are not compared).
asked() {
    local deadline=$((SECONDS + 10)) want
    want=$(printf '%s' "$1" | tr -d ' ')
    while [ $SECONDS -le "$deadline" ]; do
        screen | tr -d ' \n' | grep -qF -- "$want" && return 0
        sleep 0.05
    done
    fail "the question was not shown whole: $1"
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

# gone PID [SECONDS]: until the process has ended.
gone() {
    local deadline=$((SECONDS + ${2:-10}))
    while kill -0 "$1" 2>/dev/null; do
        [ $SECONDS -le "$deadline" ] || fail "process $1 did not end"
        sleep 0.05
    done
}

# terminal_restored STTY_FILE: the settings the editor's terminal had after it ended.
terminal_restored() {
    wait_file "$1"
    grep -qw icanon "$1" && grep -qw echo "$1" || fail "terminal left raw: $(cat "$1")"
}

every_prompt() {
    # Each question shows whole with its answers at the size given, and Esc
    # cancels it; a suggestion shown in another window takes none of its room.
    local d=$work/prompts-${WIDTH}x$HEIGHT
    mkdir -p "$d"
    local f=$d/ux-a.prg g=$d/ux-b.prg
    printf 'IF llReady\n' >"$f"
    printf 'x\n' >"$g"
    start "$f"
    keys Down
    type_text "  EN"
    wait_for "ENDIF"
    keys C-o
    asked "Enter opens, Esc cancels. Open file:"
    type_text "$g"
    keys Enter
    wait_for "Opened ux-b.prg"
    type_text "y"
    keys C-w
    asked "Save changes to ux-b.prg before closing? y saves, Ctrl-D discards them, Esc cancels"
    keys Escape
    wait_for "Close cancelled"
    keys C-f
    asked "Enter or Ctrl-F finds the next, Esc ends. Find:"
    keys Escape
    keys C-g
    asked "Enter goes, Esc cancels. Go to line:"
    keys Escape
    keys F12
    asked "Enter saves, Esc cancels. Save as: $g"
    keys Escape
    wait_for "Not saved"
    chmod 0444 "$g"
    keys C-s
    asked "ux-b.prg is read-only (mode 0444). Ctrl-S saves it anyway, F12 saves it under another name, Esc cancels"
    keys Escape
    chmod 0644 "$g"
    sleep 1.1 # a new modification time, whatever the file system's resolution
    printf 'theirs\n' >"$g"
    keys C-s
    asked "ux-b.prg was changed on disk since it was read. Ctrl-S overwrites it, F12 saves under another name, Esc cancels"
    keys Escape
    keys C-q
    asked "Save changes to ux-a.prg? y saves, Ctrl-D discards them, Esc cancels"
    keys Escape
    wait_for "Quit cancelled"
    keys C-q
    asked "Save changes to ux-a.prg?"
    keys C-d
    asked "Save changes to ux-b.prg? y saves, Ctrl-D discards them, Esc cancels"
    keys C-d
    quit_wait
    expect_file "$f" 'IF llReady\n'
    expect_file "$g" 'theirs\n'
    # A recovery file newer than the file is offered on opening.
    printf 'IF llReady\nrescued\n' >"$f.save"
    touch -d '1 minute ago' "$f"
    start "$f"
    asked "ux-a.prg.save holds text of ux-a.prg that an editor which ended did not save, newer than the file. r opens that text here (Ctrl-Z undoes it), Esc keeps the file as saved"
    keys r
    wait_for "rescued"
    save_and_quit
    expect_file "$f" 'IF llReady\nrescued\n'
    [ ! -e "$f.save" ] || fail "the recovery file was kept after its text was saved"
}

prompt_not_seen() {
    # Keys typed before a question is drawn do not answer it: y in the same
    # burst as Ctrl-Q saves nothing, n typed into a shown question does nothing.
    local f=$work/unseen.prg
    printf 'a\n' >"$f"
    start "$f"
    type_text "b"
    wait_for "ba"
    keys C-q y
    asked "Save changes to unseen.prg? y saves"
    sleep 0.3
    expect_file "$f" 'a\n'
    type_text "n"
    sleep 0.3
    asked "Save changes to unseen.prg? y saves"
    expect_file "$f" 'a\n'
    tm has-session -t ed 2>/dev/null || fail "the editor ended"
    keys Escape
    wait_for "Quit cancelled"
    # A terminal too small for the whole question: no one-key answer either.
    tm resize-window -t ed -x 30 -y 4
    keys C-q
    sleep 0.3
    keys y
    sleep 0.3
    expect_file "$f" 'a\n'
    tm resize-window -t ed -x 100 -y 24
    asked "Save changes to unseen.prg? y saves"
    keys y
    quit_wait
    expect_file "$f" 'ba\n'
}

read_only_refused() {
    local f=$work/ro.prg
    printf 'keep\n' >"$f"
    chmod 0444 "$f"
    start "$f"
    type_text "x"
    keys C-s
    asked "ro.prg is read-only (mode 0444)."
    keys Escape
    wait_for "Not saved"
    expect_file "$f" 'keep\n'
    keys C-s
    asked "ro.prg is read-only (mode 0444)."
    keys C-s
    wait_for "Saved ro.prg"
    expect_file "$f" 'xkeep\n'
    [ "$(stat -c %a "$f")" = 444 ] || fail "mode $(stat -c %a "$f")"
    # Read-only and changed on disk as well: each is asked once, then it is written.
    type_text "y"
    sleep 1.1
    chmod 0644 "$f"
    printf 'theirs\n' >"$f"
    chmod 0444 "$f"
    keys C-s
    asked "ro.prg was changed on disk since it was read."
    keys C-s
    asked "ro.prg is read-only (mode 0444)."
    keys C-s
    wait_for "Saved ro.prg"
    quit
    expect_file "$f" 'xykeep\n'
}

owner_mode_links_kept() {
    local d=$work/links
    mkdir "$d"
    local f=$d/real.prg
    printf 'old\n' >"$f"
    chmod 0640 "$f"
    if [ "$(id -u)" = 0 ]; then chown 4242:4343 "$f"; fi
    ln "$f" "$d/hard.prg"
    ln -s real.prg "$d/sym.prg"
    local inode
    inode=$(stat -c %i "$f")
    start "$d/sym.prg"
    type_text "new "
    save_and_quit
    expect_file "$f" 'new old\n'
    expect_file "$d/hard.prg" 'new old\n'
    [ -L "$d/sym.prg" ] || fail "the symbolic link was replaced"
    [ "$(stat -c %i "$f")" = "$inode" ] || fail "the file was replaced, not written in place"
    [ "$(stat -c %a "$f")" = 640 ] || fail "mode $(stat -c %a "$f")"
    if [ "$(id -u)" = 0 ]; then
        [ "$(stat -c %u:%g "$f")" = 4242:4343 ] || fail "owner $(stat -c %u:%g "$f")"
    fi
    [ "$(ls -A "$d" | tr '\n' ' ')" = "hard.prg real.prg sym.prg " ] || fail "left: $(ls -A "$d")"
    # A dangling link gets its target made.
    ln -s made.prg "$d/dangling.prg"
    start "$d/dangling.prg"
    type_text "z"
    save_and_quit
    [ -L "$d/dangling.prg" ] || fail "the dangling link was replaced"
    expect_file "$d/made.prg" 'z'
}

changed_on_disk() {
    local f=$work/shared.prg
    printf 'mine\n' >"$f"
    start "$f"
    type_text "my "
    wait_for "my mine"
    sleep 1.1
    printf 'theirs, longer\n' >"$f"
    keys C-s
    asked "shared.prg was changed on disk since it was read."
    keys Escape
    expect_file "$f" 'theirs, longer\n'
    keys C-s
    asked "shared.prg was changed on disk since it was read."
    keys C-s
    wait_for "Saved shared.prg"
    quit
    expect_file "$f" 'my mine\n'
}

one_window_per_file() {
    local d=$work/spell
    mkdir -p "$d/sub"
    printf 'a\n' >"$d/a.prg"
    ln -s a.prg "$d/alias.prg"
    start "$d/a.prg"
    for spelling in "$d/sub/../a.prg" "$d/./a.prg" "$d/alias.prg"; do
        keys C-o
        asked "Open file:"
        type_text "$spelling"
        keys Enter
        wait_for "a.prg is open already: brought to the front"
        screen | grep -qF "(1/2)" && fail "a second window opened for $spelling"
    done
    quit
}

signal_leaves_recovery() {
    local signal=$1 code=$2
    local f=$work/sig-$signal.prg
    printf 'saved\n' >"$f"
    after="echo \$? >$(printf '%q' "$work/rc-$signal"); stty -a >$(printf '%q' "$work/stty-$signal"); sleep 30" \
        start "$f"
    type_text "unsaved "
    wait_for "unsaved saved"
    local pid
    pid=$(the_editor)
    kill -"$signal" "$pid"
    gone "$pid"
    wait_file "$work/rc-$signal"
    [ "$(cat "$work/rc-$signal")" = "$code" ] || fail "exit $(cat "$work/rc-$signal"), expected $code"
    expect_file "$f.save" 'unsaved saved\n'
    expect_file "$f" 'saved\n'
    terminal_restored "$work/stty-$signal"
    grep -qF "unsaved text of $f written to $f.save" "$work/stderr" || fail "not said: $(cat "$work/stderr")"
    tm kill-session -t ed
}
sighup_recovery() { signal_leaves_recovery HUP 129; }
sigterm_recovery() { signal_leaves_recovery TERM 143; }

lost_terminal() {
    # The terminal goes away and no SIGHUP reaches the editor (another
    # session): it ends on its own, with a recovery file, and does not spin.
    local f=$work/lost.prg
    printf 'saved\n' >"$f"
    before="trap '' HUP" wrap="setsid -w" after="echo \$? >$(printf '%q' "$work/rc-lost")" start "$f"
    type_text "unsaved "
    wait_for "unsaved saved"
    local pid
    pid=$(the_editor)
    tm kill-session -t ed
    local deadline=$((SECONDS + 5))
    while kill -0 "$pid" 2>/dev/null; do
        if [ $SECONDS -gt "$deadline" ]; then
            local cpu
            cpu=$(ps -o pcpu= -p "$pid" || true)
            kill -9 "$pid" 2>/dev/null || true
            fail "the editor went on without its terminal (${cpu:-?} % of a core)"
        fi
        sleep 0.05
    done
    wait_file "$work/rc-lost"
    [ "$(cat "$work/rc-lost")" = 1 ] || fail "exit $(cat "$work/rc-lost"), expected 1"
    expect_file "$f.save" 'unsaved saved\n'
}

crlf_kept() {
    # A CR LF file stays CR LF after a multi-line suggestion and a paste of
    # text copied from an LF file.
    local f=$work/crlf.prg g=$work/lf.prg
    printf 'IF x\r\n' >"$f"
    printf 'a = 1\nb = 2\n' >"$g"
    start "$f" --provider "cat >/dev/null; printf 'y = 1\\n  z = 2\\nw'"
    keys Down
    type_text "q"
    wait_for "Suggestion: Tab accepts"
    keys Tab
    wait_for "Suggestion accepted"
    keys Escape
    keys C-o
    asked "Open file:"
    type_text "$g"
    keys Enter
    wait_for "Opened lf.prg"
    keys S-Down S-Down
    keys C-c
    wait_for "Copied 12 characters"
    keys F6
    wait_for "Window 1 of 2: crlf.prg"
    keys C-End Enter C-v
    wait_for "Pasted"
    # The pause after the paste asks again: the save comes once that answer
    # is shown (and withdraws it), so no answer lands on the save's message.
    wait_for "Suggestion: Tab accepts"
    keys C-s
    wait_for "Saved crlf.prg"
    keys C-q
    quit_wait
    python3 - "$f" <<'PY' || fail "bare line ends in $(od -c "$f")"
import sys
data = open(sys.argv[1], "rb").read()
assert data.count(b"\n") == data.count(b"\r\n") and data.count(b"\r") == data.count(b"\r\n"), data
assert b"y = 1\r\n  z = 2\r\nw" in data and b"a = 1\r\nb = 2\r\n" in data, data
PY
}

code_page() {
    # é in a Windows-1252 file is drawn as é and typed back as its one byte;
    # with --encoding utf-8 a UTF-8 file's bytes stay as they are.
    local f=$work/latin.prg u=$work/utf8.prg
    printf 'caf\351\r\n' >"$f"
    before="export LANG=C.UTF-8" start "$f"
    wait_for "café"
    keys End
    type_text "é"
    wait_for "caféé"
    # Text to find is typed in UTF-8 and looked for in the code page.
    keys C-f
    asked "Find:"
    type_text "fé"
    keys Enter
    wait_for 'Found, from the top: "fé"'
    keys Escape
    save_and_quit
    expect_file "$f" 'caf\351\351\r\n'
    printf 'caf\303\251\n' >"$u"
    before="export LANG=C.UTF-8" start "$u" --encoding utf-8
    wait_for "café"
    keys End
    type_text "ü"
    wait_for "caféü"
    wait_for "Col 6"
    # The cursor moves, and Backspace removes, whole characters.
    keys Left
    wait_for "Col 5"
    keys BSpace
    wait_for "cafü"
    save_and_quit
    expect_file "$u" 'caf\303\274\n'
}

not_files_refused() {
    # Refused with the reason before anything blocks or is read.
    local fifo=$work/pipe big=$work/huge.prg out rc
    mkfifo "$fifo"
    truncate -s 2G "$big"
    for target in "$fifo" /dev/zero "$big" "$work"; do
        rc=0
        out=$(timeout -k 1 5 "$host" edit "$target" 2>&1 </dev/null) || rc=$?
        [ "$rc" -eq 1 ] || fail "$target: exit $rc: $out"
        case $target in
        "$fifo") want="it is a named pipe (FIFO), not a file" ;;
        /dev/zero) want="it is a character device, not a file" ;;
        "$big") want="it is 2,147,483,648 bytes; the host's positions hold files of up to 2,147,483,647 bytes" ;;
        *) want="it is a folder, not a file" ;;
        esac
        [ "$out" = "codewren-host edit: cannot read $target: $want" ] || fail "said: $out"
    done
    # Ctrl-O on one says so and the editor goes on.
    local f=$work/opener.prg
    start "$f"
    keys C-o
    asked "Open file:"
    type_text "$fifo"
    keys Enter
    wait_for "Cannot open $fifo: it is a named pipe (FIFO), not a file"
    type_text "still here"
    wait_for "still here"
    save_and_quit
}

save_as_when_folder_gone() {
    local d=$work/gone
    mkdir "$d"
    local f=$d/a.prg elsewhere=$work/rescued.prg
    printf 'text\n' >"$f"
    start "$f"
    type_text "more "
    rm -rf "$d"
    keys C-s
    wait_for "Cannot save a.prg"
    asked "F12 saves it under another name"
    keys F12
    asked "Save as: $f"
    keys -N ${#f} BSpace
    type_text "$elsewhere"
    keys Enter
    wait_for "Saved rescued.prg"
    wait_for "rescued.prg  Ln"
    quit
    expect_file "$elsewhere" 'more text\n'
}

no_provider_child_left() {
    local f=$work/kids.prg pids=$work/kids.pids
    : >"$pids"
    start "$f" --provider "sleep 30 >/dev/null 2>&1 & echo \$! >>$(printf '%q' "$pids"); echo ' + 1'"
    local i
    for i in $(seq 1 20); do
        type_text "x$i"
        wait_for "Suggestion: Tab accepts"
        keys Escape
        wait_for "Suggestion withdrawn"
        sleep 0.05
        keys Enter
    done
    [ "$(wc -l <"$pids")" -ge 20 ] || fail "only $(wc -l <"$pids") suggestions asked"
    local pid
    for pid in $(cat "$pids"); do
        local deadline=$((SECONDS + 5))
        while kill -0 "$pid" 2>/dev/null && [ "$(awk '{print $3}' "/proc/$pid/stat" 2>/dev/null)" != Z ]; do
            [ $SECONDS -le "$deadline" ] || fail "provider child $pid still runs"
            sleep 0.05
        done
    done
    discard_and_quit
}

key_storm() {
    # Thousands of random keys, every binding among them, in runs from a
    # fixed seed; after each run the saved file must be the text shown, and
    # undoing all the way back must give the original byte for byte.
    local f=$work/storm.prg orig=$work/storm.orig
    printf 'IF llReady\r\n  x = 1\r\nENDIF\r\n' >"$f"
    cp "$f" "$orig"
    local run
    for run in 1 2 3 4 5 6; do
        WIDTH=200 HEIGHT=60 DEBOUNCE=5 start "$f"
        python3 "$(dirname "${BASH_SOURCE[0]}")/key_storm.py" keys "$run" 600 | while read -r -a group; do
            tm send-keys -t ed "${group[@]}"
            [ "${group[-1]}" != Escape ] || sleep 0.04
        done
        # Back to plain editing: no question asked, no suggestion shown.
        keys Escape Escape
        sleep 0.2
        keys Escape
        keys C-s
        local deadline=$((SECONDS + 10))
        until status_line | grep -qE "Saved storm.prg|Cannot save"; do
            flat | grep -qF "Ctrl-S overwrites it" && keys C-s
            [ $SECONDS -le "$deadline" ] || fail "run $run: not saved"
            sleep 0.1
        done
        keys C-Home
        sleep 0.3
        screen >"$work/storm.screen"
        python3 "$(dirname "${BASH_SOURCE[0]}")/key_storm.py" compare "$f" "$work/storm.screen" 58 ||
            fail "run $run: the saved file is not the text shown"
        # Undo all the way back: the original, byte for byte.
        local steps=0
        until status_line | grep -qF "Nothing to undo"; do
            keys C-z C-z C-z C-z C-z C-z C-z C-z C-z C-z
            steps=$((steps + 10))
            [ "$steps" -le 20000 ] || fail "run $run: undo never reached the start"
            sleep 0.02
        done
        keys C-s
        wait_for "Saved storm.prg"
        cmp -s "$f" "$orig" || fail "run $run: undo all the way gave $(od -c "$f" | head -5)"
        quit
    done
}

familiar_keys() {
    # The keys of editors users know.
    local f=$work/familiar.prg
    printf 'IF x\n\ta = 1\n\tb = 2\nENDIF\nabcdefgh\nab\nabcdefgh\nlcName = 1\n' >"$f"
    start "$f"
    # Ctrl-G goes to a line; the column is the screen's, GETCOL's beside it.
    keys C-g
    asked "Go to line:"
    type_text "2"
    keys Enter
    wait_for "Line 2 of 9"
    keys End
    wait_for "Ln 2, Col 10 (GETCOL 7)"
    # Tab and Shift-Tab on selected lines indent and outdent them.
    keys Home S-Down S-Down
    keys Tab
    wait_for "Lines indented"
    keys BTab
    sleep 0.1
    keys BTab
    wait_for "Lines outdented"
    # Ctrl-F finds, Enter the next; Esc ends the search.
    keys C-f
    asked "Find:"
    type_text "= "
    keys Enter
    wait_for 'Found: "= " (Enter or Ctrl-F the next, Esc ends)'
    keys Enter
    wait_for "Ln 3, Col 5 (GETCOL 3)"
    keys C-f
    wait_for "Ln 8, Col 10 (GETCOL 8)"
    keys Escape
    # Ctrl-A selects all; Ctrl-Shift-Right a word.
    keys C-a C-c
    wait_for "Copied 55 characters"
    keys C-Home C-S-Right C-S-Right C-c
    wait_for "Copied 4 characters"
    # Up and Down aim for the column typed at last.
    keys C-g
    asked "Go to line:"
    type_text "5"
    keys Enter End Down
    type_text "X"
    keys Down
    type_text "Y"
    wait_for "abcYdefgh"
    # Ctrl-Space asks in the middle of a line.
    keys C-g
    asked "Go to line:"
    type_text "9"
    keys Enter
    type_text "lcN)"
    keys Left C-Space
    wait_for "Suggestion: Tab accepts"
    keys Tab
    wait_for "lcName)"
    # Keys the editor does not handle are named as on the keyboard.
    keys M-x
    wait_for "Alt-X does nothing here"
    keys C-S-Up
    wait_for "Ctrl-Shift-Up does nothing here"
    save_and_quit
    expect_file "$f" 'IF x\na = 1\nb = 2\nENDIF\nabcdefgh\nabX\nabcYdefgh\nlcName = 1\nlcName)'
    # A suggestion longer than the library shows says it was cut.
    start "$work/long.prg" --provider "cat >/dev/null; head -c 3000 /dev/zero | tr '\\0' x"
    type_text "ab"
    asked "The suggestion was cut to 2047 characters, the most the library shows"
    keys Escape
    discard_and_quit
}

example_provider_messages() {
    # The example provider: the context goes to the server as UTF-8 and the
    # suggestion comes back in the document's code page; with no server it
    # names the address and what to do; its time limit is below the editor's.
    command -v python3 >/dev/null || fail "python3 is not installed"
    model_server '[["slow", " = 1", 5], ["", " = \"caf\u00e9\"", 0]]' "$work/request2"
    local url=$model_url
    local provider
    provider=$(printf '%q' "$examples/local-model-provider.py")
    local f=$work/model.prg
    printf 'x = \351\r\n' >"$f"
    before="export LANG=C.UTF-8" start "$f" --provider "CODEWREN_MODEL_URL=$url $provider"
    keys Down
    type_text "lc"
    wait_for "Suggestion: Tab accepts"
    keys Tab
    wait_for 'lc = "café"'
    save_and_quit
    expect_file "$f" 'x = \351\r\nlc = "caf\351"'
    grep -qF '"prompt": "x = é\r\nlc"' "$work/request2" || fail "request: $(od -c "$work/request2" | head)"
    # No server: the address tried and what to do, in full above the status line.
    start "$work/none.prg" --provider "CODEWREN_MODEL_URL=http://127.0.0.1:9/v1/completions $provider"
    type_text "ab"
    asked "no model server at http://127.0.0.1:9/v1/completions: start one, or set CODEWREN_MODEL_URL"
    # A slow server: the provider's own message comes before the editor's time-out.
    discard_and_quit
    start "$work/slow.prg" --timeout 1.5 --provider "CODEWREN_MODEL_URL=$url $provider"
    type_text "slow"
    asked "did not answer within 1.1 s"
    screen | grep -qF "Provider timed out" && fail "the editor's time-out came first"
    discard_and_quit
}

interrupted_save_leftovers() {
    # What a save killed half-way left beside the file: an old temporary
    # file is removed on opening, a backup copy is named and kept.
    local d=$work/leftovers
    mkdir "$d"
    printf 'text\n' >"$d/a.prg"
    printf 'partial' >"$d/.a.prg.cwtmpAbC123"
    printf 'whole old text\n' >"$d/.a.prg.cwbakQwE456"
    touch -d '10 minutes ago' "$d/.a.prg.cwtmpAbC123" "$d/.a.prg.cwbakQwE456"
    start "$d/a.prg"
    asked "a.prg: removed .a.prg.cwtmpAbC123, left by an interrupted save; .a.prg.cwbakQwE456 beside it was left by an interrupted save"
    quit
    [ "$(ls -A "$d" | tr '\n' ' ')" = ".a.prg.cwbakQwE456 a.prg " ] || fail "left: $(ls -A "$d")"
}

for size in 80x24 40x12; do
    WIDTH=${size%x*} HEIGHT=${size#*x} scenario "every question at $size" every_prompt
done
scenario "an answer typed before the question shows" prompt_not_seen
scenario "read-only refused" read_only_refused
scenario "owner, mode, hard and symbolic links kept" owner_mode_links_kept
scenario "a file changed on disk is asked about" changed_on_disk
scenario "one window for every spelling of a path" one_window_per_file
scenario "SIGHUP leaves a recovery file" sighup_recovery
scenario "SIGTERM leaves a recovery file" sigterm_recovery
scenario "a lost terminal without SIGHUP" lost_terminal
scenario "CR LF kept after a suggestion and a paste" crlf_kept
scenario "Windows-1252 and UTF-8 shown and kept" code_page
scenario "FIFO, device, 2 GiB and folder refused" not_files_refused
scenario "save-as when the folder is gone" save_as_when_folder_gone
scenario "an interrupted save's leftovers" interrupted_save_leftovers
scenario "no provider child left" no_provider_child_left
scenario "keys editors users know" familiar_keys
scenario "the example provider's code page and messages" example_provider_messages
scenario "random-key storm" key_storm

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
