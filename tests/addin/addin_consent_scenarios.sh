# The consent scenarios of addin_terminal_test.sh (sourced by it with
# "consent"): a suggestion becomes text only through an accept key, every
# other way of leaving it takes it out first, and what the user typed stays.
# Where both drivers can play a scenario, the same keys go to the add-in and
# to the built-in cycle and the saved bytes must be equal (and as expected).

# click ROW COLUMN: the left mouse button pressed and let go at a cell of the
# screen (both from 0), as a terminal reports it in the SGR form.
click() {
    tm send-keys -t ed -l $'\e'"[<0;$(($2 + 1));$(($1 + 1))M"
    tm send-keys -t ed -l $'\e'"[<0;$(($2 + 1));$(($1 + 1))m"
}

# no_requests: the stand-in server was not asked.
no_requests() { [ "$(requests)" = 0 ] || fail "$(requests) requests went to the server: $(cat "$work/requests")"; }

# gone_quiet MS: for that long (times the load factor) the status line says
# no suggestion is shown.
gone_quiet() {
    local limit now start
    scaled_ms "$(($1 / 1000)).$(printf '%03d' $(($1 % 1000)))"
    now_ms
    start=$now
    while [ $((now - start)) -lt "$limit" ]; do
        on_status "Library: ready" || fail "a suggestion is shown: $(status_line)"
        sleep 0.1
        now_ms
    done
}

# echo_within SECONDS TEXT SEEN: types TEXT; the screen must show SEEN
# within SECONDS times the load factor, but never more than twice SECONDS
# (the server thinks for 3 s: a key held back by it must still be caught).
echo_within() {
    local limit now started
    scaled_ms "$1"
    [ "$limit" -le $(($1 * 2000)) ] || limit=$(($1 * 2000))
    now_ms
    started=$now
    type_text "$2"
    until screen | grep -qF -- "$3"; do
        now_ms
        [ $((now - started)) -le "$limit" ] ||
            fail "typing \"$2\" showed only after $((now - started)) ms (limit $limit ms)"
        sleep 0.02
    done
}

# ---- Movement alone asks nothing and keeps nothing --------------------------

# The user moves through a CR LF file and pauses on a blank line: nothing is
# asked, nothing added, the file is saved as it was.
moving_adds_nothing() {
    printf 'PROCEDURE a\r\nx = 1\r\n\r\n   y = 2\r\nENDPROC\r\n' >"$doc"
    start "$doc"
    keys Down Down
    pause 1.2
    gone_quiet 300
    keys Down Down
    pause 0.5
    no_requests
    status_line | grep -qF "[+]" && fail "moving made the file changed: $(status_line)"
    keys C-q
    quit_wait_or_fail
    expect_file "$doc" 'PROCEDURE a\r\nx = 1\r\n\r\n   y = 2\r\nENDPROC\r\n'
}

# Clicks alone, nothing shown: from a line's end to the end of the line
# below, and between blank lines down and up (where Enter and a Backspace at
# a line's start would put the cursor too). Nothing is asked or added.
clicks_add_nothing() {
    printf 'x = 0\nLOCAL q\n\n\ny = 1\n' >"$doc"
    start "$doc"
    keys End
    wait_cursor 1 6
    pause 0.3
    click 1 40
    wait_cursor 2 8
    gone_quiet 800
    click 2 0
    wait_cursor 3 1
    gone_quiet 800
    click 3 0
    wait_cursor 4 1
    gone_quiet 800
    click 2 0
    wait_cursor 3 1
    gone_quiet 800
    click 1 40
    wait_cursor 2 8
    gone_quiet 800
    no_requests
    keys C-q
    quit_wait_or_fail
    expect_file "$doc" 'x = 0\nLOCAL q\n\n\ny = 1\n'
}

# Typing that goes to another line asks as typing does: Enter at a line's
# end, and Backspace on a blank line (back to the end of the one above).
line_keys_ask() {
    printf 'x = 0\n\n' >"$doc"
    start "$doc"
    keys End
    wait_cursor 1 6
    pause 0.3
    keys Enter
    wait_cursor 2 1
    shown
    keys Escape
    ready
    keys BSpace
    wait_cursor 1 6
    shown
    keys Escape
    ready
    save_and_quit
    expect_file "$doc" 'x = 0\n\n'
}

