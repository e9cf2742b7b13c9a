#!/usr/bin/env bash
# The add-in's check, `DO codewren WITH "check"`, through `codewren-host do`:
# with and without an editor window in front, beside the running add-in,
# and every failure it names made to happen, each with the line its report
# must hold (codewren-check.txt beside codewren.prg).
#
#   check_test.sh CODEWREN_HOST
set -euo pipefail

source "$(dirname "$0")/do_support.sh"
library=${CODEWREN_LIBRARY:?the library the add-in loads}
# The temporary folder the check falls back on is the work folder's.
export TMPDIR=$work/tmp
mkdir -p "$TMPDIR"

# The add-in as installed: codewren.prg alone in a folder ($installed), the
# library found where codewren-host finds it (CODEWREN_LIBRARY).
installed=$work/installed
mkdir -p "$installed" "$work/doc"
cp "$addin" "$installed/"
report=$installed/codewren-check.txt

# check NAME ARG...: a case of its own; `codewren-host do ARG...` must end
# with status 0 and print no FAIL line; the report of this run is read anew.
check() {
    current=$1
    shift
    rm -f "$report"
    # shellcheck disable=SC2086 # the options are words
    if ! "$host" ${host_options:-} do "$@" >"$work/out" 2>"$work/err" || grep -aq "^FAIL" "$work/out"; then
        fault "the run failed: $(cat "$work/out" "$work/err")"
        return 0
    fi
    [ -f "$report" ] || fault "no report at $report"
}
# check_here NAME [ARG...]: the check run as the user runs it, in the folder
# codewren.prg is in, with no editor window in front.
check_here() {
    local name=$1
    shift
    (cd "$installed" && check "$name" codewren.prg check "$@")
}
# check_window NAME [OPTION]: the check from a program window (check_case.prg).
check_window() { check "$1" "$here/check_case.prg" "$work/doc" "$installed/codewren.prg" window ${2:+"$2"}; }

# says LINE: the report holds that line, whole.
says() {
    if tr -d '\r' <"$report" 2>/dev/null | grep -qxF -- "$1"; then
        passed=$((passed + 1))
    else
        fault "the report lacks the line: $1"
        tr -d '\r' <"$report" >&2 2>/dev/null || true
    fi
}
# says_like PATTERN: a line of the report matches the extended regular expression.
says_like() {
    if tr -d '\r' <"$report" 2>/dev/null | grep -qxE -- "$1"; then
        passed=$((passed + 1))
    else
        fault "no line of the report matches: $1"
        tr -d '\r' <"$report" >&2 2>/dev/null || true
    fi
}
# printed TEXT: the run's output (the WAIT WINDOW's summary) holds TEXT.
printed() {
    if grep -qF -- "$1" "$work/out"; then passed=$((passed + 1)); else fault "the output does not say: $1 ($(cat "$work/out"))"; fi
}
# summary_fits: the summary is one line within the WAIT WINDOW's 254 characters.
summary_fits() {
    local line
    line=$(grep -m1 "^Codewren check: " "$work/out" || true)
    if [ -n "$line" ] && [ "${#line}" -le 254 ]; then
        passed=$((passed + 1))
    else
        fault "the summary is not one line of 254 characters at most: $line"
    fi
}
# tally OK NOT_OK SKIPPED: the report's last count.
tally() { says_like "$1 ok, $2 not ok, $3 skipped\. No code of yours went anywhere: .*"; }

cd "$here"

# ---- Everything in place --------------------------------------------------

