#!/usr/bin/env python3
"""A stand-in for a model server on loopback, for the editor's terminal tests.

  stand_in_model_server.py PORT_FILE REQUEST_FILE ANSWERS

Serves /v1/completions on 127.0.0.1 at a free port, written to PORT_FILE once
it listens. Each request's body is kept in REQUEST_FILE. ANSWERS is JSON: a
list of [prompt ending, completion text, seconds to wait first]; the first
whose ending the prompt has is answered, an empty completion when none is.
"""
import http.server
import json
import sys
import time

ANSWERS = json.loads(sys.argv[3])


class Handler(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        body = self.rfile.read(int(self.headers["Content-Length"]))
        with open(sys.argv[2], "wb") as kept:
            kept.write(body)
        prompt = json.loads(body.decode("utf-8"))["prompt"]
        text = ""
        for ending, answer, delay in ANSWERS:
            if prompt.endswith(ending):
                time.sleep(delay)
                text = answer
                break
        data = json.dumps({"choices": [{"text": text}]}).encode()
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def log_message(self, *args):
        pass


server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
with open(sys.argv[1], "w") as port:
    port.write(str(server.server_address[1]))
server.serve_forever()