# quit_asked_nothing: the editor has ended without asking to save.
quit_asked_nothing() {
    ! screen | grep -qF "Save changes" || fail "quitting asked to save a file that only the cursor moved in"
    ! tm has-session -t ed 2>/dev/null
}
quit_wait_or_fail() { wait_until "the editor to quit" 10 quit_asked_nothing; }

# shown_on_line_two: a CR LF file of one line, "LOCAL x" typed on the
# second, its suggestion shown.
shown_on_line_two() {
    printf 'x = 1\r\n' >"$doc"
    start "$doc"
    keys Down
    pause 0.2
    type_text "LOCAL x"
    shown
}

# left_by KEY...: a suggestion shown at the end of the second line, then the
# keys; "Z" typed where they put the cursor. The file is CR LF. (Typing that
# follows a move within one of the add-in's ticks counts with the move, so
# the add-in first sees the move alone.)
left_by() {
    shown_on_line_two
    keys "$@"
    ready
    type_text "Z"
    pause 0.3
    save_and_quit
}
left_by_up() { left_by Up; expect_file "$doc" 'x = 1Z\r\nLOCAL x'; }
left_by_left() { left_by Left; expect_file "$doc" 'x = 1\r\nLOCAL Zx'; }
left_by_right() { left_by Right; expect_file "$doc" 'x = 1\r\nLOCAL xZ'; }
left_by_home() { left_by Home; expect_file "$doc" 'x = 1\r\nZLOCAL x'; }
left_by_page_up() { left_by PPage; expect_file "$doc" 'Zx = 1\r\nLOCAL x'; }
left_by_ctrl_left() { left_by C-Left; expect_file "$doc" 'x = 1\r\nLOCAL Zx'; }
left_by_ctrl_home() { left_by C-Home; expect_file "$doc" 'Zx = 1\r\nLOCAL x'; }

# A click elsewhere takes the suggestion out first; the click then lands
# where it pointed: on the first line, and on the suggestion's own text
# (after it is gone, the end of the line).
left_by_click_above() {
    shown_on_line_two
    click 0 2
    ready
    type_text "Z"
    pause 0.3
    save_and_quit
    expect_file "$doc" 'x Z= 1\r\nLOCAL x'
}
left_by_click_on_it() {
    shown_on_line_two
    click 1 10
    ready
    type_text "Z"
    pause 0.3
    save_and_quit
    expect_file "$doc" 'x = 1\r\nLOCAL xZ'
}

# Saving, closing its window, opening or going to another: the suggestion is
# out of the text first, and is not there on coming back.
left_by_close() {
    start "$doc"
    type_text "LOCAL x"
    shown
    keys C-w
    wait_for "Save changes"
    screen | grep -qF "LOCAL x = 1" && fail "the suggestion is still in the text while closing"
    keys y
    quit_wait
    expect_file "$doc" 'LOCAL x'
}
left_by_other_window() {
    start "$doc"
    type_text "LOCAL x"
    shown
    open_other "$other"
    type_text "b"
    pause 0.3
    save_now
    keys F6
    wait_for "$(basename "$doc")"
    gone_quiet 500
    save_and_quit
    expect_file "$other" 'b'
    expect_file "$doc" 'LOCAL x'
}

# ---- Typing over and through: what was typed stays --------------------------

# The server answers ")": the user types it. It is theirs now: Esc (which
# withdraws the ")" asked for after it, if that came) and a save leave it.
typed_the_closer() {
    start "$doc"
    type_text "x = ABS(y"
    shown
    type_text ")"
    pause 0.5
    keys Escape
    pause 0.2
    save_and_quit
    expect_file "$doc" 'x = ABS(y)'
}

# typed_it_all FINISH: the whole suggestion typed at once (within one of the
# add-in's timer ticks), then FINISH.
typed_it_all() {
    start "$doc"
    type_text "LOCAL x"
    shown
    type_text " = 1 + 2"
    sleep 0.05 # a gap between keys, as a person leaves one, not a wait
    keys "$1"
    pause 0.3
    save_and_quit
}
typed_it_all_esc() { typed_it_all Escape; expect_file "$doc" 'LOCAL x = 1 + 2'; }
typed_it_all_save() { typed_it_all C-s; expect_file "$doc" 'LOCAL x = 1 + 2'; }

