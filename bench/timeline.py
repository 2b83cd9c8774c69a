"""The start-up timeline: when each step of a start happened, program by program.

run_bench.py --timeline runs the programs as for the benchmark, with two
sources of steps besides its own events (window mapped, page requested,
page loaded):

  marks   each program logs "mark <ms> <step>" at its own steps (the debug
          messages of the log domain "lumarest-startup", which GLib prints
          when G_MESSAGES_DEBUG names it); the time is CLOCK_MONOTONIC
  strace  with --strace, the program runs under
          strace -f -ttt -e trace=execve,connect, and every process started
          (execve) and every first connection (to the X server, the session
          bus, the fixture site) becomes a step; strace stamps with the wall
          clock, which is turned into CLOCK_MONOTONIC with the offset read
          at the start of the run

All steps are in ms from the moment the driver started the program. Under
strace every traced call stops the process for a moment, so the strace runs
are a little slower; their order, not their last millisecond, is the point.
"""

import os
import re
import statistics

MARK = re.compile(r"\bmark (\d+(?:\.\d+)?) (.+?)\s*$")
STRACE_LINE = re.compile(r"^(\d+)\s+(\d+\.\d+)\s+(execve|connect)\((.*)$")
EXEC_PATH = re.compile(r'^"([^"]+)"')
UNIX_PATH = re.compile(r'sun_path=@?"([^"]+)"')
INET = re.compile(r'sin_port=htons\((\d+)\), sin_addr=inet_addr\("([^"]+)"\)')


def strace_argv(argv, log_path):
    """argv run under strace, writing its trace to log_path."""
    return ["strace", "-f", "-ttt", "-qq", "--seccomp-bpf", "-e", "trace=execve,connect", "-e", "signal=none",
            "-o", log_path] + argv


def read_marks(log_path, t0_ms):
    """{step: ms from start} of the marks in a program's log, first of each."""
    steps = {}
    try:
        with open(log_path, errors="replace") as f:
            for line in f:
                match = MARK.search(line)
                if match:
                    steps.setdefault(match.group(2), float(match.group(1)) - t0_ms)
    except OSError:
        pass
    return steps


def _connect_target(args):
    unix = UNIX_PATH.search(args)
    if unix:
        path = unix.group(1)
        if "/.X11-unix/" in path:
            return "the X server"
        if path.endswith("/bus") or "dbus" in path:
            return "the session bus"
        return os.path.basename(path)
    inet = INET.search(args)
    if inet:
        return f"{inet.group(2)}:{inet.group(1)}"
    return None


def read_strace(log_path, t0_ms, realtime_minus_monotonic_ms):
    """{step: ms from start} of the processes started and first connections."""
    steps = {}
    program_of = {}  # pid -> basename of what it runs
    try:
        with open(log_path, errors="replace") as f:
            lines = f.readlines()
    except OSError:
        return steps
    for line in lines:
        match = STRACE_LINE.match(line)
        if not match:
            continue
        pid, stamp, call, args = match.group(1), float(match.group(2)), match.group(3), match.group(4)
        t = stamp * 1000.0 - realtime_minus_monotonic_ms - t0_ms
        if call == "execve":
            path = EXEC_PATH.match(args)
            if not path or args.rstrip().endswith(("ENOENT (No such file or directory)", "EACCES (Permission denied)")):
                continue
            name = os.path.basename(path.group(1))
            program_of[pid] = name
            if name != "strace":
                steps.setdefault(f"exec {name}", t)
        else:
            target = _connect_target(args)
            if target:
                steps.setdefault(f"{program_of.get(pid, '?')} connects to {target}", t)
    return steps


def print_timeline(labels, timelines, out):
    """Median time of every step, the programs side by side, in the order of
    the first program's steps (then the others' own steps)."""
    medians = {}
    for label in labels:
        per_step = {}
        for run in timelines.get(label, []):
            for step, t in run.items():
                per_step.setdefault(step, []).append(t)
        medians[label] = {step: statistics.median(ts) for step, ts in per_step.items()}
    order = []
    for label in labels:
        for step, _ in sorted(medians[label].items(), key=lambda kv: kv[1]):
            if step not in order:
                order.append(step)
    first = medians[labels[0]] if labels else {}
    order.sort(key=lambda step: first.get(step, min(m.get(step, float("inf")) for m in medians.values())))
    runs = {label: len(timelines.get(label, [])) for label in labels}
    header = ["step (median ms from exec)"] + [f"{label} ({runs[label]})" for label in labels]
    rows = [[step] + [f"{medians[label][step]:.0f}" if step in medians[label] else "-" for label in labels]
            for step in order]
    widths = [max(len(h), *(len(r[i]) for r in rows)) if rows else len(h) for i, h in enumerate(header)]
    print("| " + " | ".join(h.ljust(w) if i == 0 else h.rjust(w) for i, (h, w) in enumerate(zip(header, widths)))
          + " |", file=out)
    print("|" + "|".join("-" * (w + 2) if i == 0 else "-" * (w + 1) + ":" for i, w in enumerate(widths)) + "|",
          file=out)
    for row in rows:
        print("| " + " | ".join(c.ljust(w) if i == 0 else c.rjust(w) for i, (c, w) in enumerate(zip(row, widths)))
              + " |", file=out)
