#!/usr/bin/env python3
"""Tells whether every failed test of the last CTest run failed only by
LeakSanitizer's own tracer crash.

LeakSanitizer stops every thread of a process at exit to look for leaks;
with many threads its tracer can itself crash ("Tracer caught signal 11")
after the test has passed. Such a run says nothing about the program and may
be run again. Any other failure (a failed assertion, a leak, an address or
undefined-behaviour report, a timeout) may not.

Run in a CTest build directory after ctest. Prints each failed test with its
kind; exits 0 when every one is a tracer crash, 1 otherwise, 2 when there is
nothing to read.
"""
import pathlib
import re
import sys

TEMP = pathlib.Path("Testing/Temporary")
TRACER = "Tracer caught signal"
REPORTS = ("ERROR: LeakSanitizer: detected memory leaks", "ERROR: AddressSanitizer",
           "runtime error:", "[  FAILED  ]")


def outputs(log: str) -> dict[str, str]:
    """Each test's output in LastTest.log, by test name."""
    found = {}
    pattern = re.compile(r'^\d+/\d+ Test: (?P<name>.+?)\n.*?^Output:\n-+\n(?P<out>.*?)^<end of output>',
                         re.M | re.S)
    for match in pattern.finditer(log):
        found[match["name"]] = match["out"]
    return found


def tracer_crash_only(output: str) -> bool:
    return (TRACER in output and "[  PASSED  ] 1 test" in output
            and not any(report in output for report in REPORTS))


def main() -> int:
    try:
        failed = [line.split(":", 1)[1] for line in (TEMP / "LastTestsFailed.log").read_text().split()]
        log = (TEMP / "LastTest.log").read_text(errors="replace")
    except (OSError, IndexError):
        return 2
    by_name = outputs(log)
    only_tracer = True
    for name in failed:
        crash = tracer_crash_only(by_name.get(name, ""))
        only_tracer &= crash
        print(f"  {name}: {'the tracer crashed after the test passed' if crash else 'failed'}")
    return 0 if only_tracer else 1


if __name__ == "__main__":
    sys.exit(main())