# long_line LENGTH: a line of LENGTH characters, a suggestion at its end,
# typed over; Esc, Tab and the save leave what was typed.
long_line() {
    { printf '* '; head -c $(($1 - 2)) /dev/zero | tr '\0' 'a'; printf '\r\n'; } >"$doc"
    start "$doc"
    keys End
    pause 0.2
    type_text " x"
    shown 20
    # Typed over: a pause after it asks again, and that one is withdrawn.
    type_text "q"
    wait_for "xq = 1 + 2" 20
    shown 20
    keys Escape
    ready
    keys Tab
    pause 0.2
    save_and_quit
    local want
    want=$(mktemp -p "$work")
    { printf '* '; head -c $(($1 - 2)) /dev/zero | tr '\0' 'a'; printf ' xq\t\r\n'; } >"$want"
    cmp -s "$doc" "$want" || fail "the long line was saved as $(tail -c 40 "$doc" | od -c | head -3)"
}
long_line_600() { long_line 600; }
long_line_4000() { long_line 4000; }

# Long lines with blank lines between them, more than the library's 4,095
# characters of context in the lines asked for: the library cuts the
# context there and then drops the blank lines' line breaks, so it is under
# the cap and still stops short of the cursor. What is asked ends at the
# cursor all the same.
# context_past_blank_lines [BLANKS]: BLANKS blank lines (8) after each long
# line.
context_past_blank_lines() {
    local long blanks=${1:-8}
    long=$(head -c 1400 /dev/zero | tr '\0' 'b')
    for _ in 1 2 3; do
        printf '* %s\n' "$long"
        head -c "$blanks" /dev/zero | tr '\0' '\n'
    done >"$doc"
    start "$doc"
    keys C-End
    wait_cursor $((3 * (blanks + 1) + 1)) 1
    pause 0.3
    type_text "LOCAL x"
    shown 20
    grep -qE '"prompt": "[^"]*LOCAL x", ' "$work/requests" ||
        fail "the context asked about stops short of the cursor: $(cut -c1-60 "$work/requests") ... $(tail -c 120 "$work/requests")"
    keys Escape
    ready
    save_and_quit
}

context_past_many_blank_lines() { context_past_blank_lines 60; }

# line_past_the_cap: a line longer than the context's cap, typed on at its
# end: not asked about, and said.
line_past_the_cap() {
    { printf '* '; head -c 5000 /dev/zero | tr '\0' 'c'; printf '\n'; } >"$doc"
    start "$doc"
    keys End
    wait_cursor 1 5003
    pause 0.3
    type_text " x"
    wait_for "too long to ask about"
    no_requests
    save_and_quit
}

# One Ctrl-Z takes back the accepted suggestion alone, not the typing before it.
undo_takes_the_suggestion() {
    start "$doc"
    type_text "LOCAL x"
    shown
    keys Tab
    ready
    wait_for "LOCAL x = 1 + 2"
    keys C-z
    wait_for "Undone"
    save_and_quit
    expect_file "$doc" 'LOCAL x'
}

# ---- Line ends: the document's ----------------------------------------------