serve --choice " = 1"
CODEWREN_MODEL_URL=$url CODEWREN_API_KEY=my-secret-key check_window "all in place, from a program window"
says "ok      library: Codewren.fll 1.0.0 loaded ($library), and CODEWREN_TEST() answers Codewren is working correctly!"
says "ok      host: Visual FoxPro 09.00.0000.7423 for Windows, code page 1252; STRCONV() takes its text to UTF-8 and back (9 and 11)"
says_like "ok      editor window: MINE\.PRG is in front and answers as an editor \(CODEWREN_ISEDITORACTIVE\(\) \.T\.; CODEWREN_DIAGNOSE\(\): Handle: [0-9]+; Initialized: YES; Pos: 0 OK; Line: 1 OK; .*CONCLUSION: THIS IS AN EDITOR! OK\)"
says "ok      keys: 28 key labels taken by ON KEY LABEL and given back: the add-in's (ASK CTRL+SPACEBAR, ACCEPT TAB, WITHDRAW ESC, WORD CTRL+RIGHTARROW, LINE BACKTAB, NEXT CTRL+N, PREVIOUS CTRL+P, SAVE CTRL+S), CODEWREN_KEYS_LEAVE (CTRL+F1,CTRL+F2,CTRL+F4,CTRL+F6,CTRL+W,CTRL+Q), the movement keys and LEFTMOUSE"
says_like "ok      timer: a Timer event ran [0-9]+ ms after it was started, with MINE\.PRG in front \(_VFP\.AutoYield \.T\.\)"
says "ok      clipboard: _CLIPTEXT kept around the copy probe: CODEWREN_HASSELECTION() left it as it was"
says_like "ok      http: MSXML2\.ServerXMLHTTP\.6\.0 created and opened asynchronously \(open\(\"POST\", \"${url//./\\.}\", \.T\.\)\); send\(\) returned after [0-9]+ ms"
says_like "ok      server: ${url//./\\.} answered a one-token request in [0-9]+ ms, model \"loopback\""
says "ok      setting CODEWREN_MODEL_URL: $url (environment)"
says "ok      setting CODEWREN_PAUSE: 400 (default)"
says "ok      setting CODEWREN_API_KEY: (set, not shown) (environment)"
says "ok      setting CODEWREN_KEY_ACCEPT: TAB (default)"
tally 30 0 0
printed "Codewren check: 30 ok, 0 not ok; the report is in $report"
# Never the user's code: the one request is the check's own.
[ "$(requests)" = 1 ] && grep -qF '{"prompt": "Codewren check", "max_tokens": 1, "temperature": 0}' "$work/requests" ||
    fault "the check's request was: $(cat "$work/requests" 2>/dev/null)"
! grep -qF "SECRET" "$work/requests" "$report" || fault "the user's code went into the request or the report"
! grep -qF "my-secret-key" "$report" "$work/out" || fault "the API key was shown"
[ -z "$(tr -d '\r' <"$report" | grep -v '^ok      \|^[0-9]* ok, \|^Codewren check, ')" ] || fault "a line is not ok: $(cat "$report")"
# The report is CR LF throughout, as the host's files are.
! grep -qP '(?<!\r)\n' "$report" || fault "a bare LF in the report"
[ -z "$(ls -A "$TMPDIR")" ] || fault "something was left in the temporary folder: $(ls -A "$TMPDIR")"

# On the clipboard when asked, and only then (check_case.prg: "window" checks
# the clipboard kept without it).
CODEWREN_MODEL_URL=$url check_window "the report on the clipboard" clipboard
printed "; the report is in $report and on the clipboard"

# Beside the running add-in: its settings, its timer, its keys given back.
serve --choice " = 1"
CODEWREN_MODEL_URL=$url CODEWREN_PAUSE=200 check "beside the running add-in" "$here/check_case.prg" "$work/doc" "$installed/codewren.prg" running
says "ok      library: Codewren.fll 1.0.0 was loaded ($library), and CODEWREN_TEST() answers Codewren is working correctly!"
says_like "ok      timer: a Timer event ran [0-9]+ ms after it was started, with RUNNING\.PRG in front \(_VFP\.AutoYield \.T\.\); the add-in's own timer has run [1-9][0-9]* times since it started"
says "ok      clipboard: _CLIPTEXT kept around the copy probe: CODEWREN_HASSELECTION() ran the host's copy, which replaced it, and it was put back"
says "ok      setting CODEWREN_PAUSE: 200 (environment)"
tally 30 0 0

# ---- Each failure it names --------------------------------------------------

