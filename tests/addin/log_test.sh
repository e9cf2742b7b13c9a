#!/usr/bin/env bash
# The add-in's log (CODEWREN_LOG) after scripted runs on the simulated host
# (log_case.prg) against the stand-in model server: one line per request
# with where it asked, how long the server took and what came of it, one
# per key the add-in took, no code unless CODEWREN_LOG_TEXT=1, and the
# oldest half dropped past CODEWREN_LOG_LIMIT.
#
#   log_test.sh CODEWREN_HOST
set -euo pipefail

source "$(dirname "$0")/do_support.sh"
log=$work/codewren.log
mkdir -p "$work/doc"

# play NAME CASE: log_case.prg's CASE with a fresh log; it must end with
# status 0 and print no FAIL line.
play() {
    current=$1
    rm -f "$log" "$work/doc/"*.prg
    if ! CODEWREN_LOG=$log "$host" do "$here/log_case.prg" "$work/doc" "$addin" "$2" >"$work/out" 2>&1 ||
        grep -aq "^FAIL" "$work/out"; then
        fault "the run failed: $(cat "$work/out")"
    fi
    [ -s "$log" ] || fault "no log at $log"
}
stamp='[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}\.[0-9]{3}'
# logged PATTERN...: the log's lines, after their time stamp, match the
# extended regular expressions in this order (other lines between them).
logged() {
    local lines pattern at=0 n
    lines=$(tr -d '\r' <"$log" | sed -E "s/^$stamp //")
    for pattern in "$@"; do
        n=$(printf '%s\n' "$lines" | tail -n +$((at + 1)) | grep -nxE -m1 -- "$pattern" | cut -d: -f1 || true)
        if [ -z "$n" ]; then
            fault "no line (after line $at) matches: $pattern"
            tr -d '\r' <"$log" >&2
            return 0
        fi
        at=$((at + n))
    done
    passed=$((passed + 1))
}
# no_code TEXT: the log does not hold TEXT (the user's code).
no_code() { ! grep -qF -- "$1" "$log" || fault "the log holds code: $1"; }
# every line stamped, CR LF, whole.
well_formed() {
    [ -z "$(tr -d '\r' <"$log" | grep -vE "^$stamp ")" ] || fault "a line without its stamp: $(cat "$log")"
    ! grep -qP '(?<!\r)\n' "$log" || fault "a bare LF in the log"
}

serve --choice " = 1 + 2" --choice " = 3"
CODEWREN_MODEL_URL=$url play "a suggestion and the keys" keys
u=${url//./\\.}
logged "start: Codewren 1\.0\.0, asking $u, pause 400 ms" \
    "ask KEYS\.PRG line 1 col 8, $u: [0-9]+ ms, shown \(2 alternatives\)" \
    "key CTRL\+N \(next\): alternative 2/2" \
    "key TAB \(accept\): accepted" \
    "key LEFTARROW \(move\): given back" \
    "key END \(move\): given back" \
    "key CTRL\+SPACEBAR \(ask\): asked" \
    "ask KEYS\.PRG line 1 col 12, $u: [0-9]+ ms, shown \(2 alternatives\)" \
    "key ESC \(withdraw\): withdrawn" \
    "ask KEYS\.PRG line 1 col 12, the cache: shown from the cache, nothing sent" \
    "key CTRL\+SPACEBAR \(ask\): shown" \
    "key LEFTMOUSE \(click\): withdrawn, then given back" \
    "stop"
no_code "LOCAL x"
well_formed

# The answer far later than the typing that abandons it, on a busy machine too.
serve --choice " = 1" --delay 5
CODEWREN_MODEL_URL=$url play "typing on before the answer" stale
logged "ask STALE\.PRG line 1 col 8, ${url//./\\.}: [0-9]+ ms, dropped as stale: typing or a move came before the answer"

CODEWREN_MODEL_URL=$url CODEWREN_MODEL_TIMEOUT=0.3 play "a time limit run out" ask
logged "ask ASK\.PRG line 1 col 8, ${url//./\\.}: [0-9]+ ms, timed out: .*0\.3 s"

serve --choice " = 1" --status 500
CODEWREN_MODEL_URL=$url play "a server error" ask
logged "message: the model server answered 500: stand-in failure" \
    "ask ASK\.PRG line 1 col 8, ${url//./\\.}: [0-9]+ ms, error: the model server answered 500: stand-in failure"

# A chat server's answer: its choices have no "text".
serve_chat
CODEWREN_MODEL_URL=$url play "a chat server's answer" ask
logged 'message: no choice in the model server'"'"'s answer has a "text", as with a chat server: set CODEWREN_MODEL_URL to its /v1/completions address' \
    "ask ASK\.PRG line 1 col 8, ${url//./\\.}: [0-9]+ ms, nothing: no choice in the answer has a \"text\""

serve --choice "x" --repeat 3000
CODEWREN_MODEL_URL=$url play "an answer cut to what the library shows" ask
logged "ask ASK\.PRG line 1 col 8, ${url//./\\.}: [0-9]+ ms, cut: shown, cut to 2047 characters"

stop_server
CODEWREN_MODEL_URL=$url play "no server" ask
logged "ask ASK\.PRG line 1 col 8, ${url//./\\.}: [0-9]+ ms, refused: no model server at ${url//./\\.}: start one, or set CODEWREN_MODEL_URL"
CODEWREN_MODEL_URL=http://10.0.0.1/v1/completions play "a refused address" ask
logged "ask ASK\.PRG line 1 col 8, http://10\.0\.0\.1/v1/completions: refused: the model server must be on loopback .*"

# The code, only when asked for.
serve --choice " = 1"
CODEWREN_MODEL_URL=$url CODEWREN_LOG_TEXT=1 play "the code logged when asked for" ask
logged "ask ASK\.PRG line 1 col 8, ${url//./\\.}: [0-9]+ ms, shown, context \"LOCAL x\", answer \" = 1\""

# Past the limit (1 KB here), the oldest half goes: the log stays under it,
# a line says so, and the newest lines are there, whole.
CODEWREN_MODEL_URL=$url CODEWREN_LOG_LIMIT=1 play "the log kept under its limit" moves
size=$(wc -c <"$log")
[ "$size" -le 1024 ] || fault "the log is $size bytes, more than 1 KB"
head -n 1 "$log" | tr -d '\r' | grep -qxE "$stamp \(the older half of this log was dropped: it is kept under 1 KB, CODEWREN_LOG_LIMIT\)" ||
    fault "the log does not begin by saying its older half was dropped: $(head -n 2 "$log")"
logged "key RIGHTARROW \(move\): given back" "stop"
well_formed
! grep -qF "start:" "$log" || fault "the oldest lines are still there"
[ "$(grep -c "key LEFTARROW" "$log")" -ge 3 ] || fault "too few of the newest lines kept: $(cat "$log")"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
