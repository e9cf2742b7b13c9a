#!/usr/bin/env python3
"""A mutation study of the suite: one one-edit fault at a time in an area's
sources (src/, the library; or hostlang/, the interpreter, its tests left
out), the debug build rebuilt and the debug suite run; a fault that makes no
test fail survives. Faults (every place in the area where one applies is a
candidate; a seeded sample of them is run):
  compare  a comparison swapped: < <=, > >=, == !=
  constant an integer constant moved by one
  call     a call statement deleted
  negate   an if or while condition negated
  trace    one letter of a traced or returned text changed (in hostlang/: an
           error text, or a text a built-in returns)
  mutate.py TREE COUNT SEED [JOBS [AREA]]
The sample is the COUNT candidates whose hash with SEED is lowest, each
candidate named by its file, its line's text (and which of the file's lines
of that text it is) and its edit, not by its line number: the same COUNT and
SEED give the same faults over the same sources, and over sources changed
elsewhere the faults on unchanged lines stay in the sample, so that a sample
can be run again after new tests and compared fault by fault.
A test that runs over 20 s fails (a fault may make the library or the
interpreter loop). TREE is a copy of the repository with a configured debug
build (scripts/mutate.sh makes it); its sources are edited in place and
restored after each fault."""
import glob
import hashlib
import os
import re
import signal
import subprocess
import sys
import time

LITERAL = re.compile(r'"(?:[^"\\]|\\.)*"|\'(?:[^\'\\]|\\.)\'')
COMPARE = {" < ": " <= ", " <= ": " < ", " > ": " >= ", " >= ": " > ", " == ": " != ", " != ": " == "}
CALL = re.compile(r"^(\s*)[A-Za-z_][\w.:>-]*\(.*\);\s*$")
CONDITION = re.compile(r"^(\s*(?:\} else )?)(if|while) \((.*)\)(\s*\{)?\s*$")
# The tests driven in tmux wait on screen timings: on a loaded machine they
# can fail with no fault at all, which would count as a catch. They are left
# out; every library and interpreter path they drive is driven by other tests
# too (the add-in's on the simulated host, addin_on_simulated_host).
TIMED = "^(edit_in_terminal|edit_keeps_files_safe|addin_in_terminal)$"
# Where texts are made that a host or a program sees, by area.
TEXT_LINES = {
    "src": re.compile(r"\b(LogMessage|LogFormat|_RetChar|snprintf|Append)\("),
    "hostlang": re.compile(r"\b(ErrorEntry\{|Value::Text\(|RaiseText\()"),
}
TEXT_LINE = TEXT_LINES["src"]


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


def candidates(line, text_line=TEXT_LINE):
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
    if text_line.search(line):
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
    # Tests print the code page's bytes as they are: not all of it is UTF-8.
    running = subprocess.Popen(cmd, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                               errors="replace", start_new_session=True)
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


def area_files(tree, area):
    """The sources of an area: every .cpp and .h below it, tests left out."""
    files = glob.glob(os.path.join(tree, area, "**", "*.cpp"), recursive=True) + \
        glob.glob(os.path.join(tree, area, "**", "*.h"), recursive=True)
    tests = os.path.join(tree, area, "tests") + os.sep
    return sorted(f for f in files if not f.startswith(tests))


def fault_key(seed, relpath, text, occurrence, kind, new):
    """The fault's place in the sample: a hash of the seed and what names the
    fault, whatever line number it is on."""
    name = "\0".join([str(seed), relpath, text, str(occurrence), kind, new])
    return hashlib.sha256(name.encode()).hexdigest()


def main():
    # Stopped from outside, the fault in hand is still undone (finally below).
    signal.signal(signal.SIGTERM, stop)
    tree, count, seed = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    jobs = sys.argv[4] if len(sys.argv) > 4 else "8"
    area = sys.argv[5] if len(sys.argv) > 5 else "src"
    if area not in TEXT_LINES:
        sys.exit(f"mutation: no area {area} (one of {', '.join(TEXT_LINES)})")
    files = area_files(tree, area)
    faults = []
    for path in files:
        with open(path) as f:
            lines = f.readlines()
        seen = {}
        for n, line in enumerate(lines):
            occurrence = seen.get(line, 0)
            seen[line] = occurrence + 1
            for kind, new in candidates(line, TEXT_LINES[area]):
                key = fault_key(seed, os.path.relpath(path, tree), line, occurrence, kind, new)
                faults.append((key, path, n, kind, new))
    sample = [f[1:] for f in sorted(faults)[:count]]
    by_kind = {}
    for _, _, _, kind, _ in faults:
        by_kind[kind] = by_kind.get(kind, 0) + 1
    print(f"{len(faults)} candidate faults in {len(files)} files of {area}/ "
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
