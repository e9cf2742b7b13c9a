#!/usr/bin/env python3
"""Writes the fuzzer's seed corpus (fuzz/seeds/): a few inputs that walk the
main paths, so that fuzzing starts from calls that get past the guards, and
a matrix that reaches every branch of src/ the tests reach (scripts/fuzz_reach.sh
measures it): every entry in every set-up (not started, no window, a plain
window, a new and a saved file, with and without a selection, a suggestion
shown), missing and extra parameters, the raw kit requests DispatchAPI turns
down, and one hostile answer at each host call of each entry.
Rerun after changing the input layout in host_fuzzer.cpp."""
import os
import struct
import sys

NAMES = ["CODEWREN_INIT", "CODEWREN_SHUTDOWN", "CODEWREN_VERSION", "CODEWREN_ISACTIVE", "STARTUP",
         "SHUTDOWN", "CODEWREN_GETPOS", "CODEWREN_GETLINE", "CODEWREN_SETWINDOW", "CODEWREN_CLOSEWIN",
         "CODEWREN_ISEDITORACTIVE", "CODEWREN_GETROW", "CODEWREN_GETCOL", "CODEWREN_CURSORINFO",
         "CODEWREN_REPLACESEL", "CODEWREN_GETSELECTED", "CODEWREN_HASSELECTION", "CODEWREN_SUGGEST",
         "CODEWREN_HIDE", "CODEWREN_ACCEPT", "CODEWREN_CONTEXT", "CODEWREN_INSERT", "CODEWREN_ISSELECTED",
         "CODEWREN_CLEARSTATE", "CODEWREN_CHECKKEYS", "CODEWREN_TEST", "CODEWREN_STATUS",
         "CODEWREN_DEBUGWINDOW", "CODEWREN_DIAGNOSE"]
CHAR = {"CODEWREN_SETWINDOW", "CODEWREN_REPLACESEL", "CODEWREN_SUGGEST", "CODEWREN_INSERT"}
INT = {"CODEWREN_CONTEXT"}

PROGRAM = b"PROCEDURE Main\r\n    LOCAL lnCount\r\n    lnCount = 0\r\n\r\n\r\nENDPROC\r\n"


def text(b):
    return struct.pack("<H", len(b)) + b


def editor(content, cursor, sel=(0, 0), saved=False, selected=False):
    kind = (2 if saved else 0) | (4 if selected else 0)
    return bytes([kind]) + text(content) + struct.pack("<HHH", cursor, sel[0], sel[1])


def call(name, arg=None, hostile=None, keys=None, pcount=None, extra=0, huge=None):
    flags = (1 if hostile is not None else 0) | (4 if pcount is not None else 0) | (8 if keys is not None else 0)
    flags |= 16 if huge is not None else 0
    out = bytes([NAMES.index(name), flags])
    if name in CHAR:
        out += text(arg or b"")
    elif name in INT:
        out += struct.pack("<i", arg or 0)
    if pcount is not None:
        out += bytes([pcount])
        if pcount > 1 and (name in CHAR or name in INT):
            out += struct.pack("<i", extra)
    if keys is not None:
        out += bytes([keys])
    # A claimed length of INT32_MAX + huge for the character parameter.
    if huge is not None:
        out += bytes([huge])
    # Hostile decisions: one byte per host routine the call makes (0 = the
    # reference answer, 4 = raise, 5 = small value, 6 = int32 follows).
    return out + bytes(hostile or b"")


SEEDS = {
    "cycle": bytes([1]) + editor(PROGRAM, 49) + bytes([1]) + call("CODEWREN_CONTEXT", 3) +
    call("CODEWREN_SUGGEST", b"lnCount + 1") + call("CODEWREN_ISSELECTED") + call("CODEWREN_CHECKKEYS", keys=1) +
    call("CODEWREN_ACCEPT") + call("CODEWREN_SUGGEST", b"x") + call("CODEWREN_HIDE"),
    "cursor": bytes([1]) + editor(PROGRAM, 30) + bytes([1]) + call("CODEWREN_GETPOS") + call("CODEWREN_GETLINE") +
    call("CODEWREN_GETROW") + call("CODEWREN_GETCOL") + call("CODEWREN_CURSORINFO") +
    call("CODEWREN_ISEDITORACTIVE") + call("CODEWREN_DIAGNOSE"),
    "selection": bytes([2]) + editor(PROGRAM, 20, (20, 25), saved=True, selected=True) +
    editor(PROGRAM, 20, (20, 25), selected=True) + bytes([1]) + call("CODEWREN_HASSELECTION") +
    call("CODEWREN_GETSELECTED") + call("CODEWREN_REPLACESEL", b"lnTotal") + call("CODEWREN_INSERT", b"\x00tail"),
    "hostile": bytes([1]) + editor(PROGRAM, 49) + bytes([1]) +
    call("CODEWREN_CONTEXT", 2, hostile=[0, 0, 0, 0, 6] + list(struct.pack("<i", -100)) + [0, 5, 200]) +
    call("CODEWREN_SUGGEST", b"abc", hostile=[0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4]) +
    call("CODEWREN_GETSELECTED", hostile=[0, 0, 0, 0, 7, 6]) + call("CODEWREN_CLOSEWIN", hostile=[0, 0, 4]),
    "uninitialized": bytes([2, 1]) + editor(b"", 0) + bytes([0]) + call("CODEWREN_SUGGEST", b"") +
    call("CODEWREN_SETWINDOW", b"/nonexistent/file.prg") + call("CODEWREN_STATUS") + call("CODEWREN_CLEARSTATE"),
}

