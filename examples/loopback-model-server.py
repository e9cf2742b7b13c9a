#!/usr/bin/env python3
"""A small model server on this machine: to try the add-in without one, and
the stand-in model server of every test.

It answers POST /v1/completions as an OpenAI-compatible server does, on
127.0.0.1 only, and needs nothing but Python 3's standard library. It is no
model. What it answers:

  - by default, completions of host-language code from the prompt, by a few
    rules, so that the add-in has something to show while you try it:
      - the word being typed, from the longer words earlier in the prompt
        (lcCu -> lcCustomer), each one another choice;
      - the closer of the innermost block left open (IF -> ENDIF, DO WHILE ->
        ENDDO, FOR -> ENDFOR, PROCEDURE -> ENDPROC, FUNCTION -> ENDFUNC,
        DO CASE -> ENDCASE, TRY -> ENDTRY, TEXT -> ENDTEXT) once the line
        holds only its first letters;
      - after "IF " typed alone, a block: " .T." and the ENDIF below it;
  - with --choice, the choices given, whatever the prompt;
  - with --answers, the answer for the prompt's ending (the tests' form).

It honours the request's "n" (how many choices; 1 when absent) and "stop"
(each text cut before the first stop string), as servers do, so that a
client asking for one line gets one. GET /count answers the number of
completion requests so far.

    examples/loopback-model-server.py [--port N] [--port-file FILE] [--seconds S]
        [--choice TEXT]... [--answers JSON] [--repeat N] [--delay SECONDS]
        [--status CODE] [--error TEXT] [--raw-utf8] [--log FILE] [--headers FILE]

--port       the port to listen on (default 0: a free one)
--port-file  where the port is written once the server listens
--seconds    stop by itself after this long (default 0: never), so that a
             test that dies never leaves it behind
--choice     a choice's text, in order; "\\n", "\\r" and "\\t" are line ends and tabs
--answers    a JSON list of [prompt ending, text, seconds to wait first]: the
             first whose ending the prompt has is the one choice, an empty
             one when none is
--repeat     the first choice's text repeated to N characters (a huge answer)
--delay      seconds to wait before each answer (a slow server)
--status     answer every request with this HTTP status (an error body)
--error      the error body's text (default "stand-in failure")
--raw-utf8   write non-ASCII text as UTF-8 bytes rather than \\uXXXX escapes
--log        a file that gets one line per request: its JSON body
--headers    a file that gets one line per request: its Authorization header
             ("-" when it has none)
"""
import argparse
import json
import os
import re
import sys
import threading
import time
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
    """The rules' choices for a prompt."""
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


def unescape(text):
    return text.replace("\\n", "\n").replace("\\r", "\r").replace("\\t", "\t")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--port-file")
    parser.add_argument("--seconds", type=float, default=0.0)
    parser.add_argument("--choice", action="append", default=[])
    parser.add_argument("--answers")
    parser.add_argument("--repeat", type=int, default=0)
    parser.add_argument("--delay", type=float, default=0.0)
    parser.add_argument("--status", type=int, default=200)
    parser.add_argument("--error", default="stand-in failure")
    parser.add_argument("--raw-utf8", action="store_true")
    parser.add_argument("--log")
    parser.add_argument("--headers")
    options = parser.parse_args()
    given = [unescape(c) for c in options.choice]
    if options.repeat and given:
        given[0] = (given[0] * (options.repeat // max(len(given[0]), 1) + 1))[:options.repeat]
    answers = json.loads(options.answers) if options.answers is not None else None
    state = {"count": 0}
    lock = threading.Lock()

    def choices_for(prompt):
        """The choices for a prompt, and the seconds to wait before giving them."""
        if answers is not None:
            for ending, text, delay in answers:
                if prompt.endswith(ending):
                    return [text], delay
            return [""], 0
        if options.choice:
            return given, 0
        return completions(prompt), 0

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
                self.answer(404, json.dumps({"error": "only /v1/completions here"}))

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
                self.answer(404, json.dumps({"error": "only /v1/completions here"}))
                return
            try:
                request = json.loads(raw.decode("utf-8"))
                prompt = request["prompt"]
                if not isinstance(prompt, str):
                    raise ValueError("prompt is not a string")
            except (ValueError, KeyError, UnicodeDecodeError) as error:
                self.answer(400, json.dumps({"error": f"bad request: {error}"}))
                return
            choices, wait = choices_for(prompt)
            if options.delay or wait:
                time.sleep(options.delay + wait)
            if options.status != 200:
                self.answer(options.status, json.dumps({"error": options.error}))
                return
            stops = request.get("stop") or []
            if isinstance(stops, str):
                stops = [stops]
            texts = []
            for text in choices[:max(int(request.get("n", 1)), 1)]:
                for stop in stops:
                    if stop and stop in text:
                        text = text[:text.index(stop)]
                texts.append(text)
            body = {
                "id": "cmpl-loopback",
                "object": "text_completion",
                "model": request.get("model", "loopback"),
                "choices": [{"text": t, "index": i, "logprobs": None, "finish_reason": "length"}
                            for i, t in enumerate(texts)],
                "usage": {"prompt_tokens": len(prompt), "completion_tokens": 1},
            }
            self.answer(200, json.dumps(body, ensure_ascii=not options.raw_utf8))

    server = ThreadingHTTPServer(("127.0.0.1", options.port), Handler)
    server.daemon_threads = True
    if options.seconds:
        timer = threading.Timer(options.seconds, server.shutdown)
        timer.daemon = True
        timer.start()
    if options.port_file:
        # Whole or not there: a reader that finds the file finds the port.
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
