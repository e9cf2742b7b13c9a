#!/usr/bin/env python3
"""A mutation study of the suite: one one-edit fault in src/ at a time, the
library rebuilt and the debug suite run; a fault that makes no test fail
survives. Faults (every place in src/ where one applies is a candidate; a
seeded sample of them is run):
  compare  a comparison swapped: < <=, > >=, == !=
  constant an integer constant moved by one
  call     a call statement deleted
  negate   an if or while condition negated
  trace    one letter of a traced or returned text changed
  mutate.py TREE COUNT SEED [JOBS]
A test that runs over 20 s fails (a fault may make the library loop or the
terminal editor's test wait). TREE is a copy of the repository with a configured debug build (scripts/mutate.sh
makes it); its src/ is edited in place and restored after each fault."""
import glob
import os
import random
import re
import signal
import subprocess
import sys
import time

LITERAL = re.compile(r'"(?:[^"\\]|\\.)*"|\'(?:[^\'\\]|\\.)\'')
COMPARE = {" < ": " <= ", " <= ": " < ", " > ": " >= ", " >= ": " > ", " == ": " != ", " != ": " == "}
CALL = re.compile(r"^(\s*)[A-Za-z_][\w.:>-]*\(.*\);\s*$")
CONDITION = re.compile(r"^(\s*(?:\} else )?)(if|while) \((.*)\)(\s*\{)?\s*$")
# The terminal editor's tmux test waits on screen timings: on a loaded machine
# it can fail with no fault at all, which would count as a catch. It is left
# out; every library path it drives is driven by other tests too.
TIMED = "^edit_in_terminal$"
TEXT_LINE = re.compile(r"\b(LogMessage|LogFormat|_RetChar|snprintf|Append)\(")


def code_spans(line):
    """The stretches of the line outside string and character literals."""
    spans, at = [], 0
    for m in LITERAL.finditer(line):
        spans.append((at, m.start()))
        at = m.end()
    spans.append((at, len(line)))
    return spans


def balanced(text):
    depth = 0
    for c in text:
        depth += {"(": 1, ")": -1}.get(c, 0)
        if depth < 0:
            return False
    return depth == 0


def candidates(line):
    """(kind, new line) for every one-edit fault that applies to the line."""
    stripped = line.strip()
    if not stripped or stripped.startswith(("//", "#", "*", "/*")):
        return
    code = line.split("//")[0] if "//" in line and '"' not in line else line
    for start, end in code_spans(code):
        part = code[start:end]
        for old, new in COMPARE.items():
            for m in re.finditer(re.escape(old), part):
                at = start + m.start()
                yield "compare", line[:at] + new + line[at + len(old):]
        for m in re.finditer(r"\b\d+\b", part):
            at, stop = start + m.start(), start + m.end()
            yield "constant", line[:at] + str(int(m.group()) + 1) + line[stop:]
    m = CALL.match(line)
    # Indented only: a line at the left margin is a declaration, not a call.
    if m and m.group(1) and not stripped.startswith(("return", "case", "default")):
        yield "call", m.group(1) + "{}\n"
    m = CONDITION.match(line)
    if m and balanced(m.group(3)):
        yield "negate", f"{m.group(1)}{m.group(2)} (!({m.group(3)})){m.group(4) or ''}\n"
    if TEXT_LINE.search(line):
        for lit in LITERAL.finditer(line):
            body = lit.group()
            for i in range(1, len(body) - 1):
                if body[i].isalpha() and body[i - 1] not in "%\\":
                    changed = body[:i] + body[i].swapcase() + body[i + 1:]
                    yield "trace", line[:lit.start()] + changed + line[lit.end():]
                    break


# The command running now, so that a stop from outside ends it too.
running = None


def run(cmd, cwd, timeout):
    """(exit code, output); None for a command ended at its timeout. The
    command runs in its own process group, ended whole."""
    global running
    running = subprocess.Popen(cmd, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                               start_new_session=True)
    try:
        out, _ = running.communicate(timeout=timeout)
        return running.returncode, out
    except subprocess.TimeoutExpired:
        os.killpg(running.pid, signal.SIGKILL)
        out, _ = running.communicate()
        return None, out
    finally:
        running = None


