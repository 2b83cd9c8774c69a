#!/usr/bin/env python3
"""Start-up benchmark: Lumarest against the engine's floor.

Runs Lumarest and lumarest-reference (a bare gtkmm window with three WebKit
views) in turn on a private X display against the fixture site, and prints a
table with the minimum, median and maximum of each figure per program and
the ratio of Lumarest's median to the reference's.

Figures of one run (all times from the moment the program is started):
  window mapped          the program's top-level window is mapped (X MapNotify)
  first web process      the first WebKitWebProcess of the tree is started
    started              (its start time in /proc, in 10 ms steps)
  first page requested   the fixture site receives the first start page request
  first page loaded      the first start page's load event (its beacon arrives)
  Home page loaded       the load event of "/", the page of the tab the user
                         sees
  all three loaded       the last of the three start pages' load events
  CPU to settle          CPU time of the whole process tree from start until
                         3 s after the last load
  PSS, RSS               memory of the whole process tree 3 s after the last
                         load (sum over processes of smaps_rollup)
  PSS, anonymous         the anonymous and shared-memory part of that PSS:
                         what the programs allocate themselves. Unlike the
                         file-backed part (libraries), it does not shrink
                         when other programs on the machine map the same
                         libraries, so it compares runs made at different
                         times
  processes              processes in the tree at that moment
  idle CPU               CPU time of the tree over the following 5 s, with
                         nothing happening

The process tree is the program and every descendant (web and network
processes, their sandbox and D-Bus proxy helpers), found by walking the
parent links of /proc/*/stat, plus anything left in the program's session.

bench/run.sh builds everything and calls this script; see
docs/performance.md. The benchmark only measures: it exits 0 whatever the
figures are, and non-zero only when it could not measure.
"""

import argparse
import ctypes
import json
import os
import select
import shutil
import signal
import socket
import statistics
import subprocess
import sys
import tempfile
import threading
import time

import timeline

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
START_PATHS = ("/", "/om.htm", "/tv.htm")
# The page of the tab shown at start.
HOME_PATH = "/"
CLOCK_TICKS = os.sysconf("SC_CLK_TCK")
# Loaded here, not in the child between fork and exec, where importing is unsafe.
LIBC = ctypes.CDLL(None, use_errno=True)
PR_SET_PDEATHSIG = 1
# A process's start time in /proc counts from boot (CLOCK_BOOTTIME); this
# turns it into the CLOCK_MONOTONIC time the rest of the figures use.
BOOT_MINUS_MONOTONIC_MS = (time.clock_gettime(time.CLOCK_BOOTTIME) - time.monotonic()) * 1000.0
# Scheduling priority of everything the benchmark starts (--nice).
NICE = [0]
# Bounds on everything that waits, so that the benchmark always ends.
MAX_RUNS = 50
XVFB_START_S = 15.0
HELPER_START_S = 15.0
KILL_WAIT_S = 5.0

FIGURES = (
    # key, label, unit, decimals
    ("mapped_ms", "window mapped", "ms", 0),
    ("web_process_ms", "first web process started", "ms", 0),
    ("first_request_ms", "first page requested", "ms", 0),
    ("first_load_ms", "first page loaded", "ms", 0),
    ("home_loaded_ms", "Home page loaded", "ms", 0),
    ("all_loaded_ms", "all three loaded", "ms", 0),
    ("settle_cpu_ms", "CPU to settle", "ms", 0),
    ("pss_mib", "PSS", "MiB", 1),
    ("pss_anon_mib", "PSS, anonymous", "MiB", 1),
    ("rss_mib", "RSS", "MiB", 1),
    ("processes", "processes", "", 0),
    ("idle_cpu_ms", "idle CPU", "ms", 1),
)


class BenchError(Exception):
    """Something that keeps the benchmark from measuring."""


def log(message):
    print(message, file=sys.stderr, flush=True)


# --- the event log the helpers write into ----------------------------------


class Events:
    """Lines from the fixture site and the map watcher, as they come."""

    def __init__(self):
        self.cond = threading.Condition()
        self.maps = []  # (t_ms, pid, name)
        self.requests = []  # (t_ms, path)
        self.beacons = []  # (t_ms, page)

    def clear(self):
        with self.cond:
            self.maps.clear()
            self.requests.clear()
            self.beacons.clear()

    def add_line(self, line):
        parts = line.split(" ")
        with self.cond:
            if parts[0] == "map" and len(parts) >= 4:
                name = " ".join(parts[4:])
                self.maps.append((float(parts[1]), int(parts[2]), name))
            elif parts[0] == "request" and len(parts) == 3:
                self.requests.append((float(parts[2]), parts[1]))
            elif parts[0] == "beacon" and len(parts) == 3:
                self.beacons.append((float(parts[2]), parts[1]))
            self.cond.notify_all()


