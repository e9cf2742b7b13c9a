#!/usr/bin/env python3
"""A stand-in for a model server, for the add-in's tests.

Answers POST /v1/completions as an OpenAI-compatible server does, with choices
the test gives, on 127.0.0.1 only. It honours the request's "n" (how many
choices; 1 when absent) and "stop" (each text cut before the first stop
string), as a real server does, so that a client asking for one line gets one.
It counts the requests and keeps each one's body, and stops by itself after
--seconds (default 120), so a test that dies never leaves it behind.

    stand_in_model_server.py --port-file PORT [--choice TEXT]... [--seconds N]
        [--status CODE] [--error TEXT] [--delay SECONDS] [--repeat N] [--raw-utf8]
        [--log FILE] [--headers FILE]

--port-file   where the chosen port is written once the server listens
--choice      a choice's text, in order; "\\n", "\\r" and "\\t" are line ends and tabs
--status      answer every request with this HTTP status (an error body)
--error       the error body's text (default "stand-in failure")
--delay       seconds to wait before each answer (a slow server)
--repeat      the first choice's text repeated to N characters (a huge answer)
--raw-utf8    write non-ASCII text as UTF-8 bytes rather than \\uXXXX escapes
--log         a file that gets one line per request: its JSON body
--headers     a file that gets one line per request: its Authorization header
              ("-" when it has none)
GET /count answers the number of completion requests so far.
"""
import argparse
import json
import os
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer


def unescape(text):
    return text.replace("\\n", "\n").replace("\\r", "\r").replace("\\t", "\t")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port-file", required=True)
    parser.add_argument("--choice", action="append", default=[])
    parser.add_argument("--seconds", type=float, default=120.0)
    parser.add_argument("--status", type=int, default=200)
    parser.add_argument("--error", default="stand-in failure")
    parser.add_argument("--delay", type=float, default=0.0)
    parser.add_argument("--repeat", type=int, default=0)
    parser.add_argument("--headers")
    parser.add_argument("--raw-utf8", action="store_true")
    parser.add_argument("--log")
    options = parser.parse_args()
    choices = [unescape(c) for c in options.choice]
    if options.repeat and choices:
        choices[0] = (choices[0] * (options.repeat // max(len(choices[0]), 1) + 1))[:options.repeat]
    state = {"count": 0}
    lock = threading.Lock()

    class Handler(BaseHTTPRequestHandler):
        def log_message(self, *args):
            pass

        def answer(self, status, body, kind="application/json"):
            data = body.encode("utf-8")
            try:
                self.send_response(status)
                self.send_header("Content-Type", kind + "; charset=utf-8")
                self.send_header("Content-Length", str(len(data)))
                self.end_headers()
                self.wfile.write(data)
            except (BrokenPipeError, ConnectionResetError):
                pass  # the client gave up on the answer (a request abandoned)

        def do_GET(self):
            if self.path == "/count":
                with lock:
                    self.answer(200, str(state["count"]), "text/plain")
            else:
                self.answer(404, json.dumps({"error": "not found"}))

        def do_POST(self):
            length = int(self.headers.get("Content-Length", "0"))
            raw = self.rfile.read(length)
            with lock:
                state["count"] += 1
                if options.log:
                    with open(options.log, "ab") as log:
                        log.write(raw.replace(b"\n", b" ") + b"\n")
                if options.headers:
                    with open(options.headers, "a") as log:
                        log.write(self.headers.get("Authorization", "-") + "\n")
            if self.path != "/v1/completions":
                self.answer(404, json.dumps({"error": "not found"}))
                return
            try:
                request = json.loads(raw.decode("utf-8"))
                prompt = request["prompt"]
                if not isinstance(prompt, str):
                    raise ValueError("prompt is not a string")
            except (ValueError, KeyError, UnicodeDecodeError) as error:
                self.answer(400, json.dumps({"error": f"bad request: {error}"}))
                return
            if options.delay:
                time.sleep(options.delay)
            if options.status != 200:
                self.answer(options.status, json.dumps({"error": options.error}))
                return
            stops = request.get("stop") or []
            if isinstance(stops, str):
                stops = [stops]
            wanted = int(request.get("n", 1))
            texts = []
            for text in choices[:max(wanted, 1)]:
                for stop in stops:
                    if stop and stop in text:
                        text = text[:text.index(stop)]
                texts.append(text)
            body = {
                "id": "cmpl-stand-in",
                "object": "text_completion",
                "model": request.get("model", "stand-in"),
                "choices": [{"text": t, "index": i, "logprobs": None, "finish_reason": "length"}
                            for i, t in enumerate(texts)],
                "usage": {"prompt_tokens": len(prompt), "completion_tokens": 1},
            }
            self.answer(200, json.dumps(body, ensure_ascii=not options.raw_utf8))

    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    timer = threading.Timer(options.seconds, server.shutdown)
    timer.daemon = True
    timer.start()
    temporary = options.port_file + ".part"
    with open(temporary, "w") as port_file:
        port_file.write(str(server.server_address[1]))
    os.replace(temporary, options.port_file)
    try:
        server.serve_forever()
    finally:
        server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
