#!/usr/bin/env python3
"""Runs one case on the reference runner and checks its expect: lines.

Usage: run_reference_case.py QEMU RUNNER CASEFILE SOURCE
"""
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))


def main():
    qemu, runner, case_file, source = sys.argv[1:5]
    run = subprocess.run([qemu, "-cpu", "m68040", runner, case_file], capture_output=True,
                         text=True, timeout=60)
    if run.returncode != 0:
        print(run.stdout + run.stderr)
        print(f"reference runner exited with {run.returncode}")
        return 1
    with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as out:
        out.write(run.stdout)
    try:
        check = subprocess.run([sys.executable, os.path.join(HERE, "harness_compare.py"),
                                "--expect", source, out.name, "--case", case_file])
    finally:
        os.unlink(out.name)
    if check.returncode != 0:
        print(run.stdout)
    return check.returncode


if __name__ == "__main__":
    sys.exit(main())
