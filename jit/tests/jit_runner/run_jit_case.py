#!/usr/bin/env python3
"""Runs a harness case through the JIT runner and checks the printed state.

  run_jit_case.py --runner CMD --harness DIR --work DIR CASE.s [--entry-stops]
                  [--reference CMD]

The case is built with the harness's own tool, run once entered at the code and once
entered at the sentinel directly, and each printed state is checked against the case's
expect lines with the harness's comparison. --entry-stops says that the code is not
translated yet: the run entered at the code must stop right there, state unchanged.
With --reference the case also runs on the reference runner, and what the two print
must agree.
"""
import argparse
import os
import shlex
import subprocess
import sys

SENTINEL = "0x33000000"


def run(cmd, **kw):
    return subprocess.run(cmd, capture_output=True, text=True, **kw)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("case")
    ap.add_argument("--runner", required=True, help="the runner command line (emulator included)")
    ap.add_argument("--harness", required=True, help="folder of harness_case.py and harness_compare.py")
    ap.add_argument("--work", required=True)
    ap.add_argument("--entry-stops", action="store_true")
    ap.add_argument("--reference", help="the reference runner command line (emulator included)")
    args = ap.parse_args()

    os.makedirs(args.work, exist_ok=True)
    name = os.path.splitext(os.path.basename(args.case))[0]
    case_file = os.path.join(args.work, name + ".m68k")
    built = run([sys.executable, os.path.join(args.harness, "harness_case.py"), "build", args.case, "-o", case_file])
    if built.returncode:
        print(built.stdout + built.stderr)
        return 1

    compare = [sys.executable, os.path.join(args.harness, "harness_compare.py")]
    failed = False
    printed_at = {}
    for entry in ("0x30000000", SENTINEL):
        out = run(shlex.split(args.runner) + [case_file, "--entry", entry])
        printed = os.path.join(args.work, f"{name}.{entry}.out")
        with open(printed, "w") as f:
            f.write(out.stdout)
        printed_at[entry] = printed
        if entry == SENTINEL or not args.entry_stops:
            want_status, want_remark = 0, None
        else:
            want_status, want_remark = 1, "# stopped at 30000000 (not translated)"
        if out.returncode != want_status:
            print(f"entered at {entry}: status {out.returncode}, not {want_status}\n{out.stdout}{out.stderr}")
            failed = True
            continue
        if want_remark and want_remark not in out.stdout.splitlines():
            print(f"entered at {entry}: no remark '{want_remark}'\n{out.stdout}")
            failed = True
        check = run(compare + ["--expect", args.case, printed, "--case", case_file])
        if check.returncode:
            print(f"entered at {entry}:\n{check.stdout}{check.stderr}")
            failed = True
    if args.reference:
        ref = run(shlex.split(args.reference) + [case_file])
        ref_printed = os.path.join(args.work, f"{name}.reference.out")
        with open(ref_printed, "w") as f:
            f.write(ref.stdout)
        check = run(compare + [ref_printed, printed_at[SENTINEL], "--case", case_file])
        if ref.returncode or check.returncode:
            print(f"against the reference (status {ref.returncode}):\n{check.stdout}{check.stderr}{ref.stderr}")
            failed = True
    print("FAIL" if failed else "ok")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
