#!/usr/bin/env python3
"""Prints the line and branch coverage of one area (src/, hostlang/) from
gcovr's JSON reports, and what no test reaches: every line never run, and
every line with a branch never taken (with how many of its branches were).
  coverage_report.py FIGURE_JSON ALL_JSON
FIGURE_JSON comes from gcovr run with the exclusions of scripts/coverage.sh
(the figure); ALL_JSON from gcovr with none, for the count of what the figure
leaves out (docs/proof.md says why)."""
import json
import re
import sys

# The handler's test of the exception's type: the library throws nothing but
# HostFailure, so the test never fails.
HANDLER = re.compile(r"\bcatch \(const HostFailure &\)")


def load(path):
    with open(path) as f:
        return json.load(f)["files"]


def main():
    figure, everything = load(sys.argv[1]), load(sys.argv[2])
    lines = lines_run = branches = branches_taken = 0
    missing = []
    for f in sorted(figure, key=lambda f: f["file"]):
        try:
            with open(f["file"]) as src:
                text = src.read().split("\n")
        except OSError:
            text = []
        for line in f["lines"]:
            if line.get("gcovr/noncode"):
                continue
            n = line["line_number"]
            code = text[n - 1].strip() if n <= len(text) else ""
            lines += 1
            if line["count"] > 0:
                lines_run += 1
            else:
                missing.append(f"  {f['file']}:{n}: line never run: {code}")
            bs = line["branches"]
            taken = sum(1 for b in bs if b["count"] > 0)
            branches += len(bs)
            branches_taken += taken
            if line["count"] > 0 and taken < len(bs):
                missing.append(f"  {f['file']}:{n}: {len(bs) - taken} of {len(bs)} branches never taken: {code}")
    edges, handlers = [], []
    for f in everything:
        with open(f["file"]) as src:
            text = src.read().split("\n")
        for line in f["lines"]:
            n = line["line_number"]
            for b in line["branches"]:
                if b.get("throw"):
                    edges.append(b)
                elif n <= len(text) and HANDLER.search(text[n - 1]):
                    handlers.append(b)

    def pct(a, b):
        return f"{100.0 * a / b:.1f} %" if b else "--"

    print(f"lines:    {lines_run} of {lines} ({pct(lines_run, lines)})")
    print(f"branches: {branches_taken} of {branches} ({pct(branches_taken, branches)}), exception edges left out")
    print(f"left out: {len(edges)} exception edges of calls ({sum(1 for b in edges if b['count'] > 0)} taken), "
          f"{len(handlers)} handler type tests ({sum(1 for b in handlers if b['count'] > 0)} taken)")
    if missing:
        print("not reached by any test:")
        print("\n".join(missing))
    else:
        print("every line and branch is reached")


if __name__ == "__main__":
    main()
