#!/usr/bin/env python3
"""Runs a harness case through the JIT runner and checks the printed state.

  run_jit_case.py --runner CMD --harness DIR --work DIR CASE.s [--entry-stops]
                  [--reference CMD]

The case is built with the harness's own tool and run with each of the segment flags
0, 2 (every flag computed) and 4 (no chaining), once entered at the code and once
entered at the sentinel directly; each printed state is checked against the case's
expect lines with the harness's comparison, so the three flag settings must agree;
entered at the sentinel, the state must come back as the case's state lines set it.
--entry-stops says that the code is not translated yet: the run entered at the code
must stop right there, state unchanged. With --reference the case also runs on the
reference runner, and what every run entered at the code prints must agree with it.
"""
import argparse
import os
import shlex
import subprocess
import sys
import tempfile

SENTINEL = "0x33000000"
CODE = "0x30000000"
SEGMENT_FLAGS = ("0", "2", "4")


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

    # The state lines as expectations, for the runs that execute nothing.
    unchanged = os.path.join(args.work, name + ".unchanged.s")
    with open(args.case) as src, open(unchanged, "w") as out:
        for line in src:
            if line.startswith("| state:"):
                out.write("| expect:" + line[len("| state:"):])
            elif not line.startswith("| expect:"):
                out.write(line)

    compare = [sys.executable, os.path.join(args.harness, "harness_compare.py")]
    failed = False
    # The reference's executed path, so that cases with branches can be masked.
    path_option = []
    ref_run = None
    if args.reference:
        sys.path.insert(0, args.harness)
        import executed_path
        ref_run, path = executed_path.record(shlex.split(args.reference), case_file)
        path_file = os.path.join(args.work, name + ".path")
        executed_path.write(path, path_file)
        path_option = ["--path", path_file]
    printed_at_code = []
    for flags in SEGMENT_FLAGS:
        for entry in (CODE, SENTINEL):
            out = run(shlex.split(args.runner) + [case_file, "--entry", entry, "--flags", flags])
            printed = os.path.join(args.work, f"{name}.{flags}.{entry}.out")
            with open(printed, "w") as f:
                f.write(out.stdout)
            where = f"flags {flags}, entered at {entry}"
            if entry == SENTINEL or not args.entry_stops:
                want_status, want_remark = 0, None
            else:
                want_status, want_remark = 1, "# stopped at 30000000 (not translated)"
            if out.returncode != want_status:
                print(f"{where}: status {out.returncode}, not {want_status}\n{out.stdout}{out.stderr}")
                failed = True
                continue
            if want_remark and want_remark not in out.stdout.splitlines():
                print(f"{where}: no remark '{want_remark}'\n{out.stdout}")
                failed = True
            # Entered at the sentinel nothing ran, so no flag is undefined.
            if entry == SENTINEL:
                check = run(compare + ["--expect", unchanged, printed])
            else:
                check = run(compare + ["--expect", args.case, printed, "--case", case_file] + path_option)
            if check.returncode:
                print(f"{where}:\n{check.stdout}{check.stderr}")
                failed = True
            if entry == CODE and not args.entry_stops:
                printed_at_code.append((where, printed))
    if args.reference:
        ref = ref_run
        ref_printed = os.path.join(args.work, f"{name}.reference.out")
        with open(ref_printed, "w") as f:
            f.write(ref.stdout)
        if ref.returncode:
            print(f"the reference runner: status {ref.returncode}\n{ref.stderr}")
            failed = True
        # Until the code is translated, the state entered at the sentinel stands for it.
        if args.entry_stops:
            printed_at_code = [(f"flags {flags}, entered at {SENTINEL}",
                                os.path.join(args.work, f"{name}.{flags}.{SENTINEL}.out"))
                               for flags in SEGMENT_FLAGS]
        for where, printed in printed_at_code:
            check = run(compare + [ref_printed, printed, "--case", case_file] + path_option)
            if check.returncode:
                print(f"{where}, against the reference:\n{check.stdout}{check.stderr}")
                failed = True
    print("FAIL" if failed else "ok")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