# On the first line of an LF file, asked with Ctrl-Space, a two-line answer
# goes in with LF.
lf_first_line() {
    printf 'LOCAL y\nx = 1\n' >"$doc"
    start "$doc"
    keys End C-Space
    shown
    keys Tab
    ready
    save_and_quit
    expect_file "$doc" 'LOCAL y = 2\nRETURN y\nx = 1\n'
}
# end_kept CONTENT WANT: CONTENT's second line asked about at its end with
# Ctrl-Space, the two-line answer taken with Tab: the file is WANT, in the
# document's one line end (a CR alone, or an LF on the last line that has
# none after it, are line ends like any other).
end_kept() {
    printf "$1" >"$doc"
    start "$doc"
    keys Down End C-Space
    shown
    keys Tab
    ready
    save_and_quit
    expect_file "$doc" "$2"
}
cr_file() { end_kept 'x = 1\rLOCAL y\r' 'x = 1\rLOCAL y = 2\rRETURN y\r'; }
lf_last_line() { end_kept 'x = 1\nLOCAL y' 'x = 1\nLOCAL y = 2\nRETURN y'; }
# In a new file (no line end yet) the host's CR LF.
new_file_crlf() {
    start "$doc"
    type_text "LOCAL y"
    shown
    keys Tab
    ready
    save_and_quit
    expect_file "$doc" 'LOCAL y = 2\r\nRETURN y'
}
# Word by word through a two-line answer in an LF file: every part LF.
lf_word_by_word() {
    printf 'LOCAL y\nx = 1\n' >"$doc"
    start "$doc"
    keys End C-Space
    shown
    keep_words
    ready
    save_and_quit
    expect_file "$doc" 'LOCAL y = 2\nRETURN y\nx = 1\n'
}

# ---- Stop ----------------------------------------------------------------------

# Shown in one window, another opened in front, F9: nothing of it is left
# in the first window.
stop_with_two_windows() {
    mode=addin
    doc=$work/stop1.prg
    other=$work/stop2.prg
    start "$doc"
    type_text "LOCAL x"
    shown
    open_other "$other"
    keys F9
    wait_for "add-in stopped"
    keys F6
    wait_for "$(basename "$doc")"
    save_now
    keys C-q
    quit_wait
    expect_file "$doc" 'LOCAL x'
}

# ---- The server: slow, silent, huge ------------------------------------------

# asked_once: a request reached the stand-in server.
asked_once() { [ "$(requests)" -ge 1 ]; }

# asked_once: a request reached the stand-in server.
asked_once() { [ "$(requests)" -ge 1 ]; }

# A key typed while the server thinks shows at once.
typing_while_it_thinks() {
    start "$doc"
    type_text "LOCAL x"
    wait_until "a request to the server" 10 asked_once
    # The status line says an answer is awaited.
    if [ "$mode" = addin ]; then wait_for "asking the model server"; else wait_for "asking the provider"; fi
    pause 0.1
    echo_within 1 "y" "LOCAL xy"
    echo_within 1 "z" "LOCAL xyz"
    keys C-q
    wait_for "Save changes"
    keys C-d
    quit_wait
}

# The answer comes while Ctrl-O asks for a file's name: it is withdrawn
# before the other window comes to the front, never left behind out of sight.
answer_during_open() {
    start "$doc"
    type_text "LOCAL x"
    wait_until "a request to the server" 10 asked_once
    keys C-o
    wait_for "Open file:"
    shown 20
    type_text "$other"
    keys Enter
    wait_for "Opened $(basename "$other")"
    ready
    type_text "b"
    pause 0.3
    save_now
    keys F6
    wait_for "Window 1 of 2"
    ! screen | grep -qF "LOCAL x = 1" || fail "the suggestion was left in the window behind"
    save_and_quit
    expect_file "$other" 'b'
    expect_file "$doc" 'LOCAL x'
}

# CODEWREN_MODEL_TIMEOUT=1.5 against a server that answers after 3 s: one
# limit, said within it, and the late answer never shown.
one_time_limit() {
    mode=addin
    doc=$work/limit.prg
    extra_env="CODEWREN_MODEL_TIMEOUT=1.5" start "$doc"
    type_text "LOCAL x"
    local started=$SECONDS
    wait_for "did not answer within 1.5 s" 5
    [ $((SECONDS - started)) -le 3 ] || fail "the time limit was said after $((SECONDS - started)) s"
    # and what to do about it
    on_screen "CODEWREN_MODEL_TIMEOUT" || fail "the time limit says nothing to do"
    gone_quiet 3000
    keys C-q
    wait_for "Save changes"
    keys C-d
    quit_wait
}

# huge_answer LIMIT TEXT: the server's answer is huge; the editor goes on
# taking keys and says TEXT.
huge_answer() {
    start "$doc"
    type_text "LOCAL x"
    wait_for "$2" 20
    echo_within "$1" "q" "q"
    keys C-q
    wait_for "Save changes"
    keys C-d
    quit_wait
}
answer_of_100k() { huge_answer 1 "cut to 2047 characters"; }
answer_of_1m() { huge_answer 1 "${huge_says:-cut to 2047 characters}"; }