# No window in front: run as a user first runs it, in the Command window.
serve --choice " = 1"
CODEWREN_MODEL_URL=$url check_here "no editor window in front"
says "not ok  editor window: no window is in front (CODEWREN_DIAGNOSE(): Handle: 0; Initialized: YES; No window handle ERROR): run the check with a program window in front, from a key: put ON KEY LABEL F11 DO codewren WITH \"check\" in your start-up program and press F11 in the window"
says_like "skipped timer: needs an editor window in front \(above\); a Timer event did run, [0-9]+ ms after it was started, with no window in front"
says "skipped clipboard: needs an editor window in front (above)"
tally 27 1 2
# What to do is kept, cut at the end where the report's path (longer in a
# deeper temporary folder) leaves too little of the WAIT WINDOW's room.
printed "Codewren check: 27 ok, 1 not ok, 2 skipped (editor window: no window is in front: run the check from a key in a program window"
printed "; the report is in $report"
summary_fits

# No library: none beside codewren.prg, and none where codewren-host looks.
CODEWREN_MODEL_URL=$url host_options="--library $work/nowhere/Codewren.fll" check_here "no library beside the program"
says "not ok  library: Codewren.fll did not load (File 'codewren.fll' does not exist.): copy it beside codewren.prg, into $installed, or into a folder on SET PATH; it needs the 64-bit host, and this one is Visual FoxPro 09.00.0000.7423 for Windows"
says "skipped editor window: needs the library (above)"
# What needs no library is still tested.
says_like "ok      server: .* answered a one-token request in [0-9]+ ms, model \"loopback\""
printed "Codewren check: 26 ok, 1 not ok, 3 skipped (library: Codewren.fll did not load"

# The add-in started with no library: its message points at the check.
current="the add-in started with no library"
(cd "$installed" && "$host" --library "$work/nowhere/Codewren.fll" do codewren.prg >"$work/out" 2>&1) ||
    fault "the run failed: $(cat "$work/out")"
printed "Codewren.fll did not load (File 'codewren.fll' does not exist.): DO codewren WITH \"check\" says what to do"

# No server: the port the stand-in had, closed again.
stop_server
CODEWREN_MODEL_URL=$url check_window "no server"
says "not ok  server: no model server at $url: start one, or set CODEWREN_MODEL_URL"
tally 29 1 0

# A refused address: nothing is sent there.
serve --choice " = 1"
refused="http://127.0.0.1@example.com:$(cat "$work/port")/v1/completions"
CODEWREN_MODEL_URL=$refused check_window "a refused address"
says 'ok      http: MSXML2.ServerXMLHTTP.6.0 created and opened asynchronously (open("POST", "http://127.0.0.1/", .T.), nothing sent)'
says "not ok  server: refusing $refused: the model server must be on loopback (127.0.0.1, [::1] or localhost), or CODEWREN_ALLOW_REMOTE=1 set for one elsewhere; the check sent nothing there"
[ "$(requests)" = 0 ] || fault "$(requests) requests went to a refused address"
# An address without its scheme, with remote servers allowed or not.
for allow in "" 1; do
    CODEWREN_MODEL_URL=127.0.0.1:8080/v1/completions CODEWREN_ALLOW_REMOTE=$allow check_window "no http:// (CODEWREN_ALLOW_REMOTE=$allow)"
    says "not ok  server: refusing 127.0.0.1:8080/v1/completions: not an http:// or https:// address; set CODEWREN_MODEL_URL to the model server's whole address, such as http://127.0.0.1:8080/v1/completions; the check sent nothing there"
done
[ "$(requests)" = 0 ] || fault "$(requests) requests went to a refused address"
CODEWREN_MODEL_URL=http://192.168.1.5:8080/v1/completions CODEWREN_ALLOW_REMOTE=1 check_window "another machine, not over https"
says "not ok  server: refusing http://192.168.1.5:8080/v1/completions: a server elsewhere than this machine only over https (your code, and any key, would go in the clear); the check sent nothing there"

