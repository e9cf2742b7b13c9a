# The check scenarios of addin_terminal_test.sh (sourced by it with "check"):
# `DO codewren WITH "check"` run in the editor by a start-up program of the
# user's (examples/addin/start_with_check.prg, beside codewren.prg as
# installed) and again from the key it binds (F11), with the document's
# window in front; its report beside codewren.prg, its summary on the status
# line, nothing of the user's code sent, and the add-in working on after it.
# Then on a slow server: what the check says while it waits is on the screen
# while it waits, over the document drawn before the start-up program ran.

installed=$work/installed
mkdir -p "$installed"
cp "$root/package/codewren.prg" "$root/examples/addin/start_with_check.prg" "$installed/"
report=$installed/codewren-check.txt
mode=addin
addin=$installed/start_with_check.prg

# report_written: the report is there whole (its last line is).
report_written() {
    wait_until "$report to be written whole" 10 grep -qs "No code of yours went anywhere" "$report"
}
# reported PATTERN: a line of the report matches the extended regular expression, whole.
reported() {
    tr -d '\r' <"$report" | grep -qxE -- "$1" || fail "no line of the report matches: $1
$(cat "$report")"
}

checked_in_the_editor() {
    doc=$work/check.prg
    printf '* CHECK_SECRET_4711\r\nLOCAL lnSecret\r\n' >"$doc"
    start "$doc"
    # The start-up program's check ran with the document in front.
    wait_for "Codewren check: 30 ok, 0 not ok"
    report_written
    local u=${url//./\\.}
    reported "ok      library: Codewren\.fll 1\.0\.0 was loaded \(.*\), and CODEWREN_TEST\(\) answers Codewren is working correctly!"
    reported "ok      editor window: CHECK\.PRG is in front and answers as an editor \(CODEWREN_ISEDITORACTIVE\(\) \.T\.; .*\)"
    reported "ok      keys: 31 key labels taken by ON KEY LABEL and given back: .*, CODEWREN_KEYS_LEAVE \(F6,SHIFT\+F6,CTRL\+O,CTRL\+W,CTRL\+Q,F12,CTRL\+G,CTRL\+F,CTRL\+A\), the movement keys and LEFTMOUSE"
    reported "ok      timer: a Timer event ran [0-9]+ ms after it was started, with CHECK\.PRG in front \(_VFP\.AutoYield \.T\.\); the add-in's own timer has not run yet: it has just started"
    reported "ok      server: $u answered a one-token request in [0-9]+ ms, model \"loopback\""
    reported "ok      setting CODEWREN_KEYS_LEAVE: F6,SHIFT\+F6,CTRL\+O,CTRL\+W,CTRL\+Q,F12,CTRL\+G,CTRL\+F,CTRL\+A \(environment\)"
    [ "$(requests)" = 1 ] || fail "$(requests) requests after the first check: $(cat "$work/requests")"
    # Again from the key, in the window: a new report, one more request.
    rm -f "$report"
    keys F11
    report_written
    wait_for "Codewren check: 30 ok, 0 not ok"
    wait_until "the second check's request" 10 test "$(requests)" = 2
    reported "ok      timer: a Timer event ran [0-9]+ ms after it was started, with CHECK\.PRG in front \(_VFP\.AutoYield \.T\.\); the add-in's own timer has run [1-9][0-9]* times since it started"
    grep -qF '"prompt": "Codewren check"' "$work/requests" || fail "the check asked: $(cat "$work/requests")"
    ! grep -qF "SECRET" "$work/requests" "$report" || fail "the user's code went out: $(cat "$work/requests")"
    # The add-in works on: its keys are its own again (Ctrl-Space asks at
    # once: typing right after a move would count with the move).
    keys C-End
    wait_cursor 3 1
    type_text "LOCAL x"
    wait_cursor 3 8
    keys C-Space
    shown
    wait_for "LOCAL x = 1"
    keys Tab
    ready
    save_and_quit
    expect_file "$doc" '* CHECK_SECRET_4711\r\nLOCAL lnSecret\r\nLOCAL x = 1'
}

serve --choice " = 1"
scenario "the check from a start-up program and from its key (add-in)" checked_in_the_editor

# asking_while_out N: the screen shows the document and the check's message
# that it is asking, and the server has had N requests: the check is waiting
# on the answer to the last (the server holds each for $delay s).
asking_while_out() {
    local now_shown
    now_shown=$(screen)
    [[ $now_shown == *"* SLOW_SERVER_DOC"* && $now_shown == *"Codewren check: asking the model server"* ]] &&
        [[ $now_shown != *"Codewren check: 30 ok"* ]] && [ "$(requests)" = "$1" ]
}

asked_on_a_slow_server() {
    doc=$work/slow.prg
    printf '* SLOW_SERVER_DOC\r\nLOCAL lnWaiting\r\n' >"$doc"
    # The check waits for the server longer than the server keeps it waiting.
    extra_env=CODEWREN_MODEL_TIMEOUT=60 launch "$doc"
    wait_until "the document and the start-up check's asking message while its request is out" 10 \
        asking_while_out 1
    wait_for "Codewren check: 30 ok, 0 not ok" 20
    ready
    # From its key: the last check's summary gives way to this one's asking.
    keys F11
    wait_until "the check's asking message in place of the last one's summary while its request is out" 10 \
        asking_while_out 2
    wait_for "Codewren check: 30 ok, 0 not ok" 20
    quit
}

# The server's delay is long enough to be seen on a busy machine too.
scaled_ms 3
delay=$((limit / 1000)).$((limit % 1000 / 100))
serve --delay "$delay" --choice " = 1"
scenario "the check's message while a slow server keeps it waiting (add-in)" asked_on_a_slow_server