def start_reader(stream, events, transcript):
    def read():
        for raw in stream:
            line = raw.decode("utf-8", "replace").rstrip("\n")
            transcript.write(line + "\n")
            events.add_line(line)
        transcript.flush()

    thread = threading.Thread(target=read, daemon=True)
    thread.start()
    return thread


def wait_for_line(proc, first_line_prefix, timeout_s, what):
    """Reads the helper's first line, which says it is ready."""
    deadline = time.monotonic() + timeout_s
    buffer = b""
    fd = proc.stdout.fileno()
    while time.monotonic() < deadline:
        ready, _, _ = select.select([fd], [], [], 0.1)
        if ready:
            chunk = os.read(fd, 1)
            if not chunk:
                break
            buffer += chunk
            if chunk == b"\n":
                line = buffer.decode().strip()
                if line.startswith(first_line_prefix):
                    return line
                buffer = b""
        if proc.poll() is not None:
            break
    raise BenchError(f"{what} did not start (exit status {proc.poll()}); see its log")


# --- processes in /proc -----------------------------------------------------


def read_stat(pid):
    """(comm, state, ppid, session, cpu ticks incl. reaped children, starttime) or None."""
    try:
        with open(f"/proc/{pid}/stat", "rb") as f:
            text = f.read().decode("utf-8", "replace")
    except OSError:
        return None
    close = text.rindex(")")
    comm = text[text.index("(") + 1 : close]
    fields = text[close + 2 :].split()
    # fields[0] is field 3 of proc(5): state, ppid, pgrp, session, ...,
    # utime (14), stime (15), cutime (16), cstime (17), starttime (22).
    ticks = sum(int(fields[i]) for i in (11, 12, 13, 14))
    return comm, fields[0], int(fields[1]), int(fields[3]), ticks, int(fields[19])


def all_stats():
    stats = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            stat = read_stat(int(entry))
            if stat is not None:
                stats[int(entry)] = stat
    return stats


def process_tree(root):
    """Pids of root and all its descendants, and of its session's members."""
    stats = all_stats()
    children = {}
    for pid, stat in stats.items():
        children.setdefault(stat[2], []).append(pid)
    tree = set()
    todo = [root] if root in stats else []
    while todo:
        pid = todo.pop()
        if pid in tree:
            continue
        tree.add(pid)
        todo.extend(children.get(pid, ()))
    # The program was started in a session of its own; a helper that
    # double-forked away from its parent still belongs to that session.
    tree.update(pid for pid, stat in stats.items() if stat[3] == root)
    return {pid: stats[pid] for pid in tree}


def smaps_rollup(pid):
    values = {}
    try:
        with open(f"/proc/{pid}/smaps_rollup") as f:
            for line in f:
                key, _, rest = line.partition(":")
                parts = rest.split()
                if len(parts) == 2 and parts[1] == "kB":
                    values[key] = int(parts[0])
    except OSError:
        pass
    return values


def thread_cpu_ns(pid):
    """CPU time in ns of each live thread of pid (the schedstat run time)."""
    times = {}
    try:
        tids = os.listdir(f"/proc/{pid}/task")
    except OSError:
        return times
    for tid in tids:
        try:
            with open(f"/proc/{pid}/task/{tid}/schedstat") as f:
                times[int(tid)] = int(f.read().split()[0])
        except (OSError, ValueError, IndexError):
            pass
    return times


def snapshot(root, with_memory):
    tree = process_tree(root)
    snap = {"ticks": {}, "thread_ns": {}, "procs": []}
    for pid, (comm, state, ppid, _session, ticks, start) in tree.items():
        snap["ticks"][(pid, start)] = ticks
        for tid, ns in thread_cpu_ns(pid).items():
            snap["thread_ns"][(pid, tid)] = ns
        if with_memory and state != "Z":
            mem = smaps_rollup(pid)
            snap["procs"].append(
                {
                    "pid": pid,
                    "ppid": ppid,
                    "comm": comm,
                    "threads": len(os.listdir(f"/proc/{pid}/task")) if os.path.isdir(f"/proc/{pid}/task") else 0,
                    "start_ms": start * 1000.0 / CLOCK_TICKS - BOOT_MINUS_MONOTONIC_MS,
                    "pss_kb": mem.get("Pss", 0),
                    "rss_kb": mem.get("Rss", 0),
                    "pss_anon_kb": mem.get("Pss_Anon", 0),
                    "pss_file_kb": mem.get("Pss_File", 0),
                    "pss_shmem_kb": mem.get("Pss_Shmem", 0),
                }
            )
    return snap