# A server error, a wrong path, and a server too slow.
serve --choice " = 1" --status 500
CODEWREN_MODEL_URL=$url check_window "a server error"
says "not ok  server: the model server answered 500: stand-in failure; the fault is the server's: its own output says why"
# A server that wants a key, without one and with one it does not take.
serve --choice " = 1" --status 401
CODEWREN_MODEL_URL=$url check_window "a key wanted"
says "not ok  server: the model server answered 401: stand-in failure; does it want a key? set CODEWREN_API_KEY"
CODEWREN_MODEL_URL=$url CODEWREN_API_KEY=wrong-key check_window "a key not taken"
says "not ok  server: the model server answered 401: stand-in failure; is CODEWREN_API_KEY the key it wants?"
# A web server that is not a model server: it takes no POST.
serve --choice " = 1" --status 501
CODEWREN_MODEL_URL=$url check_window "not a model server"
says "not ok  server: the model server answered 501: stand-in failure; is $url its /v1/completions address (CODEWREN_MODEL_URL)?"
# https to a server on this machine that speaks plain http.
serve --choice " = 1"
CODEWREN_MODEL_URL=${url/http:/https:} check_window "https to a plain http server"
says_like "not ok  server: no secure connection to the model server at ${url/http:/https:} \(.*A security error occurred\): is it an https server whose certificate this machine trusts\? \(one on this machine needs only http://\)"
serve --choice " = 1"
CODEWREN_MODEL_URL=${url%/completions}/nothing check_window "a wrong path"
says "not ok  server: the model server answered 404: only /v1/completions here; is ${url%/completions}/nothing its /v1/completions address (CODEWREN_MODEL_URL)?"
# A chat server's address: it answers 200, but with no "text" to show.
serve_chat
CODEWREN_MODEL_URL=$url check_window "a chat server's address"
says_like "not ok  server: ${url//./\\.} answered 200 in [0-9]+ ms, but no choice in it has a \"text\", as with a chat server: the add-in needs the /v1/completions address, not /v1/chat/completions \(CODEWREN_MODEL_URL\)"
serve --choice " = 1" --delay 3
CODEWREN_MODEL_URL=$url CODEWREN_MODEL_TIMEOUT=0.3 check_window "a server too slow"
says "not ok  server: the model server at $url did not answer within 0.3 s: is it busy? give it longer (CODEWREN_MODEL_TIMEOUT)"

# Bad key labels: one the add-in's own rule refuses, one the host's ON KEY
# LABEL refuses; the defaults are used and said.
serve --choice " = 1"
CODEWREN_MODEL_URL=$url CODEWREN_KEY_ACCEPT=CTRL-TAB CODEWREN_KEY_WORD=CTRL+ CODEWREN_KEYS_LEAVE="F6,CTRL+" check_window "bad key labels"
says "not ok  setting CODEWREN_KEY_ACCEPT: TAB (default): CODEWREN_KEY_ACCEPT=CTRL-TAB is not a key label, so TAB is used"
says "not ok  setting CODEWREN_KEY_WORD: CTRL+RIGHTARROW (default): CODEWREN_KEY_WORD=CTRL+ is not a key label the host takes (error 10: Syntax error.), so CTRL+RIGHTARROW is used"
says "not ok  setting CODEWREN_KEYS_LEAVE: CTRL+F1,CTRL+F2,CTRL+F4,CTRL+F6,CTRL+W,CTRL+Q (default): CODEWREN_KEYS_LEAVE: CTRL+ is not a key label the host takes (error 10: Syntax error.), so CTRL+F1,CTRL+F2,CTRL+F4,CTRL+F6,CTRL+W,CTRL+Q is used"
tally 27 3 0
# A key of the file's own defaults (its CW_KEYS line, edited) that the host refuses.
edited=$work/edited
mkdir -p "$edited"
sed 's/SAVE=CTRL+S"/SAVE=CTRL+"/' "$addin" >"$edited/codewren.prg"
grep -qF 'SAVE=CTRL+"' "$edited/codewren.prg" || fault "the defaults line was not edited"
rm -f "$edited/codewren-check.txt"
CODEWREN_MODEL_URL=$url "$host" do "$here/check_case.prg" "$work/doc" "$edited/codewren.prg" window >"$work/out" 2>&1 || true
current="a default key the host refuses"
report=$edited/codewren-check.txt
says "not ok  key CTRL+: error 10: Syntax error.: set CODEWREN_KEY_SAVE to another ON KEY LABEL name, or NONE"
says "ok      keys: 27 other key labels taken by ON KEY LABEL and given back: the add-in's (ASK CTRL+SPACEBAR, ACCEPT TAB, WITHDRAW ESC, WORD CTRL+RIGHTARROW, LINE BACKTAB, NEXT CTRL+N, PREVIOUS CTRL+P, SAVE CTRL+), CODEWREN_KEYS_LEAVE (CTRL+F1,CTRL+F2,CTRL+F4,CTRL+F6,CTRL+W,CTRL+Q), the movement keys and LEFTMOUSE"
report=$installed/codewren-check.txt

