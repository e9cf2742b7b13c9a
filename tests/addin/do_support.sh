# What the add-in's tests through codewren-host do share (addin_test.sh,
# check_test.sh, log_test.sh), sourced by them once they have
# set -euo pipefail: $host (codewren-host, from the first argument), $here,
# $addin (package/codewren.prg), a work folder $work removed on the way out
# with the stand-in server, the add-in's settings cleared from the caller's
# environment (each case sets its own), serve, serve_chat and stop_server,
# and the counts of checks passed and failed with fault.
host=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
for name in $(env | sed -n 's/^\(CODEWREN_\(MODEL[A-Z_]*\|PAUSE\|CONTEXT_LINES\|SOURCE\|KEY_[A-Z]*\|KEYS_LEAVE\|LOG[A-Z_]*\|ALLOW_REMOTE\|API_KEY\)\)=.*/\1/p'); do
    unset "$name"
done
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
addin=$(cd "$here/../../package" && pwd)/codewren.prg
work=$(mktemp -d)
server_pid=""
cleanup() {
    [ -z "$server_pid" ] || kill "$server_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
failed=0
passed=0
current=""

# serve ARG...: the stand-in model server (its requests' bodies in
# $work/requests); its address in $url.
serve() {
    stop_server
    rm -f "$work/port" "$work/requests"
    python3 "$here/../../examples/loopback-model-server.py" --port-file "$work/port" --log "$work/requests" --seconds 100 "$@" &
    server_pid=$!
    for _ in $(seq 200); do [ -s "$work/port" ] && break; sleep 0.05; done
    [ -s "$work/port" ] || { echo "FAIL: the stand-in server did not start" >&2; exit 1; }
    url="http://127.0.0.1:$(cat "$work/port")/v1/completions"
}
# serve_chat: a chat server's /v1/chat/completions on loopback, which
# answers every POST with a choice that has a "message" and no "text"; its
# address in $url. It stops by itself after 100 s.
serve_chat() {
    stop_server
    rm -f "$work/port"
    python3 - "$work/port" <<'EOF' &
import json, os, sys, threading
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
class Chat(BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass
    def do_POST(self):
        self.rfile.read(int(self.headers.get("Content-Length", 0)))
        body = json.dumps({"object": "chat.completion", "model": "chatty", "choices": [
            {"index": 0, "message": {"role": "assistant", "content": " = 1"}, "finish_reason": "stop"}]}).encode()
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)
server = ThreadingHTTPServer(("127.0.0.1", 0), Chat)
threading.Timer(100, server.shutdown).start()
with open(sys.argv[1] + ".part", "w") as f:
    f.write(str(server.server_address[1]))
os.rename(sys.argv[1] + ".part", sys.argv[1])
server.serve_forever()
EOF
    server_pid=$!
    for _ in $(seq 200); do [ -s "$work/port" ] && break; sleep 0.05; done
    [ -s "$work/port" ] || { echo "FAIL: the chat server did not start" >&2; exit 1; }
    url="http://127.0.0.1:$(cat "$work/port")/v1/chat/completions"
}
stop_server() {
    [ -z "$server_pid" ] || { kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; }
    server_pid=""
}
# requests: how many requests the stand-in server has had.
requests() { [ -f "$work/requests" ] && wc -l <"$work/requests" | tr -d ' ' || echo 0; }

fault() {
    failed=$((failed + 1))
    echo "FAIL [$current]: $*" >&2
}