# ---- Messages -------------------------------------------------------------------

# says TEXT...: with the add-in started in the environment $extra_env, the
# screen shows every TEXT (each one standing until a key), and never NOT.
says() {
    mode=addin
    doc=$work/says.prg
    start "$doc"
    local text
    for text in "$@"; do
        wait_for "$text"
    done
    [ -z "${never:-}" ] || ! screen | grep -qF -- "$never" || fail "the screen shows: $never"
    keys C-q
    quit_wait
}

# asked_says TEXT: "LOCAL x" typed; after the pause the screen shows TEXT.
asked_says() {
    mode=addin
    doc=$work/asked.prg
    start "$doc"
    type_text "LOCAL x"
    wait_for "$1"
    status_line | grep -qF "Library: ready" || fail "a suggestion came: $(status_line)"
    keys C-q
    wait_for "Save changes"
    keys C-d
    quit_wait
}

# ---- The cache, the request, the key ---------------------------------------------

# Asked once at "LOCAL x"; withdrawn; typing on into what it said (" =") and
# back to the same place show it again without asking.
cached_by_context() {
    start "$doc"
    type_text "LOCAL x"
    shown
    keys Escape
    ready
    type_text " ="
    shown
    wait_for "LOCAL x = 1 + 2"
    [ "$(requests)" = 1 ] || fail "$(requests) requests for one context and what it said"
    keys Escape
    ready
    save_and_quit
    expect_file "$doc" 'LOCAL x ='
}

# At a line's end: no suffix, a stop at a blank line; the key goes as a
# bearer token and is said nowhere.
request_and_key() {
    mode=addin
    doc=$work/key.prg
    extra_env="CODEWREN_API_KEY=sekrit-123" start "$doc"
    type_text "LOCAL x"
    shown
    grep -qF '"prompt": "LOCAL x", "max_tokens": 48, "temperature": 0.2, "stop": ["\n\n", "\r\n\r\n"], "n": 3}' \
        "$work/requests" || fail "the request was $(cat "$work/requests")"
    [ "$(cat "$work/headers")" = "Bearer sekrit-123" ] || fail "the server had: $(cat "$work/headers")"
    keys F3
    wait_for "Diagnosis in the trace pane"
    ! screen | grep -qF "sekrit" || fail "the key is on the screen"
    keys Escape
    ready
    save_and_quit
    ! grep -qF "sekrit" "$work/stderr" || fail "the key is in the error output"
}

# A server elsewhere: only with CODEWREN_ALLOW_REMOTE=1 and over https; here
# the host's HTTP object itself reaches loopback only, and says so.
remote_refused_http() {
    mode=addin
    doc=$work/remote.prg
    url="http://example.invalid/v1/completions" extra_env="CODEWREN_ALLOW_REMOTE=1" start "$doc"
    wait_for "only over https"
    keys C-q
    quit_wait
}
remote_by_the_host() {
    mode=addin
    doc=$work/remote.prg
    url="https://example.invalid/v1/completions" extra_env="CODEWREN_ALLOW_REMOTE=1" start "$doc"
    type_text "LOCAL x"
    wait_for "Only loopback addresses"
    no_requests
    keys C-q
    wait_for "Save changes"
    keys C-d
    quit_wait
}

# ---- A source of the user's own, the package README's way -----------------------

# The package README: SET PROCEDURE TO the source, CODEWREN_SOURCE naming it,
# DO codewren; the editor runs that program with --addin.
own_source_started() {
    local folder=$work/installed
    mkdir -p "$folder"
    cp "$addin" "$root/examples/addin/mysnippets.prg" "$root/examples/addin/start_with_snippets.prg" "$folder/"
    doc=$folder/own.prg
    : >"$work/stderr"
    tm new-session -d -s ed -x 120 -y 24 "CODEWREN_SOURCE=MySnippets $(printf '%q ' "$host") edit --debounce 50 \
        --addin $(printf '%q' "$folder/start_with_snippets.prg") $(printf '%q' "$doc") 2>>$(printf '%q' "$work/stderr")"
    wait_for "suggestions on (MySnippets())"
    type_text "IF"
    shown
    keys Tab
    ready
    # F9 stops it (DO codewren WITH "stop") and starts the program again.
    keys F9
    wait_for "add-in stopped"
    keys F9
    wait_for "suggestions on (MySnippets())"
    save_and_quit
    expect_file "$doc" 'IF .T.\r\nENDIF'
}