# A raw kit request (host_fuzzer.cpp's RawRequest): what, a table routine,
# and for an unknown kind the kind.
def raw(what, routine=0, kind=0):
    out = bytes([0xF0, what, routine])
    return out + (struct.pack("<i", kind) if what == 1 else b"")


def plain():
    return bytes([1])


def editor_full(content, cursor, sel=(0, 0), saved=False, selected=False, dirty=False):
    kind = (2 if saved else 0) | (4 if selected else 0) | (8 if dirty else 0)
    return bytes([kind]) + text(content) + struct.pack("<HHH", cursor, sel[0], sel[1])


def start(windows, init=True):
    return bytes([len(windows)]) + b"".join(windows) + bytes([1 if init else 0])


LONG = b"x = 1\r\n" * 700  # 4900 bytes: a selection over the 4095-character cap
SETUPS = {
    "bare": (start([], init=False), []),
    "noinit": (start([editor_full(PROGRAM, 49)], init=False), []),
    "nowindow": (start([]), []),
    "plain": (start([plain()]), []),
    "new": (start([editor_full(PROGRAM, 49)]), []),
    "newsel": (start([editor_full(PROGRAM, 20, (20, 25), selected=True)]), []),
    "saved": (start([editor_full(PROGRAM, 49, saved=True)]), []),
    "savedsel": (start([editor_full(PROGRAM, 20, (20, 25), saved=True, selected=True)]), []),
    "savedlong": (start([editor_full(LONG, 0, (0, 4900), saved=True, selected=True)]), []),
    "newlong": (start([editor_full(LONG, 0, (0, 4900), selected=True)]), []),
    "shown": (start([editor_full(PROGRAM, 49)]), [call("CODEWREN_SUGGEST", b"lnCount + 1")]),
    "shownsaved": (start([editor_full(PROGRAM, 49, saved=True)]), [call("CODEWREN_SUGGEST", b"lnCount + 1")]),
    "behind": (start([editor_full(PROGRAM, 49), plain()]), []),
}
ARGS = {"CODEWREN_SETWINDOW": b"/nonexistent/file.prg", "CODEWREN_REPLACESEL": b"lnTotal",
        "CODEWREN_SUGGEST": b"lnCount + 1", "CODEWREN_INSERT": b"tail", "CODEWREN_CONTEXT": 3}
# Hostile decisions: a raised failure, and values around the edges (mode 5 is
# byte - 8, mode 7 an extreme by index).
DECISIONS = {"raise": [4], "zero": [5, 8], "minus1": [5, 7], "one": [5, 9], "two": [5, 10], "five": [5, 13],
             "big": [7, 8], "cap": [7, 7], "min": [7, 0], "int": [6] + list(struct.pack("<i", 60))}
HOST_CALLS = 14  # more than any entry makes
MATRIX = {}

for setup, (head, steps) in SETUPS.items():
    # Every entry once, in two halves (24 steps at most), lifecycle last.
    names = [n for n in NAMES if n not in ("CODEWREN_INIT", "CODEWREN_SHUTDOWN")]
    for half in (0, 1):
        part = names[half::2] + (["CODEWREN_SHUTDOWN", "CODEWREN_INIT"] if half else [])
        body = b"".join(call(n, ARGS.get(n)) for n in part)
        SEEDS[f"m-{setup}-{half}"] = head + b"".join(steps) + body
    # Hostile: one decision at one host call, as the input's last call so
    # that every other routine answers as the reference host does.
    for name in NAMES:
        for at in range(HOST_CALLS):
            for label, decision in DECISIONS.items():
                MATRIX[f"h-{setup}-{name[9:] if name.startswith('CODEWREN_') else name}-{at}-{label}"] = (
                    head + b"".join(steps) + call(name, ARGS.get(name), hostile=[0] * at + decision))

SEEDS["m-keys"] = start([editor_full(PROGRAM, 49)]) + b"".join(
    call("CODEWREN_SUGGEST", b"abc") + call("CODEWREN_CHECKKEYS", keys=k) for k in (0, 1, 2, 4)) + \
    call("CODEWREN_CLEARSTATE") + call("CODEWREN_SUGGEST", b"") + call("CODEWREN_SUGGEST", b"abc") + \
    call("CODEWREN_CLOSEWIN") + call("CODEWREN_SUGGEST", b"abc") + call("CODEWREN_REPLACESEL", b"z") + \
    call("CODEWREN_ISSELECTED") + call("CODEWREN_SUGGEST", b"abc") + call("CODEWREN_INSERT", b"q", pcount=2, extra=0) + \
    call("CODEWREN_ISSELECTED") + call("CODEWREN_HIDE")