def die_with_driver():
    """Runs in each started process before exec: it gets SIGTERM should the
    driver itself die, so that nothing the benchmark started outlives it."""
    LIBC.prctl(PR_SET_PDEATHSIG, signal.SIGTERM, 0, 0, 0)
    if NICE[0] != 0:
        os.setpriority(os.PRIO_PROCESS, 0, NICE[0])


def kill_tree(proc):
    """Ends the program and everything it started, and waits until all are gone."""
    members = {pid: stat[5] for pid, stat in process_tree(proc.pid).items()}
    if proc.poll() is None:
        proc.send_signal(signal.SIGTERM)
        try:
            proc.wait(timeout=2.0)
        except subprocess.TimeoutExpired:
            pass
    deadline = time.monotonic() + KILL_WAIT_S
    while time.monotonic() < deadline:
        stats = all_stats()
        # Only the processes seen in the tree, and only while each is still
        # the same process (same start time), so no reused pid is touched.
        alive = [pid for pid, start in members.items() if pid in stats and stats[pid][5] == start and stats[pid][1] != "Z"]
        if not alive:
            break
        for pid in alive:
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        time.sleep(0.05)
    if proc.poll() is None:
        proc.kill()
    proc.wait(timeout=KILL_WAIT_S)


# --- one run ------------------------------------------------------------------


class Program:
    def __init__(self, label, argv, extra_env, window_name, note):
        self.label = label
        self.argv = argv
        self.extra_env = extra_env
        self.window_name = window_name
        self.note = note


def run_once(program, env, events, settle_s, idle_s, load_timeout_s, program_log, strace_log=None):
    events.clear()
    t0 = time.monotonic() * 1000.0
    realtime_minus_monotonic_ms = time.time() * 1000.0 - t0
    proc = subprocess.Popen(
        timeline.strace_argv(program.argv, strace_log) if strace_log else program.argv,
        env=env,
        stdin=subprocess.DEVNULL,
        stdout=program_log,
        stderr=program_log,
        start_new_session=True, preexec_fn=die_with_driver,
    )
    try:
        deadline = time.monotonic() + load_timeout_s
        with events.cond:
            while True:
                # Under strace the window's pid is strace's child: the
                # window's name then tells it.
                mapped = [t for t, pid, name in events.maps
                          if pid == proc.pid or ((pid == 0 or strace_log) and name == program.window_name)]
                loaded = {}
                for t, page in events.beacons:
                    loaded.setdefault(page, t)
                if mapped and all(p in loaded for p in START_PATHS):
                    break
                if proc.poll() is not None:
                    raise BenchError(f"{program.label} ended early with status {proc.returncode}")
                if time.monotonic() > deadline:
                    missing = [p for p in START_PATHS if p not in loaded]
                    raise BenchError(
                        f"{program.label}: not ready after {load_timeout_s:.0f} s "
                        f"(window mapped: {bool(mapped)}, pages not loaded: {missing})"
                    )
                events.cond.wait(0.05)
            requests = [t for t, path in events.requests if path in START_PATHS]
        result = {
            "mapped_ms": mapped[0] - t0,
            "first_request_ms": (min(requests) - t0) if requests else float("nan"),
            "first_load_ms": min(loaded[p] for p in START_PATHS) - t0,
            "home_loaded_ms": loaded[HOME_PATH] - t0,
            "all_loaded_ms": max(loaded[p] for p in START_PATHS) - t0,
            "page_loaded_ms": {p: loaded[p] - t0 for p in START_PATHS},
        }
        home_requests = [t for t, path in events.requests if path == HOME_PATH]
        result["timeline"] = {
            "window mapped (X server)": result["mapped_ms"],
            "Home page requested (site)": (min(home_requests) - t0) if home_requests else float("nan"),
            "Home page loaded (its load event)": result["home_loaded_ms"],
            "all three loaded": result["all_loaded_ms"],
        }
        if strace_log:
            result["timeline"].update(timeline.read_strace(strace_log, t0, realtime_minus_monotonic_ms))
        result["t0_ms"] = t0
        last_load = max(loaded[p] for p in START_PATHS) / 1000.0
        time.sleep(max(0.0, last_load + settle_s - time.monotonic()))
        first = snapshot(proc.pid, with_memory=True)
        time.sleep(idle_s)
        second = snapshot(proc.pid, with_memory=False)

        procs = first["procs"]
        result["pss_mib"] = sum(p["pss_kb"] for p in procs) / 1024.0
        result["pss_anon_mib"] = sum(p["pss_anon_kb"] + p["pss_shmem_kb"] for p in procs) / 1024.0
        result["rss_mib"] = sum(p["rss_kb"] for p in procs) / 1024.0
        result["processes"] = len(procs)
        web_starts = [p["start_ms"] for p in procs if p["comm"].startswith("WebKitWebProces")]
        result["web_process_ms"] = (min(web_starts) - t0) if web_starts else float("nan")
        result["threads"] = sum(p["threads"] for p in procs)
        result["procs"] = procs
        result["settle_cpu_ms"] = sum(first["ticks"].values()) * 1000.0 / CLOCK_TICKS
        # Run time of every thread alive at the end, less what it had at the
        # start; a thread born in between counts from zero. Nanosecond
        # resolution, where /proc/PID/stat counts in 10 ms ticks.
        idle_ns = sum(ns - first["thread_ns"].get(key, 0) for key, ns in second["thread_ns"].items())
        result["idle_cpu_ms"] = idle_ns / 1.0e6
        idle_ticks = sum(t - first["ticks"].get(key, 0) for key, t in second["ticks"].items())
        result["idle_cpu_ticks_ms"] = idle_ticks * 1000.0 / CLOCK_TICKS
        result["idle_by_comm_ms"] = {}
        for (pid, tid), ns in second["thread_ns"].items():
            comm = next((p["comm"] for p in procs if p["pid"] == pid), "?")
            delta = (ns - first["thread_ns"].get((pid, tid), 0)) / 1.0e6
            result["idle_by_comm_ms"][comm] = result["idle_by_comm_ms"].get(comm, 0.0) + delta
        return result
    finally:
        kill_tree(proc)


