#!/usr/bin/env python3
"""The random-key storm's two halves.

  key_storm.py keys SEED COUNT   prints COUNT tmux key names from a fixed
                                 seed, a few to a line (one send-keys each;
                                 a line that ends in Escape wants a pause)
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
            out.extend(rng.choice(ASKED))
    # Every binding at least once, whatever the seed.
    for group in [[k] for k in MOVES + SELECTS + EDITS + OTHERS] + ASKED:
        at = rng.randrange(len(out) + 1)
        out[at:at] = group
    # Esc ends a line: the sender pauses after it, for Esc with a key right
    # behind it is Alt with that key.
    line = []
    for key in out:
        line.append(key)
        if key == "Escape" or len(line) >= rng.randint(1, 8):
            print(" ".join(line))
            line = []
    if line:
        print(" ".join(line))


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
        want = lines[i].expandtabs(4)[:width] if i < len(lines) else ""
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
    else:
        sys.exit(compare(sys.argv[2], sys.argv[3], int(sys.argv[4])))
