#!/usr/bin/env python3
"""Privileged instructions in code of the 68k's user state, against the reference.

  user_state_cases.py --runner CMD --reference CMD --harness DIR --work DIR

Each instruction of the table sits between a MOVEQ and a MOVEA in a case of its own,
which runs on the reference runner and through the JIT runner with the segment flag of
the user state (8; and 8 with every flag computed). A privileged one must stop both right at
it: the reference with SIGILL there (or with qemu's own stop on exception 8), the JIT
with exit code 9, vector 8 and that address, the first MOVEQ done (its flags too) and
the MOVEA not. One the user state allows must run to the end on both, to the same
state.
"""
import argparse
import concurrent.futures
import os
import re
import shlex
import subprocess
import sys

CODE = 0x30000000
ENTRY_CCR = "1F"
# moveq #-5,%d2 runs first: X stays set, N set, Z V C clear.
CCR_AFTER_FIRST = "18"

# (name, instruction, privileged[, its offset]). The reference's user mode makes no
# difference between the 68040's privilege violation and an illegal instruction (both
# SIGILL at the instruction); the privileged ones are the 68040's.
TABLE = [
    # Reached by a branch, whose flags must then be those the MOVEQ left.
    ("move_to_sr_after_branch", "bra.s 1f\n        nop\n1:      move.w %d0,%sr", True, 6),
    ("move_to_sr_imm", "move.w #0x2700,%sr", True),
    ("move_to_sr_reg", "move.w %d0,%sr", True),
    ("move_from_sr", "move.w %sr,%d1", True),
    ("andi_to_sr", "andi.w #0xF8FF,%sr", True),
    ("ori_to_sr", "ori.w #0x0700,%sr", True),
    ("eori_to_sr", "eori.w #0x2000,%sr", True),
    ("move_from_usp", "move.l %usp,%a1", True),
    ("move_to_usp", "move.l %a0,%usp", True),
    ("movec_vbr", "movec %vbr,%d1", True),
    ("movec_cacr", "movec %d0,%cacr", True),
    ("movec_sfc", "movec %d0,%sfc", True),
    ("rte", "rte", True),
    ("stop", "stop #0x2000", True),
    ("reset", "reset", True),
    ("fsave", "fsave -(%a7)", True),
    ("frestore", "frestore (%a0)", True),
    ("moves", "moves.l (%a0),%d1", True),
    ("cinv", "cinvl %ic,(%a0)", True),
    ("cpush", "cpusha %dc", True),
    ("pflush", "pflush (%a0)", True),
    ("ptest", "ptestr (%a0)", True),
    ("move_to_ccr", "move.w #0x0015,%ccr", False),
    ("move_from_ccr", "move.w %ccr,%d1", False),
    ("andi_to_ccr", "andi.b #0x0A,%ccr", False),
    ("ori_to_ccr", "ori.b #0x05,%ccr", False),
    ("eori_to_ccr", "eori.b #0x1F,%ccr", False),
]
FLAGS = ("8", "10")


def run(cmd):
    return subprocess.run(cmd, capture_output=True, text=True)


def write_case(path, name, instruction):
    with open(path, "w") as f:
        f.write(f"| {name} in the user state\n")
        f.write(f"| state: D0=00002000 A0=31000040 CCR={ENTRY_CCR}\n")
        # MOVEA after it leaves the flags as the instruction set them.
        f.write(f"        moveq   #-5,%d2\n        {instruction}\n        movea.l #7,%a3\n")
        f.write("        jmp     0x33000000\n")


def register(printed, name):
    m = re.search(rf"^{name} ([0-9A-F]+)$", printed, re.M)
    return m.group(1) if m else None


def reference_stopped_at(ref):
    """The address at which the reference stopped on the instruction, or None."""
    m = re.search(r"raised signal 4 at ([0-9A-F]{8})", ref.stderr)
    if m:
        return int(m.group(1), 16)
    # qemu's user mode stops by itself on some of them: "unhandled CPU exception 0x8"
    # (the privilege violation) with its PC.
    if "unhandled CPU exception 0x8 " in ref.stderr + " ":
        m = re.search(r"PC = ([0-9a-f]{8})", ref.stderr)
        if m:
            return int(m.group(1), 16)
    return None


def check(args, name, instruction, privileged, offset=2):
    problems = []
    source = os.path.join(args.work, name + ".s")
    case_file = os.path.join(args.work, name + ".m68k")
    write_case(source, name, instruction)
    built = run([sys.executable, os.path.join(args.harness, "harness_case.py"), "build", source, "-o", case_file])
    if built.returncode:
        return [f"{name}: does not build\n{built.stdout}{built.stderr}"]
    at = CODE + offset
    ref = run(shlex.split(args.reference) + [case_file])
    ref_printed = os.path.join(args.work, name + ".reference.out")
    with open(ref_printed, "w") as f:
        f.write(ref.stdout)
    if privileged:
        # qemu's translator of MOVE to SR gives up on the user state without naming the
        # exception: then only that it does not run on is known.
        stopped = reference_stopped_at(ref)
        if ref.returncode == 0:
            problems.append(f"{name}: the reference ran on past it")
        elif stopped is not None and stopped != at:
            problems.append(f"{name}: the reference stopped at {stopped:08X}, not {at:08X}")
        elif stopped is None and not name.startswith("move_to_sr"):
            problems.append(f"{name}: the reference did not stop on exception 8 or SIGILL\n{ref.stderr}")
    elif ref.returncode:
        problems.append(f"{name}: the reference stopped\n{ref.stderr}")
    for flags in FLAGS:
        out = run(shlex.split(args.runner) + [case_file, "--flags", flags])
        where = f"{name} (flags {flags})"
        printed = os.path.join(args.work, f"{name}.{flags}.out")
        with open(printed, "w") as f:
            f.write(out.stdout)
        if privileged:
            remark = f"# exit code 9 at {at:08X} vector 8"
            if remark not in out.stdout.splitlines():
                problems.append(f"{where}: no '{remark}'\n{out.stdout}{out.stderr}")
            got = (register(out.stdout, "D2"), register(out.stdout, "A3"), register(out.stdout, "CCR"))
            if got != ("FFFFFFFB", "00000000", CCR_AFTER_FIRST):
                problems.append(f"{where}: D2, A3, CCR {got}: the MOVEQ before it must have run, not the MOVEA after")
        else:
            if out.returncode:
                problems.append(f"{where}: status {out.returncode}\n{out.stdout}{out.stderr}")
            compared = run([sys.executable, os.path.join(args.harness, "harness_compare.py"), ref_printed, printed,
                            "--case", case_file])
            if compared.returncode:
                problems.append(f"{where}, against the reference:\n{compared.stdout}{compared.stderr}")
    return problems


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--runner", required=True, help="the JIT runner command line (emulator included)")
    ap.add_argument("--reference", required=True, help="the reference runner command line (emulator included)")
    ap.add_argument("--harness", required=True, help="folder of harness_case.py and harness_compare.py")
    ap.add_argument("--work", required=True)
    args = ap.parse_args()
    os.makedirs(args.work, exist_ok=True)
    with concurrent.futures.ThreadPoolExecutor(max_workers=3) as pool:
        results = list(pool.map(lambda row: check(args, *row), TABLE))
    problems = [p for r in results for p in r]
    for p in problems:
        print(p)
    print("FAIL" if problems else "ok")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