# --- set-up -------------------------------------------------------------------


def start_xvfb(logfile):
    if shutil.which("Xvfb") is None:
        raise BenchError("Xvfb is missing: install the xvfb package (scripts/debian-packages.sh)")
    read_end, write_end = os.pipe()
    proc = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"],
        pass_fds=(write_end,),
        stdin=subprocess.DEVNULL,
        stdout=logfile,
        stderr=logfile,
        start_new_session=True, preexec_fn=die_with_driver,
    )
    os.close(write_end)
    deadline = time.monotonic() + XVFB_START_S
    text = b""
    while time.monotonic() < deadline and not text.endswith(b"\n"):
        ready, _, _ = select.select([read_end], [], [], 0.1)
        if ready:
            chunk = os.read(read_end, 16)
            if not chunk:
                break
            text += chunk
        if proc.poll() is not None:
            break
    os.close(read_end)
    if not text.strip().isdigit():
        proc.kill()
        proc.wait()
        raise BenchError("Xvfb did not start; see its log")
    return proc, ":" + text.decode().strip()


def port_is_free(port):
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        try:
            s.bind(("127.0.0.1", port))
        except OSError:
            return False
    return True


def check_compiled_address(path, port):
    """Lumarest reads no arguments: its site address must be the bench site's."""
    wanted = f"http://127.0.0.1:{port}\0".encode()
    with open(path, "rb") as f:
        if wanted not in f.read():
            raise BenchError(
                f"{path} was not built for the benchmark's site http://127.0.0.1:{port}.\n"
                f"Configure its build tree with -DLUMAREST_SITE_BASE_ADDRESS=http://127.0.0.1:{port} "
                "(bench/run.sh does this in build-bench/)."
            )


def program_env(base, display, home, extra):
    env = dict(base)
    # The private display, and nothing else to draw on.
    env["DISPLAY"] = display
    env.pop("WAYLAND_DISPLAY", None)
    # A profile of its own per program: the benchmark neither reads nor
    # writes the user's cookies and caches, and one program's store does
    # not warm the other's.
    for var, sub in (("XDG_DATA_HOME", "data"), ("XDG_CACHE_HOME", "cache"), ("XDG_CONFIG_HOME", "config")):
        env[var] = os.path.join(home, sub)
        os.makedirs(env[var], exist_ok=True)
    env.update(extra)
    return env


def parse_extra(text, port):
    """LABEL=PATH[,VAR=VALUE...]: another build of Lumarest to measure."""
    label, _, rest = text.partition("=")
    parts = rest.split(",")
    if not label or not parts[0]:
        raise BenchError(f"--extra wants LABEL=PATH[,VAR=VALUE...], got {text!r}")
    path = os.path.abspath(parts[0])
    env = {}
    for item in parts[1:]:
        var, eq, value = item.partition("=")
        if not eq:
            raise BenchError(f"--extra: {item!r} is not VAR=VALUE")
        env[var] = value
    check_compiled_address(path, port)
    note = ", ".join(f"{k}={v}" for k, v in env.items()) or "user's environment"
    return Program(label, [path], env, "Lumarest", note)


