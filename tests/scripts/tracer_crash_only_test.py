#!/usr/bin/env python3
"""The sanitizer run's retry rule (scripts/tracer-crash-only.py): a failed
test may run again only when LeakSanitizer's tracer crashed after the test
had passed. Each case writes the two logs CTest leaves and runs the script
on them, as the sanitizer run does."""
import pathlib
import subprocess
import sys
import tempfile
import unittest

SCRIPT = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "tracer-crash-only.py"

PASSED = "[==========] 1 test from 1 test suite ran.\n[  PASSED  ] 1 test.\n"
TRACER = ("Tracer caught signal 11: addr=0x1 pc=0x2 sp=0x3\n"
          "==7==LeakSanitizer has encountered a fatal error.\n")
LEAK = ("==7==ERROR: LeakSanitizer: detected memory leaks\n\n"
        "Direct leak of 128 byte(s) in 1 object(s) allocated from:\n")
ASSERTION = "a.cpp:3: Failure\n[  FAILED  ] 1 test, listed below:\n[  PASSED  ] 0 tests.\n"
UB = "a.cpp:9:5: runtime error: signed integer overflow\n"


def entry(number: int, name: str, output: str) -> str:
    return (f"{number}/9 Testing: {name}\n{number}/9 Test: {name}\nCommand: \"t\"\n"
            f"Directory: /b\n\"{name}\" start time: now\nOutput:\n{'-' * 58}\n{output}"
            f"<end of output>\nTest time =   1.00 sec\n{'-' * 58}\nTest Failed.\n")


def run(failed: dict[str, str | None]) -> int:
    """Runs the script on logs of these failed tests (None: a test the log
    lacks) and one that passed."""
    with tempfile.TemporaryDirectory() as build:
        temp = pathlib.Path(build, "Testing", "Temporary")
        temp.mkdir(parents=True)
        logged = {name: out for name, out in failed.items() if out is not None}
        logged["Suite.Passes"] = PASSED
        log = "".join(entry(n, name, out) for n, (name, out) in enumerate(logged.items(), 1))
        (temp / "LastTest.log").write_text(log)
        (temp / "LastTestsFailed.log").write_text("".join(f"{n}:{name}\n" for n, name in enumerate(failed, 1)))
        return subprocess.run([sys.executable, SCRIPT], cwd=build, capture_output=True).returncode


class TracerCrashOnly(unittest.TestCase):
    def test_the_outcome_of_each_kind_of_failure(self):
        cases = [
            ("the tracer crashed after the test passed", {"A.B": PASSED + TRACER}, 0),
            ("two such tests", {"A.B": PASSED + TRACER, "A.C": PASSED + TRACER}, 0),
            ("a leak, then the tracer crash", {"A.B": PASSED + LEAK + TRACER}, 1),
            ("a failed assertion, then the tracer crash", {"A.B": ASSERTION + TRACER}, 1),
            ("undefined behaviour", {"A.B": UB + PASSED + TRACER}, 1),
            ("a leak alone", {"A.B": PASSED + LEAK}, 1),
            ("a timeout: no output of the test's end", {"A.B": "[ RUN      ] A.B\n"}, 1),
            ("one tracer crash and one real failure", {"A.B": PASSED + TRACER, "A.C": ASSERTION}, 1),
            ("a failed test missing from the log", {"A.Missing": None}, 1),
        ]
        for what, failed, expected in cases:
            with self.subTest(what):
                self.assertEqual(run(failed), expected)

    def test_nothing_to_read(self):
        with tempfile.TemporaryDirectory() as build:
            result = subprocess.run([sys.executable, SCRIPT], cwd=build, capture_output=True)
            self.assertEqual(result.returncode, 2)


if __name__ == "__main__":
    unittest.main()
