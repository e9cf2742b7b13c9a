#!/usr/bin/env python3
"""A small model server on this machine, to try the add-in without one.

It answers POST /v1/completions as an OpenAI-compatible server does, on
127.0.0.1 only, and needs nothing but Python 3's standard library. It is no
model: it completes host-language code from the prompt with a few rules, so
that the add-in has something to show while you try it:

  - the word being typed, from the longer words earlier in the prompt
    (lcCu -> lcCustomer), each one another choice;
  - the closer of the innermost block left open (IF -> ENDIF, DO WHILE ->
    ENDDO, FOR -> ENDFOR, PROCEDURE -> ENDPROC, FUNCTION -> ENDFUNC,
    DO CASE -> ENDCASE, TRY -> ENDTRY, TEXT -> ENDTEXT) once the line holds
    only its first letters;
  - after "IF " typed alone, a block: " .T." and the ENDIF below it.

It honours "n" and "stop" as servers do, and writes the port it listens on
to --port-file (0 picks a free one).

    examples/loopback-model-server.py [--port N] [--port-file FILE] [--seconds S]
"""
import argparse
import json
import os
import re
import sys
import threading
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

OPENERS = [
    (re.compile(r"^\s*DO\s+WHILE\b", re.I), "ENDDO"),
    (re.compile(r"^\s*DO\s+CASE\b", re.I), "ENDCASE"),
    (re.compile(r"^\s*IF\b", re.I), "ENDIF"),
    (re.compile(r"^\s*FOR\b", re.I), "ENDFOR"),
    (re.compile(r"^\s*SCAN\b", re.I), "ENDSCAN"),
    (re.compile(r"^\s*TRY\b", re.I), "ENDTRY"),
    (re.compile(r"^\s*TEXT\b", re.I), "ENDTEXT"),
    (re.compile(r"^\s*(PROCEDURE|PROC)\b", re.I), "ENDPROC"),
    (re.compile(r"^\s*(FUNCTION|FUNC)\b", re.I), "ENDFUNC"),
]
CLOSERS = {c for _, c in OPENERS} | {"ENDPROC", "ENDFUNC"}
WORD = re.compile(r"[A-Za-z_][A-Za-z0-9_]*")


def open_block(lines):
    """The closer the innermost block still open above needs, or None."""
    stack = []
    for line in lines:
        word = (WORD.match(line.strip()) or [""])[0].upper() if line.strip() else ""
        if word in CLOSERS or (word == "ENDDO"):
            if stack:
                stack.pop()
            continue
        for opener, closer in OPENERS:
            if opener.match(line):
                stack.append(closer)
                break
    return stack[-1] if stack else None


def completions(prompt):
    lines = prompt.replace("\r\n", "\n").replace("\r", "\n").split("\n")
    current = lines[-1]
    above = lines[:-1]
    choices = []
    stripped = current.strip()
    closer = open_block(above)
    if closer and stripped and closer.startswith(stripped.upper()) and len(stripped) < len(closer):
        choices.append(closer[len(stripped):])
    if re.fullmatch(r"\s*IF", current, re.I):
        indent = current[: len(current) - len(current.lstrip())]
        choices.append(" .T.\n" + indent + "ENDIF")
    partial = re.search(r"[A-Za-z_][A-Za-z0-9_]*$", current)
    if partial and len(partial.group(0)) >= 2:
        seen = []
        for word in WORD.findall("\n".join(above) + "\n" + current[: partial.start()]):
            if (word.lower().startswith(partial.group(0).lower()) and len(word) > len(partial.group(0))
                    and word not in seen):
                seen.append(word)
        for word in reversed(seen[-3:]):
            choices.append(word[len(partial.group(0)):])
    return choices


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--port-file")
    parser.add_argument("--seconds", type=float, default=0, help="stop by itself after this long (0: never)")
    options = parser.parse_args()

    class Handler(BaseHTTPRequestHandler):
        def log_message(self, *args):
            pass

        def answer(self, status, body):
            data = json.dumps(body).encode("utf-8")
            try:
                self.send_response(status)
                self.send_header("Content-Type", "application/json; charset=utf-8")
                self.send_header("Content-Length", str(len(data)))
                self.end_headers()
                self.wfile.write(data)
            except (BrokenPipeError, ConnectionResetError):
                pass

        def do_POST(self):
            raw = self.rfile.read(int(self.headers.get("Content-Length", "0")))
            if self.path != "/v1/completions":
                self.answer(404, {"error": "only /v1/completions here"})
                return
            try:
                request = json.loads(raw.decode("utf-8"))
                prompt = request["prompt"]
            except (ValueError, KeyError, UnicodeDecodeError) as error:
                self.answer(400, {"error": f"bad request: {error}"})
                return
            texts = completions(prompt)[: max(int(request.get("n", 1)), 1)]
            stops = request.get("stop") or []
            for stop in [stops] if isinstance(stops, str) else stops:
                texts = [t.split(stop, 1)[0] if stop else t for t in texts]
            self.answer(200, {"id": "cmpl-loopback", "object": "text_completion", "model": "loopback",
                              "choices": [{"text": t, "index": i, "finish_reason": "stop"}
                                          for i, t in enumerate(texts)]})

    server = ThreadingHTTPServer(("127.0.0.1", options.port), Handler)
    server.daemon_threads = True
    if options.seconds:
        timer = threading.Timer(options.seconds, server.shutdown)
        timer.daemon = True
        timer.start()
    if options.port_file:
        with open(options.port_file + ".part", "w") as f:
            f.write(str(server.server_address[1]))
        os.replace(options.port_file + ".part", options.port_file)
    try:
        server.serve_forever()
    finally:
        server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