SEEDS["m-params"] = start([editor_full(PROGRAM, 49)]) + b"".join(
    call(n, ARGS.get(n), pcount=p, extra=3) for n in sorted(CHAR | INT) for p in (0, 2)) + \
    call("CODEWREN_INSERT", b"\x00", pcount=2, extra=-5) + call("CODEWREN_INSERT", b"w", pcount=2, extra=9999)
SEEDS["m-raw"] = start([editor_full(PROGRAM, 49)]) + raw(0) + raw(1, 3, 0) + raw(1, 3, 1000) + raw(2) + \
    raw(3, 25) + raw(4) + raw(5) + raw(6, 25) + call("CODEWREN_TEST")
SEEDS["m-shutdown"] = start([editor_full(PROGRAM, 49)]) + call("CODEWREN_SUGGEST", b"abc") + \
    call("CODEWREN_SHUTDOWN") + call("CODEWREN_ISACTIVE") + call("CODEWREN_CLOSEWIN") + call("CODEWREN_INIT") + \
    call("CODEWREN_ISACTIVE") + call("CODEWREN_STATUS") + call("CODEWREN_DEBUGWINDOW")

# The last few branches, each with its set-up: context of no lines, a
# column past the integer range (a cursor at INT32_MAX on a line starting at
# 0), a control character and DEL at the cursor, a window bound by an open that
# worked, a suggestion whose window is no longer in front, window -1, and a
# range that does not match the suggestion's text.
SEEDS["m-context-none"] = start([editor_full(PROGRAM, 49)]) + call("CODEWREN_CONTEXT", 0) + \
    call("CODEWREN_CONTEXT", -1)
for lead in range(3, 7):
    for name in ("CODEWREN_GETCOL", "CODEWREN_CURSORINFO"):
        SEEDS[f"m-column-{name[9:]}-{lead}"] = start([editor_full(PROGRAM, 49)]) + \
            call(name, hostile=[0] * lead + [7, 8, 5, 9, 5, 8])
SEEDS["m-diagnose-control"] = start([editor_full(PROGRAM, 14)]) + call("CODEWREN_DIAGNOSE")
SEEDS["m-diagnose-delete"] = start([editor_full(b"a\x7fb", 1)]) + call("CODEWREN_DIAGNOSE")
for pad in (8, 9):
    SEEDS[f"m-bound-{pad}"] = start([editor_full(PROGRAM, 49)]) + \
        call("CODEWREN_SETWINDOW", b"a.prg", hostile=[0, 0, 0, 5, 9] + [0] * pad) + \
        call("CODEWREN_DEBUGWINDOW") + call("CODEWREN_STATUS")
for name in ("CODEWREN_ACCEPT", "CODEWREN_ISSELECTED", "CODEWREN_HIDE"):
    SEEDS[f"m-elsewhere-{name[9:]}"] = start([editor_full(PROGRAM, 49), editor_full(PROGRAM, 49)]) + \
        call("CODEWREN_SUGGEST", b"abc") + call(name, hostile=[5, 9])
# A host that reports the cursor after the insert elsewhere than the text's
# end: the recorded range no longer matches the text, and the withdraw
# refuses it. (SUGGEST's twelfth host call; four more follow.)
SEEDS["m-range-moved"] = start([editor_full(PROGRAM, 49)]) + \
    call("CODEWREN_SUGGEST", b"abc", hostile=[0] * 11 + [5, 70] + [0] * 4) + call("CODEWREN_HIDE")
# A host that puts window -1 in front and answers for it as for an editor.
for name in ("CODEWREN_CLOSEWIN", "CODEWREN_SUGGEST"):
    SEEDS[f"m-minus-one-{name[9:]}"] = start([editor_full(PROGRAM, 49)]) + \
        call(name, ARGS.get(name), hostile=[5, 7, 5, 9, 5, 9])

# A host that claims a character parameter of INT32_MAX bytes or more.
for name in ("CODEWREN_SETWINDOW", "CODEWREN_SUGGEST", "CODEWREN_REPLACESEL", "CODEWREN_INSERT"):
    SEEDS[f"m-huge-{name[9:]}"] = start([editor_full(PROGRAM, 49)]) + call(name, b"x", huge=0) + \
        call(name, b"x", huge=255)


def write(where, seeds):
    os.makedirs(where, exist_ok=True)
    for name, data in seeds.items():
        with open(os.path.join(where, name), "wb") as f:
            f.write(data)


# The hostile matrix (some 50,000 inputs) is too large to keep: with
# --matrix DIR it goes to DIR, and libFuzzer's -merge=1 keeps in fuzz/seeds/
# only the inputs that add coverage (the files named by their SHA-1):
#   fuzz/make_seeds.py --matrix /tmp/matrix
#   build/fuzz/fuzz/host_fuzzer -merge=1 -max_len=8192 fuzz/seeds /tmp/matrix
if len(sys.argv) == 3 and sys.argv[1] == "--matrix":
    write(sys.argv[2], MATRIX)
write(os.path.join(os.path.dirname(os.path.abspath(__file__)), "seeds"), SEEDS)
