#!/usr/bin/env python3
"""The random-key storm's two halves.

  key_storm.py keys SEED COUNT   prints COUNT tmux key names from a fixed
                                 seed, a few to a line (one send-keys each;
                                 a line that ends in Escape wants a pause);
                                 "@paste N" on a line of its own is the
                                 terminal pasting paste N
  key_storm.py pastes DIR        writes the pastes to DIR/paste-N
  key_storm.py compare FILE SCREEN ROWS
                                 exits 0 when the text rows of the captured
                                 SCREEN show FILE's lines (tabs expanded to 4)

The keys hold every binding of the editor. The ones that ask a question come
with the keys that answer or cancel it, so that a run never opens another
file or ends the editor: Ctrl-W and Ctrl-Q follow a typed letter (so the
window has unsaved changes and is asked about) and come with Esc.
"""
import random
import re
import sys

TYPED = list("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789=(),.+*") + ["Space"] * 8
MOVES = ["Left", "Right", "Up", "Down", "Home", "End", "PPage", "NPage",
         "C-Left", "C-Right", "C-Home", "C-End"]
SELECTS = ["S-Left", "S-Right", "S-Up", "S-Down", "S-Home", "S-End", "S-PPage", "S-NPage",
           "C-S-Left", "C-S-Right", "C-a"]
EDITS = ["Enter", "Tab", "BTab", "BSpace", "DC", "C-c", "C-x", "C-v", "C-z", "C-y", "C-k", "C-n",
         "C-p", "C-Space", "Escape", "C-s"]
OTHERS = ["F1", "F2", "F3", "F6", "S-F6", "C-Up", "C-Down", "C-PPage", "C-NPage", "M-x", "C-t"]
# A question and what ends it.
ASKED = [["C-f", "e", "Enter", "C-f", "Escape"], ["C-g", "2", "Enter"], ["C-o", "Escape"],
         ["F12", "Escape"], ["a", "C-w", "Escape"], ["a", "C-q", "Escape"]]
# Word moves from a line's start and its first non-blank, over CR LF.
AT_LINE_STARTS = [["Home", "C-Left"], ["Down", "Home", "Home", "C-Left"], ["C-End", "C-Left", "C-Left"],
                  ["Home", "C-S-Left"], ["Up", "Home", "C-Left", "Enter"]]
# Esc with a key right behind it, sent as one: a question, a suggestion or
# nothing for it to end, then the key.
ESC_AT_ONCE = [("Escape", "a"), ("Escape", "Z"), ("Escape", "7"), ("F12", "Escape", "b"),
               ("C-o", "Escape", "c"), ("C-f", "Escape", "x"), ("C-Space", "Escape", "q")]
# What the terminal pastes: indented lines in LF and CR LF, a tab, NUL bytes,
# a line with no end, a line end alone.
PASTES = [b"DO WHILE .T.\n    IF a\n        b = 1\n    ENDIF\nENDDO\n",
          b"x = 1\r\n\ty = 2\r\n", b"a\0b", b"  lcName = \"q\"", b"\n", b"\0\n\0", b"? 'y'\nn\r"]


def keys(seed, count):
    rng = random.Random(seed)
    out = []
    while len(out) < count:
        kind = rng.random()
        if kind < 0.45:
            out.append(rng.choice(TYPED))
        elif kind < 0.65:
            out.append(rng.choice(MOVES))
        elif kind < 0.78:
            out.append(rng.choice(SELECTS))
        elif kind < 0.93:
            out.append(rng.choice(EDITS))
        elif kind < 0.97:
            out.append(rng.choice(OTHERS))
        else:
            out.append(rng.choice(ASKED))
    # Every binding at least once, whatever the seed, and now and then the
    # keys that found faults before: word moves at line starts, Esc with a
    # key at once, pastes.
    # A group goes in whole, never into the middle of another (a question
    # and what ends it stay together).
    extra = MOVES + SELECTS + EDITS + OTHERS + ASKED + AT_LINE_STARTS + ESC_AT_ONCE
    extra += [("@paste", str(n)) for n in range(len(PASTES))]
    for _ in range(count // 60):
        extra.append(rng.choice(AT_LINE_STARTS))
        extra.append(rng.choice(ESC_AT_ONCE))
        extra.append(("@paste", str(rng.randrange(len(PASTES)))))
    for item in extra:
        out.insert(rng.randrange(len(out) + 1), item)
    # Esc ends a line: the sender pauses after it, for Esc with a key right
    # behind it is Alt with that key. Keys sent as one (a tuple) stay on one
    # line, and a paste is a line of its own.
    line = []
    for item in out:
        if isinstance(item, tuple) and item[0] == "@paste":
            if line:
                print(" ".join(line))
                line = []
            print(" ".join(item))
            continue
        if isinstance(item, tuple):
            line.extend(item)
            if len(line) >= rng.randint(1, 8):
                print(" ".join(line))
                line = []
            continue
        for key in [item] if isinstance(item, str) else item:
            line.append(key)
            if key == "Escape" or len(line) >= rng.randint(1, 8):
                print(" ".join(line))
                line = []
    if line:
        print(" ".join(line))


def pastes(folder):
    for n, text in enumerate(PASTES):
        with open(f"{folder}/paste-{n}", "wb") as out:
            out.write(text)


# What the editor draws for a byte that is no character to show: "?" on a
# terminal without UTF-8, else a control's picture or the replacement
# character; compared as one mark.
MARKS = {chr(0x2400 + c) for c in range(32)} | {"\u2421", "\ufffd"}
UNDEFINED = {0x81, 0x8D, 0x8F, 0x90, 0x9D}


def marked(text):
    return "".join("?" if c in MARKS else c for c in text)


def saved_marked(text):
    return "".join("?" if (ord(c) < 32 and c != "\t") or ord(c) == 127 or ord(c) in UNDEFINED else c
                   for c in text)


def compare(path, screen_path, rows):
    data = open(path, "rb").read().decode("latin-1")
    lines = re.split(r"\r\n|\n|\r", data)
    shown = open(screen_path, encoding="utf-8", errors="replace").read().split("\n")
    width = max(len(r) for r in shown) if shown else 0
    text_rows = []
    for row in shown[:rows]:
        if row.startswith("-- ") or row.startswith("Suggestion:") or row.startswith(" storm.prg"):
            break
        text_rows.append(row)
    for i, row in enumerate(text_rows):
        want = saved_marked(lines[i]).expandtabs(4)[:width] if i < len(lines) else ""
        row = marked(row)
        if row.rstrip() != want.rstrip():
            print(f"row {i + 1}: shown {row.rstrip()!r}, saved {want.rstrip()!r}", file=sys.stderr)
            return 1
    if len(text_rows) < min(len(lines), 3):
        print(f"only {len(text_rows)} text rows shown", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    if sys.argv[1] == "keys":
        keys(int(sys.argv[2]), int(sys.argv[3]))
    elif sys.argv[1] == "pastes":
        pastes(sys.argv[2])
    else:
        sys.exit(compare(sys.argv[2], sys.argv[3], int(sys.argv[4])))
