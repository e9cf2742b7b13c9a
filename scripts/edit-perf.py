#!/usr/bin/env python3
"""Measures `codewren-host edit` in tmux on files of 300, 10,000 and 100,000 lines.

For each file it reports
  - idle CPU over 10 s, from /proc/PID/stat (utime + stime), with nothing
    pending and again with a suggestion shown;
  - wake-ups in those 10 s (voluntary context switches, /proc/PID/status);
  - key-to-screen latency: from a key written to tmux until the editor's
    output showing it reaches tmux (median and worst of the samples);
  - latency of PageDown and of a save (Ctrl-S until "Saved");
  - debounce-to-suggestion latency: from the echo of the last typed key plus
    the debounce until the suggestion's output reaches tmux.

Keys go in and the pane's output comes back through one tmux control-mode
client (`tmux -C`), so no process is started between a key and its timing.

    cmake --preset release && cmake --build --preset release -j8
    scripts/edit-perf.py [--host build/release/codewren-host] [--write-doc]

With --write-doc the table replaces what stands between the editor-figures
markers in docs/performance.md. It takes about two minutes.

    scripts/edit-perf.py --addin package/codewren.prg [--write-doc]

measures the editor with the host-language add-in driving the cycle
(`edit --addin`), its source a stand-in model server on loopback: idle CPU
and wake-ups with nothing pending and with a suggestion shown, and the time
from the end of the pause until the suggestion is on the screen; and, in the
same run, a key typed while a slow server (1.5 s) thinks, from the key to the
screen, with the add-in and with the built-in cycle asking the same server
(examples/local-model-provider.py), into the add-in-figures markers.
"""

import argparse
import os
import platform
import queue
import re
import shlex
import statistics
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DOC = os.path.join(ROOT, "docs", "performance.md")
BEGIN = "<!-- editor-figures:begin -->"
END = "<!-- editor-figures:end -->"
ADDIN_BEGIN = "<!-- addin-figures:begin -->"
ADDIN_END = "<!-- addin-figures:end -->"
STAND_IN = os.path.join(ROOT, "examples", "loopback-model-server.py")
DEBOUNCE_MS = 400
IDLE_SECONDS = 10.0
SIZES = (300, 10_000, 100_000)


def make_file(path, lines):
    """A program of `lines` lines: an IF block first (the suggestion test
    completes its ENDIF), then ordinary statements."""
    body = ["IF llReady"]
    i = 1
    while len(body) < lines:
        body.append(f"lnTotal{i % 50} = lnTotal{i % 50} + {i}  && step {i}")
        i += 1
    with open(path, "w") as f:
        f.write("\n".join(body[:lines]) + "\n")


def unescape(data):
    """tmux's control mode writes bytes below 32 and backslashes as \\ooo."""
    return re.sub(r"\\([0-7]{3})", lambda m: chr(int(m.group(1), 8)), data)


