#!/usr/bin/env bash
# Runs package/codewren.prg on the simulated host through `codewren-host do`:
# its JSON and loopback rules, its cycle with a source of the test's own, and
# its model server source against the stand-in server (or none).
#
#   addin_test.sh CODEWREN_HOST
set -euo pipefail

# The host, the add-in, a work folder, the stand-in server (serve,
# stop_server, requests) and the caller's settings cleared: do_support.sh.
source "$(dirname "$0")/do_support.sh"

# run NAME PROGRAM ARG...: the program must end with status 0 and print no FAIL line.
run() {
    local name=$1
    shift
    if ! "$host" do "$@" >"$work/out" 2>"$work/err" || grep -aq "^FAIL" "$work/out"; then
        echo "FAIL [$name]" >&2
        grep -av "^ok " "$work/out" >&2 || true
        cat "$work/err" >&2
        failed=1
        return 1
    fi
    echo "ok [$name]: $(tail -n 1 "$work/out")"
}

# expect_output NAME TEXT: the last run printed TEXT.
expect_output() {
    grep -qF -- "$2" "$work/out" || { echo "FAIL [$1]: the output does not say: $2" >&2; cat "$work/out" >&2; failed=1; }
}

mkdir -p "$work/doc"
run json "$here/json_test.prg" "$addin" || true
CODEWREN_SOURCE=TestSource run cycle "$here/cycle_test.prg" "$work/doc" "$addin" || true
expect_output "cycle" "Codewren stopped; its suggestion in BEHIND.PRG could not be withdrawn (that window is not in front)"

# The package README's add-in section as installed: the two files in one
# folder, a source of the user's own beside them.
mkdir -p "$work/installed"
cp "$addin" "$here/../../examples/addin/own_source.prg" "$here/../../examples/addin/mysnippets.prg" "$work/installed/"
cd "$work/installed"
CODEWREN_SOURCE=MySnippets run "the README's own source" own_source.prg || true
cd - >/dev/null
if [ "$(tr -d '\r' <"$work/installed/demo.prg" 2>/dev/null)" != "$(printf 'IF .T.\nENDIF x')" ]; then
    echo "FAIL [the README's own source]: demo.prg holds $(od -c "$work/installed/demo.prg" | head -3)" >&2
    failed=1
fi
grep -q $'IF .T.\r' "$work/installed/demo.prg" 2>/dev/null || { echo "FAIL [the README's own source]: not CR LF" >&2; failed=1; }

serve --choice " = 1 + 2" --choice " = 3"
CODEWREN_MODEL_URL=$url run "model answer" "$here/model_test.prg" "$work/doc" "$addin" answer || true
[ "$(requests)" = 1 ] || { echo "FAIL [model answer]: $(requests) requests, expected 1" >&2; failed=1; }
grep -qF '"prompt": "LOCAL x"' "$work/requests" && grep -qF '"n": 3' "$work/requests" ||
    { echo "FAIL [model answer]: the request was $(cat "$work/requests")" >&2; failed=1; }

serve --choice " = café"
CODEWREN_MODEL_URL=$url run "code page, escaped" "$here/model_test.prg" "$work/doc" "$addin" code-page || true
grep -qF '"prompt": "* na\u00efve\r\nx"' "$work/requests" ||
    { echo "FAIL [code page]: the context went out as $(cat "$work/requests")" >&2; failed=1; }
serve --choice " = café" --raw-utf8
CODEWREN_MODEL_URL=$url run "code page, raw UTF-8" "$here/model_test.prg" "$work/doc" "$addin" code-page || true

serve --choice ' = 1\n   y = 2\nENDIF\n'
CODEWREN_MODEL_URL=$url run "CR LF" "$here/model_test.prg" "$work/doc" "$addin" crlf || true

# No server at all: the port the stand-in had, closed again.
stop_server
CODEWREN_MODEL_URL=$url run "no server" "$here/model_test.prg" "$work/doc" "$addin" nothing || true
expect_output "no server" "Codewren: no model server at $url: start one, or set CODEWREN_MODEL_URL"

serve --choice " = 1" --status 500
CODEWREN_MODEL_URL=$url run "an error status" "$here/model_test.prg" "$work/doc" "$addin" nothing || true
expect_output "an error status" "Codewren: the model server answered 500: stand-in failure"

serve --choice " = 1" --delay 2
CODEWREN_MODEL_URL=$url CODEWREN_MODEL_TIMEOUT=0.3 run "a timeout" "$here/model_test.prg" "$work/doc" "$addin" nothing || true
expect_output "a timeout" "Codewren: the model server at $url did not answer within 0.3 s"

serve --choice " = 1"
CODEWREN_MODEL_URL="http://127.0.0.1@example.com:$(cat "$work/port")/v1/completions" \
    run "not on loopback" "$here/model_test.prg" "$work/doc" "$addin" nothing || true
expect_output "not on loopback" "must be on loopback"
[ "$(requests)" = 0 ] || { echo "FAIL [not on loopback]: $(requests) requests went out" >&2; failed=1; }

exit $failed
