#!/usr/bin/env python3
"""Suggestion provider for `codewren-host edit --provider`.

Reads the context (the text before the cursor) on standard input, asks a model
server running on this machine for a completion through its OpenAI-compatible
endpoint (llama.cpp's server, Ollama, vLLM and LM Studio all offer one), and
prints the rest of the current line as the suggestion.

Settings, all optional, from the environment:
  CODEWREN_MODEL_URL         default http://127.0.0.1:8080/v1/completions
  CODEWREN_MODEL             the model name, for servers that host several
  CODEWREN_MODEL_MAX_TOKENS  default 48
  CODEWREN_MODEL_TIMEOUT     seconds; never more than the editor allows less
                             0.4 s, so that the message shown on a slow
                             server is this script's and not the editor's

Set by the editor:
  CODEWREN_TIMEOUT           the editor's own time limit in seconds (default 2)
  CODEWREN_ENCODING          the document's code page: windows-1252 (the
                             host's, the default) or utf-8. The context is
                             read in it and sent to the server as UTF-8; the
                             suggestion is given back in it, a character it
                             cannot hold as "?".

The context is your source code, so the script talks only to a server on the
loopback interface (127.0.0.0/8, ::1, localhost) and never through a proxy.

It completes only: asked for a rewrite of the selection (CODEWREN_MODE=rewrite,
Ctrl-K in the editor) it says so and exits with status 2, so that the editor
leaves the selection as it is.
"""
import ipaddress
import json
import os
import socket
import sys
import urllib.error
import urllib.parse
import urllib.request

URL = os.environ.get("CODEWREN_MODEL_URL", "http://127.0.0.1:8080/v1/completions")
MODEL = os.environ.get("CODEWREN_MODEL", "")
MAX_TOKENS = int(os.environ.get("CODEWREN_MODEL_MAX_TOKENS", "48"))
ENCODING = os.environ.get("CODEWREN_ENCODING", "windows-1252")


def time_limit():
    """Below the editor's limit by enough for this script to start and answer."""
    editor = float(os.environ.get("CODEWREN_TIMEOUT", "2"))
    ceiling = max(0.1, editor - 0.4)
    own = os.environ.get("CODEWREN_MODEL_TIMEOUT")
    return min(float(own), ceiling) if own else ceiling


TIMEOUT = time_limit()


def on_loopback(host):
    if host == "localhost":
        return True
    try:
        return ipaddress.ip_address(host).is_loopback
    except ValueError:
        return False


def main():
    if os.environ.get("CODEWREN_MODE", "complete") != "complete":
        print("this provider completes the line; it does not rewrite a selection", file=sys.stderr)
        return 2
    parts = urllib.parse.urlsplit(URL)
    if parts.scheme not in ("http", "https") or not on_loopback(parts.hostname or ""):
        print(f"refusing {URL}: the model server must be on loopback (127.0.0.1, ::1 or localhost)",
              file=sys.stderr)
        return 2
    try:
        "".encode(ENCODING)
    except LookupError:
        print(f"unknown CODEWREN_ENCODING {ENCODING!r}: windows-1252 or utf-8", file=sys.stderr)
        return 2
    context = sys.stdin.buffer.read().decode(ENCODING, "replace")
    body = {"prompt": context, "max_tokens": MAX_TOKENS, "temperature": 0.2, "stop": ["\n"]}
    if MODEL:
        body["model"] = MODEL
    request = urllib.request.Request(URL, data=json.dumps(body, ensure_ascii=False).encode("utf-8"),
                                     headers={"Content-Type": "application/json; charset=utf-8"})
    opener = urllib.request.build_opener(urllib.request.ProxyHandler({}))
    try:
        with opener.open(request, timeout=TIMEOUT) as response:
            answer = json.loads(response.read().decode("utf-8"))
        text = answer["choices"][0]["text"]
    except urllib.error.URLError as error:
        reason = error.reason
        if isinstance(reason, ConnectionRefusedError):
            print(f"no model server at {URL}: start one, or set CODEWREN_MODEL_URL", file=sys.stderr)
        elif isinstance(reason, (TimeoutError, socket.timeout)):
            print(f"the model server at {URL} did not answer within {TIMEOUT:.1f} s", file=sys.stderr)
        else:
            print(f"model server at {URL}: {reason}", file=sys.stderr)
        return 1
    except (TimeoutError, socket.timeout):
        print(f"the model server at {URL} did not answer within {TIMEOUT:.1f} s", file=sys.stderr)
        return 1
    except ConnectionRefusedError:
        print(f"no model server at {URL}: start one, or set CODEWREN_MODEL_URL", file=sys.stderr)
        return 1
    except (OSError, ValueError) as error:
        print(f"model server at {URL}: {error}", file=sys.stderr)
        return 1
    except (KeyError, IndexError, TypeError):
        print("model server: no completion in its answer", file=sys.stderr)
        return 1
    # The editor completes the current line: the rest of the answer waits
    # for the next suggestion.
    line = text.split("\n", 1)[0].rstrip("\r")
    sys.stdout.buffer.write(line.encode(ENCODING, "replace"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