def summarise(values):
    values = [v for v in values if v == v]  # drop NaN
    if not values:
        return None
    return min(values), statistics.median(values), max(values)


def fmt(value, decimals):
    return f"{value:.{decimals}f}"


def print_table(programs, results, out):
    labels = [p.label for p in programs]
    refs = [label for label in ("reference", "reference-nongl") if label in labels]
    others = [label for label in labels if label not in refs]
    header = ["figure", "program", "runs", "min", "median", "max"] + [f"{'median / ' + r}" for r in refs]
    rows = []
    for key, name, unit, decimals in FIGURES:
        title = f"{name} ({unit})" if unit else name
        medians = {}
        for label in labels:
            s = summarise([r[key] for r in results[label]])
            if s is not None:
                medians[label] = s[1]
        for label in labels:
            s = summarise([r[key] for r in results[label]])
            row = [title, label, str(len(results[label]))]
            row += [fmt(v, decimals) for v in s] if s else ["-", "-", "-"]
            for r in refs:
                if label in others and label in medians and medians.get(r):
                    row.append(f"{medians[label] / medians[r]:.2f}x")
                else:
                    row.append("")
            rows.append(row)
            title = ""
    widths = [max(len(h), *(len(r[i]) for r in rows)) for i, h in enumerate(header)]

    def line(cells):
        return "| " + " | ".join(c.ljust(w) if i < 2 else c.rjust(w) for i, (c, w) in enumerate(zip(cells, widths))) + " |"

    print(line(header), file=out)
    print("|" + "|".join(("-" * (w + 2) if i < 2 else "-" * (w + 1) + ":") for i, w in enumerate(widths)) + "|", file=out)
    for row in rows:
        print(line(row), file=out)


def target_reference(results):
    """The reference the targets compare with: the one on the non-GL paths,
    as the independent harness runs it, where it was measured."""
    for label in ("reference-nongl", "reference"):
        if results.get(label):
            return label
    return None


def print_targets(results, out, idle_s):
    """Lumarest's medians against its targets; information, never a failure."""
    ref_label = target_reference(results)
    if not results.get("lumarest") or ref_label is None:
        return

    def median(label, key):
        s = summarise([r[key] for r in results[label]])
        return s[1] if s else None

    # With the start views in one shared web process PSS must stay at 0.80x;
    # with one web process per tab, at 0.95x.
    web_processes = statistics.median(
        sum(1 for p in r["procs"] if p["comm"].startswith("WebKitWebProces")) for r in results["lumarest"])
    pss_limit = 0.80 if web_processes <= 1 else 0.95
    print(f"\nTargets (lumarest against {ref_label}, medians of the same run):", file=out)
    for key, name, limit in (
        ("mapped_ms", "window mapped", 0.90),
        ("home_loaded_ms", "Home page loaded", 0.85),
        ("all_loaded_ms", "all three loaded", 0.95),
        ("pss_mib", f"PSS ({web_processes:g} web process(es))", pss_limit),
    ):
        ours, ref = median("lumarest", key), median(ref_label, key)
        if ours is None or not ref:
            continue
        ratio = ours / ref
        verdict = "met" if ratio <= limit else "not met"
        # On a machine whose load drifts, the ratio within each round (the
        # two programs ran seconds apart) says more than the medians do.
        paired = ""
        if len(results["lumarest"]) == len(results[ref_label]):
            per_round = [a[key] / b[key] for a, b in zip(results["lumarest"], results[ref_label]) if b[key]]
            if per_round:
                paired = f", median of the rounds' own ratios {statistics.median(per_round):.2f}x"
        print(f"  {name}: {ratio:.2f}x ({ours:.0f} against {ref:.0f}{paired}; target <= {limit:.2f}x): {verdict}",
              file=out)
    idle = median("lumarest", "idle_cpu_ms")
    if idle is not None:
        # At most 20 ms per 5 s right after the pages settle, and 30 ms per
        # 5 s averaged over a long idle (60 s and more), where the engine's
        # own timers of longer periods come in.
        per_5s = idle * 5.0 / idle_s
        limit = 30.0 if idle_s >= 60 else 20.0
        verdict = "met" if per_5s <= limit else "not met"
        print(f"  idle CPU: {idle:.1f} ms over {idle_s:g} s, {per_5s:.1f} ms per 5 s "
              f"(target <= {limit:.0f} ms per 5 s{' averaged over 60-300 s' if idle_s >= 60 else ''}): {verdict}",
              file=out)


