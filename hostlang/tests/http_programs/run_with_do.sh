#!/usr/bin/env bash
# Runs the asynchronous HTTP programs of this folder through `codewren-host
# do` against a loopback server that thinks for 1.5 s before it answers: each
# must print its answer and end with status 0 (no statement-limit stop).
#
#   run_with_do.sh CODEWREN_HOST
set -euo pipefail

host=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
server_pid=""
cleanup() {
    [ -z "$server_pid" ] || kill "$server_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

python3 - "$work/port" <<'PY' &
import http.server, sys, time
class Slow(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        self.rfile.read(int(self.headers.get("Content-Length", 0)))
        time.sleep(1.5)
        body = b'{"choices":[{"text":"1"}]}'
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)
    def log_message(self, *args):
        pass
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Slow)
with open(sys.argv[1] + ".tmp", "w") as f:
    f.write(str(server.server_address[1]))
import os
os.rename(sys.argv[1] + ".tmp", sys.argv[1])
server.serve_forever()
PY
server_pid=$!
for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.05; done
url="http://127.0.0.1:$(cat "$work/port")/v1/completions"

failed=0
for program in poll_doevents poll_timer; do
    if ! "$host" do "$here/$program.prg" "$url" >"$work/out" 2>&1 ||
        ! grep -qF 'status 200 OK' "$work/out" || ! grep -qF '{"choices":[{"text":"1"}]}' "$work/out" ||
        grep -qF '.F.' "$work/out"; then
        echo "FAIL [$program]" >&2
        cat "$work/out" >&2
        failed=1
    else
        echo "ok [$program]"
    fi
done
exit $failed
