#!/usr/bin/env python3
"""Runs one case on the reference runner and checks its expect: lines.

Usage: run_reference_case.py QEMU RUNNER CASEFILE SOURCE
"""
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import executed_path  # noqa: E402


def main():
    qemu, runner, case_file, source = sys.argv[1:5]
    run, path = executed_path.record([qemu, "-cpu", "m68040", runner], case_file)
    if run.returncode != 0:
        print(run.stdout + run.stderr)
        print(f"reference runner exited with {run.returncode}")
        return 1
    with tempfile.TemporaryDirectory() as tmp:
        out, path_file = os.path.join(tmp, "state.txt"), os.path.join(tmp, "path.txt")
        with open(out, "w") as f:
            f.write(run.stdout)
        executed_path.write(path, path_file)
        check = subprocess.run([sys.executable, os.path.join(HERE, "harness_compare.py"),
                                "--expect", source, out, "--case", case_file,
                                "--path", path_file])
    if check.returncode != 0:
        print(run.stdout)
    return check.returncode


if __name__ == "__main__":
    sys.exit(main())