def print_breakdown(programs, results, out):
    """Median PSS and idle CPU per kind of process: where the memory goes."""
    print("\nMedian PSS (MiB) and idle CPU (ms) by process name:", file=out)
    for program in programs:
        runs = results[program.label]
        if not runs:
            continue
        by_comm = {}
        for r in runs:
            per_run = {}
            for p in r["procs"]:
                entry = per_run.setdefault(p["comm"], [0, 0.0, 0.0, 0.0])
                entry[0] += 1
                entry[1] += p["pss_kb"] / 1024.0
                entry[2] += p["pss_anon_kb"] / 1024.0
                entry[3] += p["pss_file_kb"] / 1024.0
            for comm, entry in per_run.items():
                by_comm.setdefault(comm, []).append(entry + [r["idle_by_comm_ms"].get(comm, 0.0)])
        parts = []
        for comm, entries in sorted(by_comm.items(), key=lambda kv: -statistics.median(e[1] for e in kv[1])):
            count = int(statistics.median(e[0] for e in entries))
            pss = statistics.median(e[1] for e in entries)
            anon = statistics.median(e[2] for e in entries)
            file_ = statistics.median(e[3] for e in entries)
            idle = statistics.median(e[4] for e in entries)
            parts.append(f"{comm} x{count}: {pss:.1f} (anon {anon:.1f}, file {file_:.1f}), idle {idle:.1f}")
        print(f"  {program.label}: " + "; ".join(parts), file=out)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--runs", type=int, default=5, help="measured runs of each program (default 5)")
    parser.add_argument("--warmup", type=int, default=None, help="unmeasured runs of each program first (default 1)")
    parser.add_argument("--smoke", action="store_true", help="one run of each, 1 s settle and idle: checks the benchmark works")
    parser.add_argument("--build-dir", default=os.path.join(REPO, "build-bench"), help="build tree with the programs")
    parser.add_argument("--lumarest", help="the Lumarest program (default BUILD/app/lumarest)")
    parser.add_argument("--port", type=int, default=8479, help="port of the fixture site, compiled into that Lumarest")
    parser.add_argument("--settle", type=float, default=3.0, help="seconds after the last load before measuring memory")
    parser.add_argument("--idle", type=float, default=5.0, help="seconds of idling over which CPU is measured")
    parser.add_argument("--load-timeout", type=float, default=60.0, help="seconds a run may take to load")
    parser.add_argument("--no-nongl-reference", action="store_true", help="skip the reference run with the non-GL environment")
    parser.add_argument("--no-gl-reference", action="store_true",
                        help="skip the reference run in the user's environment (the targets use the non-GL one)")
    parser.add_argument("--busy", default="0", metavar="N|auto",
                        help="keep N CPU-bound jobs running for the whole benchmark; auto: one on every CPU but two")
    parser.add_argument("--extra", action="append", default=[], metavar="LABEL=PATH[,VAR=VALUE...]",
                        help="another Lumarest build (or environment) to measure; may be repeated")
    parser.add_argument("--nice", type=int, default=0,
                        help="run everything the benchmark starts at this nice value (a negative one needs root); "
                             "keeps other work on a shared machine from blurring the figures")
    parser.add_argument("--timeline", action="store_true",
                        help="print the median time of each step of the start, the programs side by side "
                             "(their start-up marks and the benchmark's events)")
    parser.add_argument("--strace", action="store_true",
                        help="with --timeline: run the programs under strace and add the processes they start "
                             "and their first connections (a little slower; not for the figures)")
    parser.add_argument("--json", help="write every run's figures to this file")
    parser.add_argument("--keep", action="store_true", help="keep the logs and profiles directory")
    args = parser.parse_args()

    if args.smoke:
        args.runs, args.settle, args.idle = 1, 1.0, 1.0
        if args.warmup is None:
            args.warmup = 0
    if args.warmup is None:
        args.warmup = 1
    if not 1 <= args.runs <= MAX_RUNS or not 0 <= args.warmup <= 5:
        raise BenchError(f"--runs must be 1..{MAX_RUNS} and --warmup 0..5")
    if not 0 < args.settle <= 60 or not 0 < args.idle <= 300 or not 1 <= args.load_timeout <= 300:
        raise BenchError("--settle must be in (0, 60] s, --idle in (0, 300] s, --load-timeout in [1, 300] s")

    busy_jobs = max(0, (os.cpu_count() or 1) - 2) if args.busy == "auto" else int(args.busy) if args.busy.isdigit() else -1
    if not 0 <= busy_jobs <= 256:
        raise BenchError("--busy must be a number of jobs (0..256) or auto")
    if not -20 <= args.nice <= 19:
        raise BenchError("--nice must be -20..19")
    NICE[0] = args.nice
    load_before = os.getloadavg()

    build = os.path.abspath(args.build_dir)
    lumarest = os.path.abspath(args.lumarest or os.path.join(build, "app", "lumarest"))
    reference = os.path.join(build, "bench", "lumarest-reference")
    site = os.path.join(build, "bench", "lumarest-bench-site")
    mapwatch = os.path.join(build, "bench", "lumarest-bench-mapwatch")
    for path in (lumarest, reference, site, mapwatch):
        if not os.access(path, os.X_OK):
            raise BenchError(f"{path} is missing: build it first (bench/run.sh does)")
    check_compiled_address(lumarest, args.port)
    if not port_is_free(args.port):
        raise BenchError(
            f"port {args.port} on 127.0.0.1 is taken by another program; the benchmark's Lumarest is "
            "built for that port. Stop that program, or run bench/run.sh with LUMAREST_BENCH_PORT=<free port>."
        )

    urls = [f"http://127.0.0.1:{args.port}{p}" for p in START_PATHS]
    programs = []
    if not args.no_gl_reference:
        programs.append(Program("reference", [reference] + urls, {}, "lumarest-reference", "user's environment"))
    if not args.no_nongl_reference:
        nongl = {"GSK_RENDERER": "cairo", "WEBKIT_DISABLE_DMABUF_RENDERER": "1"}
        programs.append(Program("reference-nongl", [reference] + urls, nongl, "lumarest-reference",
                                "GSK_RENDERER=cairo WEBKIT_DISABLE_DMABUF_RENDERER=1"))
    programs.append(Program("lumarest", [lumarest], {}, "Lumarest", "user's environment"))
    programs += [parse_extra(text, args.port) for text in args.extra]

    work = tempfile.mkdtemp(prefix="lumarest-bench-")
    helpers = []
    try:
        base_env = dict(os.environ)
        if not base_env.get("XDG_RUNTIME_DIR"):
            # A desktop session always has one; without it GLib and WebKit
            # fall back to other places for their sockets.
            runtime = os.path.join(work, "runtime")
            os.makedirs(runtime, mode=0o700)
            base_env["XDG_RUNTIME_DIR"] = runtime

        xvfb_log = open(os.path.join(work, "xvfb.log"), "w")
        xvfb, display = start_xvfb(xvfb_log)
        helpers.append(xvfb)
        # A session bus of our own, as a desktop has one. It is started as
        # dbus-run-session would start it, but by hand, so that its chatter
        # goes to a log and the services it activates (portal, accessibility
        # bus) are ended with it when the benchmark ends.
        if shutil.which("dbus-daemon"):
            bus = subprocess.Popen(
                ["dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1",
                 "--address=unix:path=" + os.path.join(work, "bus")],
                stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=open(os.path.join(work, "dbus.log"), "w"),
                start_new_session=True, preexec_fn=die_with_driver)
            helpers.append(bus)
            base_env["DBUS_SESSION_BUS_ADDRESS"] = wait_for_line(bus, "unix:", HELPER_START_S, "dbus-daemon")
        else:
            base_env.pop("DBUS_SESSION_BUS_ADDRESS", None)
            log("dbus-daemon is missing: the programs run without a session bus")
        log(f"display {display}, logs in {work}")

        events = Events()
        watch = subprocess.Popen([mapwatch, "--max-seconds", "3600"], env=dict(base_env, DISPLAY=display),
                                 stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=open(os.path.join(work, "mapwatch.err"), "w"),
                                 preexec_fn=die_with_driver)
        helpers.append(watch)
        wait_for_line(watch, "ready", HELPER_START_S, "lumarest-bench-mapwatch")
        start_reader(watch.stdout, events, open(os.path.join(work, "mapwatch.log"), "w"))

        server = subprocess.Popen([site, "--port", str(args.port), "--exit-on-stdin-eof", "--max-seconds", "3600"],
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=open(os.path.join(work, "site.err"), "w"),
                                  preexec_fn=die_with_driver)
        helpers.append(server)
        wait_for_line(server, "listening", HELPER_START_S, "lumarest-bench-site")
        start_reader(server.stdout, events, open(os.path.join(work, "site.log"), "w"))

        # The busy machine: jobs that only burn CPU, started before the
        # warm-up so that every run, of every program, shares the CPUs alike.
        for _ in range(busy_jobs):
            helpers.append(subprocess.Popen([sys.executable, "-c", "while True: pass"], stdin=subprocess.DEVNULL,
                                            start_new_session=True, preexec_fn=die_with_driver))
        envs = {p.label: program_env(base_env, display, os.path.join(work, "profile-" + p.label), p.extra_env) for p in programs}
        if args.timeline:
            for env in envs.values():
                env["G_MESSAGES_DEBUG"] = "lumarest-startup"
        if args.strace and not args.timeline:
            raise BenchError("--strace goes with --timeline")
        if args.strace and shutil.which("strace") is None:
            raise BenchError("strace is missing: install the strace package (scripts/debian-packages.sh)")
        results = {p.label: [] for p in programs}
        failures = {p.label: [] for p in programs}
        total = args.warmup + args.runs
        for round_index in range(total):
            measured = round_index >= args.warmup
            # Each round starts with the next program, so that none always
            # runs right after the same other one.
            shift = round_index % len(programs)
            for program in programs[shift:] + programs[:shift]:
                tag = f"run {round_index - args.warmup + 1}/{args.runs}" if measured else f"warm-up {round_index + 1}"
                log_path = os.path.join(work, f"{program.label}-{round_index}.log")
                strace_log = log_path + ".strace" if args.strace else None
                with open(log_path, "w") as program_log:
                    try:
                        r = run_once(program, envs[program.label], events, args.settle, args.idle,
                                     args.load_timeout, program_log, strace_log)
                    except BenchError as error:
                        log(f"{tag} {program.label}: FAILED: {error}")
                        if measured:
                            failures[program.label].append(str(error))
                        continue
                log(f"{tag} {program.label}: mapped {r['mapped_ms']:.0f} ms, loaded {r['first_load_ms']:.0f}/"
                    f"{r['all_loaded_ms']:.0f} ms, PSS {r['pss_mib']:.1f} MiB, {r['processes']} processes, "
                    f"idle CPU {r['idle_cpu_ms']:.1f} ms")
                if args.timeline:
                    r["timeline"].update(timeline.read_marks(log_path, r["t0_ms"]))
                if measured:
                    results[program.label].append(r)
                time.sleep(0.5)  # lets the server's connections of that run close

        out = sys.stdout
        print(f"\nLumarest start-up benchmark: {args.runs} run(s) of each program"
              f"{' (smoke: figures are not comparable)' if args.smoke else ''}, "
              f"memory {args.settle:g} s after the last load, idle CPU over {args.idle:g} s.", file=out)
        print(f"  machine: {os.cpu_count()} CPUs, load average {load_before[0]:.1f} at the start and "
              f"{os.getloadavg()[0]:.1f} at the end{f', nice {args.nice}' if args.nice else ''}"
              f"{f', {busy_jobs} CPU-bound jobs running throughout' if busy_jobs else ''}", file=out)
        for program in programs:
            print(f"  {program.label}: {' '.join(os.path.basename(a) if i == 0 else a for i, a in enumerate(program.argv))}"
                  f"  [{program.note}]", file=out)
        print(file=out)
        print_table(programs, results, out)
        print_targets(results, out, args.idle)
        print_breakdown(programs, results, out)
        if args.timeline:
            print(f"\nTimeline{' (under strace)' if args.strace else ''}:", file=out)
            timeline.print_timeline([p.label for p in programs if not p.label.startswith("reference")] +
                                    [p.label for p in programs if p.label.startswith("reference")],
                                    {label: [r["timeline"] for r in runs] for label, runs in results.items()}, out)
        for label, errors in failures.items():
            for error in errors:
                print(f"  failed run of {label}: {error}", file=out)
        if args.json:
            with open(args.json, "w") as f:
                json.dump({"programs": [vars(p) for p in programs], "results": results, "failures": failures,
                           "settings": vars(args)}, f, indent=1)
        return 0 if all(results[p.label] for p in programs) else 1
    finally:
        for helper in reversed(helpers):
            if helper.stdin:
                helper.stdin.close()
            kill_tree(helper)
        if args.keep:
            log(f"kept {work}")
        else:
            shutil.rmtree(work, ignore_errors=True)


def end_on_signal(signum, _frame):
    # Leaves through main's clean-up, which ends every process the
    # benchmark started.
    raise SystemExit(128 + signum)


if __name__ == "__main__":
    signal.signal(signal.SIGTERM, end_on_signal)
    signal.signal(signal.SIGHUP, end_on_signal)
    try:
        sys.exit(main())
    except BenchError as error:
        log(f"run_bench: {error}")
        sys.exit(2)
    except KeyboardInterrupt:
        sys.exit(130)