class Session:
    def __init__(self, host, file, options=(), environment=""):
        self.sock = f"codewren-perf-{os.getpid()}"
        self.tm = ["tmux", "-L", self.sock, "-f", "/dev/null"]
        command = environment + " ".join(
            shlex.quote(a) for a in [host, "edit", "--debounce", str(DEBOUNCE_MS), *options, file])
        started = time.perf_counter()
        subprocess.run(self.tm + ["new-session", "-d", "-s", "ed", "-x", "100", "-y", "24", command],
                       check=True)
        subprocess.run(self.tm + ["set", "-g", "window-size", "manual"], check=True)
        while "Library: ready" not in self.capture():
            if time.perf_counter() - started > 60:
                raise SystemExit("the editor did not start: " + self.capture())
            time.sleep(0.002)
        self.open_ms = (time.perf_counter() - started) * 1000
        self.pid = self.editor_pid()
        self.output = queue.Queue()
        self.control = subprocess.Popen(self.tm + ["-C", "attach", "-t", "ed"], stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, text=True, bufsize=1)
        threading.Thread(target=self.reader, daemon=True).start()
        time.sleep(0.5)
        self.drain()

    def capture(self):
        return subprocess.run(self.tm + ["capture-pane", "-p", "-t", "ed"], capture_output=True,
                              text=True).stdout

    def editor_pid(self):
        pid = subprocess.run(self.tm + ["display", "-p", "-t", "ed", "#{pane_pid}"], capture_output=True,
                             text=True, check=True).stdout.strip()
        with open(f"/proc/{pid}/comm") as f:
            if f.read().strip() == "codewren-host":
                return int(pid)
        with open(f"/proc/{pid}/task/{pid}/children") as f:
            return int(f.read().split()[0])

    def reader(self):
        for line in self.control.stdout:
            now = time.perf_counter()
            if line.startswith("%output "):
                _, _, data = line.rstrip("\n").split(" ", 2)
                self.output.put((now, unescape(data)))

    def drain(self):
        while not self.output.empty():
            self.output.get_nowait()

    def send(self, *keys, literal=False):
        """Writes a send-keys command; the time it was written."""
        args = " ".join(shlex.quote(k) for k in keys)
        t = time.perf_counter()
        self.control.stdin.write(f"send-keys -t ed {'-l ' if literal else ''}{args}\n")
        self.control.stdin.flush()
        return t

    def wait_output(self, text=None, timeout=10.0):
        """The time of the first output (holding `text`, when given)."""
        deadline = time.perf_counter() + timeout
        while True:
            left = deadline - time.perf_counter()
            if left <= 0:
                raise SystemExit(f"no output {text!r} within {timeout} s; screen:\n{self.capture()}")
            try:
                t, data = self.output.get(timeout=left)
            except queue.Empty:
                continue
            if text is None or text in data:
                return t

    def settle(self, seconds=0.3):
        time.sleep(seconds)
        self.drain()

    def usage(self):
        with open(f"/proc/{self.pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        ticks = int(fields[11]) + int(fields[12])  # utime, stime
        switches = 0
        with open(f"/proc/{self.pid}/status") as f:
            for line in f:
                if line.startswith("voluntary_ctxt_switches"):
                    switches = int(line.split()[1])
        return ticks, switches

    def idle(self):
        """CPU percent of one core and wake-ups over IDLE_SECONDS."""
        ticks, switches = self.usage()
        started = time.perf_counter()
        time.sleep(IDLE_SECONDS)
        ticks2, switches2 = self.usage()
        elapsed = time.perf_counter() - started
        cpu = (ticks2 - ticks) / os.sysconf("SC_CLK_TCK") / elapsed * 100
        return cpu, switches2 - switches

    def close(self):
        self.send("C-q")
        time.sleep(0.3)
        if "Save changes" in self.capture():
            self.send("C-d")  # the editor's key that discards them
        deadline = time.perf_counter() + 5
        while time.perf_counter() < deadline and subprocess.run(
                self.tm + ["has-session", "-t", "ed"], capture_output=True).returncode == 0:
            time.sleep(0.05)
        try:
            self.control.stdin.close()
        except BrokenPipeError:
            pass
        self.control.wait(timeout=10)
        subprocess.run(self.tm + ["kill-server"], capture_output=True)


def ms(values):
    return statistics.median(values) * 1000, max(values) * 1000


def measure(host, lines, work):
    path = os.path.join(work, f"perf{lines}.prg")
    make_file(path, lines)
    s = Session(host, path)
    try:
        result = {"lines": lines, "open": s.open_ms}
        s.settle(1.0)
        result["idle"] = s.idle()

        # Key to screen: a character typed at the end of the first line, one at
        # a time, each well inside the debounce of the one before.
        s.send("End")
        s.settle()
        typed = []
        for _ in range(40):
            t = s.send("Z", literal=True)
            typed.append(s.wait_output("Z") - t)
            s.settle(0.03)
        for _ in range(40):
            s.send("BSpace")
        s.settle(DEBOUNCE_MS / 1000 + 0.3)
        result["key"] = ms(typed)

        pages = []
        count = min(20, lines // 23)
        for _ in range(count):
            t = s.send("NPage")
            pages.append(s.wait_output() - t)
            s.settle(0.03)
        for _ in range(count):
            s.send("PPage")
        s.settle()
        result["page"] = ms(pages)

        # Debounce to suggestion: "  EN" on a new line after the IF, and the
        # built-in source's ENDIF shown.
        s.send("End")
        s.settle()
        after = []
        for i in range(10):
            s.send("Enter")
            s.settle(0.05)
            for k in "  E":
                s.send(k, literal=True)
                s.wait_output()
            s.send("N", literal=True)
            echoed = s.wait_output("N")
            shown = s.wait_output("Tab accepts", timeout=DEBOUNCE_MS / 1000 + 10)
            after.append(shown - echoed - DEBOUNCE_MS / 1000)
            if i < 9:
                s.send("Escape")
                s.wait_output("withdrawn")
                s.settle(0.2)
        result["suggest"] = ms(after)
        s.settle(0.5)
        result["idle_shown"] = s.idle()
        s.send("Escape")
        s.wait_output("withdrawn")
        s.settle()

        saves = []
        for _ in range(5):
            s.send("Z", literal=True)
            s.settle(0.05)
            t = s.send("C-s")
            saves.append(s.wait_output("Saved") - t)
            s.settle(0.1)
        result["save"] = ms(saves)
        return result
    finally:
        s.close()


def measure_addin(host, lines, work, addin, url):
    """Idle with the add-in driving, with nothing pending and with a
    suggestion shown, and the pause to the suggestion on the screen."""
    path = os.path.join(work, f"addin{lines}.prg")
    make_file(path, lines)
    s = Session(host, path, ["--addin", addin], f"CODEWREN_MODEL_URL={shlex.quote(url)} ")
    try:
        result = {"lines": lines, "open": s.open_ms}
        s.settle(1.0)
        result["idle"] = s.idle()
        # The cursor stays at the start of a line, where the add-in does not
        # ask; each new line opened above it is asked about after the pause.
        after = []
        for i in range(10):
            s.send("Home", "Enter", "Up")
            # The add-in sees the move alone before the typing (a key typed
            # within one of its ticks of a move counts with the move).
            s.settle(0.25)
            for k in "  E":
                s.send(k, literal=True)
                s.wait_output()
            s.send("N", literal=True)
            echoed = s.wait_output("N")
            # The row of the add-in's keys is drawn whole when it is shown.
            shown = s.wait_output("add-in's keys", timeout=DEBOUNCE_MS / 1000 + 10)
            after.append(shown - echoed - DEBOUNCE_MS / 1000)
            if i < 9:
                s.send("Escape")
                s.settle(0.3)
        result["suggest"] = ms(after)
        s.settle(0.5)
        result["idle_shown"] = s.idle()
        s.send("Escape")
        s.settle()
        return result
    finally:
        s.close()


SLOW_SERVER_S = 1.5
PROVIDER = os.path.join(ROOT, "examples", "local-model-provider.py")


def requests_so_far(url):
    import urllib.request
    count_url = url.rsplit("/v1/", 1)[0] + "/count"
    with urllib.request.urlopen(count_url, timeout=5) as answer:
        return int(answer.read())


def measure_slow_key(host, work, addin, url, samples=12):
    """A key typed while the server thinks: the time from the key to the
    screen showing it, with the add-in and with the built-in cycle."""
    result = {}
    drivers = (("add-in", ["--addin", addin]),
               ("built-in cycle", ["--timeout", "10", "--provider", f"python3 {PROVIDER}"]))
    for name, options in drivers:
        path = os.path.join(work, f"slow-{len(result)}.prg")
        make_file(path, 300)
        s = Session(host, path, options, f"CODEWREN_MODEL_URL={shlex.quote(url)} ")
        try:
            s.settle(1.0)
            s.send("End")
            s.settle(0.2)
            typed = []
            for i in range(samples):
                asked = requests_so_far(url)
                s.send("y", literal=True)
                s.wait_output("y")
                # The pause ends, the request goes out, the server thinks.
                deadline = time.perf_counter() + 10
                while requests_so_far(url) <= asked:
                    if time.perf_counter() > deadline:
                        raise SystemExit(f"{name}: no request went out; screen:\n{s.capture()}")
                    time.sleep(0.01)
                s.settle(0.2)
                letter = "QWERTZUIOPAS"[i]
                t = s.send(letter, literal=True)
                typed.append(s.wait_output(letter) - t)
                s.settle(0.05)
            result[name] = ms(typed)
        finally:
            s.close()
    return result


def slow_key_table(result):
    out = [
        "",
        "",
        f"A key typed while the model server thinks ({SLOW_SERVER_S} s; the stand-in server with a delay), "
        "from the key to the screen showing it, with the add-in and with the built-in cycle asking the same "
        "server through `examples/local-model-provider.py`, in one run; ms, median / worst:",
        "",
        "| Driver | Key while the server thinks |",
        "|---|---|",
    ]
    for name, (median, worst) in result.items():
        out.append(f"| {name} | {median:.2f} / {worst:.2f} |")
    add, built = result["add-in"], result["built-in cycle"]
    out += ["", f"The add-in's median is {add[0] - built[0]:+.2f} ms from the built-in cycle's."]
    return "\n".join(out)


def addin_table(results, host, addin):
    out = [
        f"`scripts/edit-perf.py --addin {os.path.relpath(addin, ROOT)}`, {os.path.relpath(host, ROOT)}, "
        f"the add-in's source a stand-in model server on loopback; pause {DEBOUNCE_MS} ms, idle over "
        f"{IDLE_SECONDS:.0f} s. Latencies in ms, median / worst.",
        "",
        "| Lines | Open | Idle CPU | Wake-ups idle | Idle CPU, suggestion shown | Wake-ups, suggestion shown "
        "| Suggestion after the pause |",
        "|---|---|---|---|---|---|---|",
    ]
    for r in results:
        out.append(
            f"| {r['lines']:,} | {r['open']:.0f} | {r['idle'][0]:.2f} % | {r['idle'][1]} "
            f"| {r['idle_shown'][0]:.2f} % | {r['idle_shown'][1]} "
            f"| {r['suggest'][0]:.2f} / {r['suggest'][1]:.2f} |")
    return "\n".join(out)


def table(results, host):
    cpu = "unknown CPU"
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    cpu = line.split(":", 1)[1].strip()
                    break
    except OSError:
        pass
    out = [
        f"`scripts/edit-perf.py`, {os.path.relpath(host, ROOT)}, tmux "
        f"{subprocess.run(['tmux', '-V'], capture_output=True, text=True).stdout.split()[-1]}, "
        f"{platform.system()} {platform.release()}, {os.cpu_count()} cores ({cpu}); "
        f"debounce {DEBOUNCE_MS} ms, idle over {IDLE_SECONDS:.0f} s. Latencies in ms, median / worst.",
        "",
        "| Lines | Open | Idle CPU | Wake-ups idle | Idle CPU, suggestion shown | Wake-ups, suggestion shown "
        "| Key to screen | PageDown | Suggestion after the debounce | Save |",
        "|---|---|---|---|---|---|---|---|---|---|",
    ]
    for r in results:
        out.append(
            f"| {r['lines']:,} | {r['open']:.0f} | {r['idle'][0]:.2f} % | {r['idle'][1]} "
            f"| {r['idle_shown'][0]:.2f} % | {r['idle_shown'][1]} "
            f"| {r['key'][0]:.2f} / {r['key'][1]:.2f} | {r['page'][0]:.2f} / {r['page'][1]:.2f} "
            f"| {r['suggest'][0]:.2f} / {r['suggest'][1]:.2f} | {r['save'][0]:.2f} / {r['save'][1]:.2f} |")
    return "\n".join(out)


def write_doc(text, begin=BEGIN, end=END):
    with open(DOC) as f:
        doc = f.read()
    if begin not in doc or end not in doc:
        raise SystemExit(f"{DOC} has no {begin} ... {end} markers")
    head, rest = doc.split(begin, 1)
    _, tail = rest.split(end, 1)
    with open(DOC, "w") as f:
        f.write(head + begin + "\n" + text + "\n" + end + tail)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--host", default=os.path.join(ROOT, "build", "release", "codewren-host"))
    parser.add_argument("--write-doc", action="store_true", help="put the table into docs/performance.md")
    parser.add_argument("--lines", type=int, nargs="*", default=list(SIZES))
    parser.add_argument("--addin", help="measure the editor with this host-language add-in driving the cycle")
    args = parser.parse_args()
    if not os.access(args.host, os.X_OK):
        raise SystemExit(f"{args.host} is not built (cmake --preset release && cmake --build --preset release)")
    if args.addin:
        with tempfile.TemporaryDirectory() as work:
            port_file = os.path.join(work, "port")
            server = subprocess.Popen([sys.executable, STAND_IN, "--port-file", port_file, "--seconds", "600",
                                       "--choice", "DIF"])
            try:
                while not os.path.exists(port_file):
                    time.sleep(0.02)
                with open(port_file) as f:
                    url = f"http://127.0.0.1:{f.read().strip()}/v1/completions"
                results = []
                for lines in args.lines:
                    print(f"measuring {lines:,} lines with the add-in ...", file=sys.stderr)
                    results.append(measure_addin(os.path.abspath(args.host), lines, work,
                                                 os.path.abspath(args.addin), url))
            finally:
                server.terminate()
                server.wait()
            # A slow server: a key typed while it thinks, both drivers.
            os.remove(port_file)
            server = subprocess.Popen([sys.executable, STAND_IN, "--port-file", port_file, "--seconds", "600",
                                       "--delay", str(SLOW_SERVER_S), "--choice", " = 1"])
            try:
                while not os.path.exists(port_file):
                    time.sleep(0.02)
                with open(port_file) as f:
                    url = f"http://127.0.0.1:{f.read().strip()}/v1/completions"
                print("measuring a key typed while a slow server thinks ...", file=sys.stderr)
                slow = measure_slow_key(os.path.abspath(args.host), work, os.path.abspath(args.addin), url)
            finally:
                server.terminate()
                server.wait()
        text = addin_table(results, os.path.abspath(args.host), os.path.abspath(args.addin)) + slow_key_table(slow)
        print(text)
        if args.write_doc:
            write_doc(text, ADDIN_BEGIN, ADDIN_END)
        return
    results = []
    with tempfile.TemporaryDirectory() as work:
        for lines in args.lines:
            print(f"measuring {lines:,} lines ...", file=sys.stderr)
            results.append(measure(os.path.abspath(args.host), lines, work))
    text = table(results, os.path.abspath(args.host))
    print(text)
    if args.write_doc:
        write_doc(text)


if __name__ == "__main__":
    main()