# ---- The play list -------------------------------------------------------------

serve --choice " = 1 + 2" --choice " = 3"
both "moving alone adds nothing" moving_adds_nothing
both "clicks alone ask nothing" clicks_add_nothing
both "Enter and Backspace ask as typing does" line_keys_ask
both "Up withdraws it first" left_by_up
both "Left withdraws it first" left_by_left
both "Right withdraws it first" left_by_right
both "Home withdraws it first" left_by_home
both "PageUp withdraws it first" left_by_page_up
both "Ctrl-Left withdraws it first" left_by_ctrl_left
both "Ctrl-Home withdraws it first" left_by_ctrl_home
both "a click above withdraws it first" left_by_click_above
both "a click on it withdraws it first" left_by_click_on_it
both "closing its window withdraws it first" left_by_close
both "another window withdraws it first" left_by_other_window
both "typed all of it, then Esc" typed_it_all_esc
both "typed all of it, then saved" typed_it_all_save
both "one Ctrl-Z takes the suggestion alone" undo_takes_the_suggestion
both "a 600-character line" long_line_600
both "a 4,000-character line" long_line_4000
both "a context cut short among blank lines" context_past_blank_lines
extra_env="CODEWREN_CONTEXT_LINES=200" builtin_args="--context-lines 200" \
    both "a context of 200 lines cut short among blank lines" context_past_many_blank_lines
both "a line past the context's cap" line_past_the_cap
scenario "stopped with a second window in front (add-in)" stop_with_two_windows
both "an answer kept by its context" cached_by_context
scenario "the request at a line's end and the key (add-in)" request_and_key
scenario "a source of the user's own, started as the package README says" own_source_started
serve --choice ")"
both "the closer typed by hand" typed_the_closer
serve --choice " = 2\nRETURN y"
scenario "an LF file's first line (add-in)" play addin lf_first_line
scenario "word by word in an LF file (add-in)" play addin lf_word_by_word
scenario "a new file gets CR LF (add-in)" play addin new_file_crlf
scenario "a CR file stays CR (add-in)" play addin cr_file
scenario "an LF file's last line, no line end after it (add-in)" play addin lf_last_line
serve --choice " = 1" --delay 3
builtin_args="--timeout 10" both "typing while the server thinks" typing_while_it_thinks
builtin_args="--timeout 10" both "an answer while Ctrl-O asks" answer_during_open
scenario "one time limit (add-in)" one_time_limit
serve --choice "a" --repeat 100000
both "a 100 KB answer" answer_of_100k
serve --choice "a" --repeat 1048576
huge_says="refused" scenario "a 1 MB answer (add-in)" play addin answer_of_1m
scenario "a 1 MB answer (built-in cycle)" play builtin answer_of_1m
serve --choice " = 1"
extra_env="CODEWREN_PAUSE=abc" scenario "a bad setting is said and stays" \
    says "CODEWREN_PAUSE=abc is not a number"
scenario "which source is in use" says "suggestions on ($url)"
extra_env="CODEWREN_KEY_ACCEPT=NONE" never="Codewren:  accepts" scenario "an accept key set to NONE" \
    says "CODEWREN_KEY_ACCEPT is NONE"
serve --status 500 --error "model not loaded"
scenario "the server's own error" asked_says "model not loaded"
serve --choice ""
scenario "an empty answer" asked_says "no suggestion from the model server"
saved_url=$url
scenario "a server elsewhere, over plain http" remote_refused_http
scenario "a server elsewhere, refused by the host's HTTP object here" remote_by_the_host
url=$saved_url
kill "$server_pid" && wait "$server_pid" 2>/dev/null || true
server_pid=""
scenario "no server running" asked_says "no model server at $url: start one, or set CODEWREN_MODEL_URL"
