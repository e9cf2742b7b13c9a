#!/usr/bin/env python3
"""Compares the branch outcomes of src/ reached in llvm-cov JSON exports.
  reach_compare.py ROOT TESTS_JSON FUZZ_JSON...
A branch is a condition at a source range; each has two outcomes, taken
true and taken false, counted as llvm-cov counts them. For every fuzzer
report: its figure, each outcome the tests reach that it does not, and each
it reaches that no test does. Exits 1 when the first fuzzer report (the seeds)
misses an outcome the tests reach."""
import json
import os
import sys


def outcomes(path, root):
    """{(file, line, col, end line, end col, outcome): reached} over src/."""
    with open(path) as f:
        data = json.load(f)["data"][0]
    found = {}
    for entry in data["files"]:
        name = os.path.relpath(entry["filename"], root)
        if not name.startswith("src/"):
            continue
        for b in entry["branches"]:
            l1, c1, l2, c2, true_count, false_count = b[:6]
            for outcome, count in (("true", true_count), ("false", false_count)):
                key = (name, l1, c1, l2, c2, outcome)
                found[key] = found.get(key, False) or count > 0
    return found


def figure(found):
    reached = sum(1 for v in found.values() if v)
    return f"{reached} of {len(found)} branch outcomes ({100.0 * reached / len(found):.1f} %)"


def source(root, name, line):
    try:
        with open(os.path.join(root, name)) as f:
            return f.read().split("\n")[line - 1].strip()
    except (OSError, IndexError):
        return ""


def main():
    root = sys.argv[1]
    tests = outcomes(sys.argv[2], root)
    print(f"tests:  {figure(tests)}")
    status = 0
    for i, path in enumerate(sys.argv[3:]):
        label = os.path.splitext(os.path.basename(path))[0]
        fuzz = outcomes(path, root)
        if set(fuzz) != set(tests):
            print(f"{label}: its branches are not the tests' ({len(fuzz)} and {len(tests)}): built from other sources?")
            status = 1
            continue
        missed = sorted(k for k, v in tests.items() if v and not fuzz[k])
        beyond = sorted(k for k, v in fuzz.items() if v and not tests[k])
        print(f"{label}: {figure(fuzz)}; {len(missed)} reached by the tests and not by it, "
              f"{len(beyond)} reached by it and not by the tests")
        for name, l1, c1, _, _, outcome in missed:
            print(f"  {name}:{l1}:{c1}: never {outcome}: {source(root, name, l1)}")
        for name, l1, c1, _, _, outcome in beyond:
            print(f"  {name}:{l1}:{c1}: {outcome} beyond the tests: {source(root, name, l1)}")
        if i == 0 and missed:
            status = 1
    never = sorted(k for k, v in tests.items() if not v)
    if never:
        print("reached by no test:")
        for name, l1, c1, _, _, outcome in never:
            print(f"  {name}:{l1}:{c1}: never {outcome}: {source(root, name, l1)}")
    sys.exit(status)


if __name__ == "__main__":
    main()