def stop(*_):
    if running is not None:
        os.killpg(running.pid, signal.SIGKILL)
    sys.exit(1)


def main():
    # Stopped from outside, the fault in hand is still undone (finally below).
    signal.signal(signal.SIGTERM, stop)
    tree, count, seed = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    jobs = sys.argv[4] if len(sys.argv) > 4 else "8"
    files = sorted(glob.glob(os.path.join(tree, "src", "**", "*.cpp"), recursive=True) +
                   glob.glob(os.path.join(tree, "src", "**", "*.h"), recursive=True))
    faults = []
    for path in files:
        with open(path) as f:
            lines = f.readlines()
        for n, line in enumerate(lines):
            for kind, new in candidates(line):
                faults.append((path, n, kind, new))
    sample = random.Random(seed).sample(faults, min(count, len(faults)))
    by_kind = {}
    for _, _, kind, _ in faults:
        by_kind[kind] = by_kind.get(kind, 0) + 1
    print(f"{len(faults)} candidate faults in {len(files)} files of src/ "
          f"({', '.join(f'{k} {v}' for k, v in sorted(by_kind.items()))}); running {len(sample)}, seed {seed}")
    # The suite must pass on the sources as they are, or every fault would
    # count as caught.
    ctest = ["ctest", "--preset", "debug", "-j", jobs, "--stop-on-failure", "--timeout", "20", "-E", TIMED]
    rc, out = run(["cmake", "--build", "--preset", "debug", "-j", jobs], tree, 600)
    if rc == 0:
        rc, out = run(ctest, tree, 900)
    if rc != 0:
        print(out[-3000:])
        print("mutation: the suite does not pass without a fault; nothing measured")
        sys.exit(1)
    killed = survived = stillborn = 0
    survivors = []
    for i, (path, n, kind, new) in enumerate(sample, 1):
        with open(path) as f:
            original = f.read()
        lines = original.splitlines(keepends=True)
        where = f"{os.path.relpath(path, tree)}:{n + 1}"
        edit = f"{lines[n].strip()}  ->  {new.strip()}"
        lines[n] = new
        try:
            with open(path, "w") as f:
                f.write("".join(lines))
            started = time.time()
            rc, out = run(["cmake", "--build", "--preset", "debug", "-j", jobs], tree, 600)
            if rc != 0:
                stillborn += 1
                verdict = "does not build"
            else:
                rc, out = run(ctest, tree, 900)
                if rc == 0:
                    survived += 1
                    survivors.append(f"  {where} [{kind}] {edit}")
                    verdict = "SURVIVED"
                else:
                    killed += 1
                    failed = re.findall(r"^\s*\d+ - (\S+)", out.split("The following tests FAILED:")[-1], re.M)
                    shown = ", ".join(failed[:3]) + (", ..." if len(failed) > 3 else "")
                    verdict = f"killed ({shown})" if failed else "killed (the suite did not finish)"
            print(f"[{i}/{len(sample)}] {where} [{kind}] {verdict} ({time.time() - started:.0f} s)\n    {edit}",
                  flush=True)
        finally:
            with open(path, "w") as f:
                f.write(original)
    built = killed + survived
    print(f"mutation: {killed} of {built} faults that build caught ({100.0 * killed / built if built else 0:.0f} %), "
          f"{survived} survived, {stillborn} did not build")
    if survivors:
        print("survivors (a missing test, or a fault that changes nothing a host can see):")
        print("\n".join(survivors))
    # The copy's build back on its restored sources, and the suite passing
    # there again: otherwise something other than the faults failed tests.
    rc, _ = run(["cmake", "--build", "--preset", "debug", "-j", jobs], tree, 600)
    if rc == 0:
        rc, _ = run(ctest, tree, 900)
    if rc != 0:
        print("mutation: the suite fails on the restored sources; the figure above is not to be trusted")
        sys.exit(1)


if __name__ == "__main__":
    main()