# Settings out of range, and not a function's name.
CODEWREN_MODEL_URL=$url CODEWREN_MODEL_TIMEOUT=500 CODEWREN_MODEL_CHOICES=x CODEWREN_SOURCE="a;b" check_window "settings out of range"
says "not ok  setting CODEWREN_MODEL_TIMEOUT: 10 (default): CODEWREN_MODEL_TIMEOUT=500 is not a number from 0.05 to 120, so 10 is used"
says "not ok  setting CODEWREN_MODEL_CHOICES: 3 (default): CODEWREN_MODEL_CHOICES=x is not a number from 1 to 9, so 3 is used"
says "not ok  setting CODEWREN_SOURCE: (none) (default): CODEWREN_SOURCE=a;b is not a function name, so the model server is used"
says_like "ok      server: .* answered a one-token request in [0-9]+ ms, model \"loopback\""

# A source function of the user's: asked, and one that is not there.
CODEWREN_SOURCE=NoSuchSource check_window "a source that is not there"
says "skipped http: the source is NoSuchSource() (CODEWREN_SOURCE), not a model server"
says "not ok  source: NoSuchSource(\"\") failed (File 'nosuchsource.prg' does not exist.): make it callable before DO codewren (SET PROCEDURE TO its file ADDITIVE)"
says "skipped server: the source is NoSuchSource(), not a model server"
cp "$here/../../examples/addin/mysnippets.prg" "$work/doc/"
CODEWREN_SOURCE=MySnippets check "a source of the user's" "$here/check_case.prg" "$work/doc" "$installed/codewren.prg" window mysnippets
says "ok      source: MySnippets() (CODEWREN_SOURCE) answers text (asked with an empty context)"

# The log: written, or a file that cannot be.
CODEWREN_MODEL_URL=$url CODEWREN_LOG=$work/codewren.log check_window "a log"
says "ok      log: $work/codewren.log (CODEWREN_LOG) is written: 1 KB of at most 1024 KB, no code in it"
grep -qE '^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}\.[0-9]{3} check: DO codewren WITH "check"'$'\r''$' "$work/codewren.log" ||
    fault "the log does not hold the check's line: $(cat "$work/codewren.log")"
CODEWREN_MODEL_URL=$url CODEWREN_LOG=$work/nowhere/codewren.log check_window "a log that cannot be written"
says "not ok  log: $work/nowhere/codewren.log (CODEWREN_LOG) cannot be written: name a file in a folder you can write to"

# The report cannot be written beside the add-in (a folder of its name
# there, which no one can write over): the temporary folder.
rm -f "$report"
mkdir "$report"
current="the report in the temporary folder"
CODEWREN_MODEL_URL=$url "$host" do "$here/check_case.prg" "$work/doc" "$installed/codewren.prg" window >"$work/out" 2>&1 ||
    fault "the run failed: $(cat "$work/out")"
rmdir "$report"
report=$TMPDIR/codewren-check.txt
says "($installed/codewren-check.txt could not be written, so this report is in the temporary folder)"
tally 30 0 0
printed "; the report is in $report"
rm -f "$report"
# Neither can be written: the summary says where it tried, and the clipboard
# asked for still gets the report.
mkdir "$installed/codewren-check.txt" "$TMPDIR/codewren-check.txt"
current="the report nowhere to be written"
CODEWREN_MODEL_URL=$url "$host" do "$here/check_case.prg" "$work/doc" "$installed/codewren.prg" window clipboard >"$work/out" 2>&1 ||
    fault "the run failed: $(cat "$work/out")"
rmdir "$installed/codewren-check.txt" "$TMPDIR/codewren-check.txt"
printed "Codewren check: 30 ok, 0 not ok; the report could not be written ($installed/codewren-check.txt, nor in $TMPDIR); it is on the clipboard"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
