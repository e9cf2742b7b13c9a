#!/usr/bin/env python3
"""Writes the fuzzer's seed corpus (fuzz/seeds/): a few inputs that walk the
main paths, so that fuzzing starts from calls that get past the guards.
Rerun after changing the input layout in host_fuzzer.cpp."""
import os
import struct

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


def call(name, arg=None, hostile=None, keys=None):
    flags = (1 if hostile is not None else 0) | (8 if keys is not None else 0)
    out = bytes([NAMES.index(name), flags])
    if name in CHAR:
        out += text(arg or b"")
    elif name in INT:
        out += struct.pack("<i", arg or 0)
    if keys is not None:
        out += bytes([keys])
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

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "seeds")
os.makedirs(here, exist_ok=True)
for name, data in SEEDS.items():
    with open(os.path.join(here, name), "wb") as f:
        f.write(data)
