#!/usr/bin/env python3
"""The comparison script on real reference output: it flags true differences and
lets through only what the harness defines as not part of the state.

Usage: compare_test.py QEMU RUNNER CASE_DIR   (CASE_DIR holds the built .m68k files)
"""
import os
import re
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import executed_path  # noqa: E402

COMPARE = os.path.join(HERE, "harness_compare.py")
QEMU, RUNNER, CASES = sys.argv[1:4] if len(sys.argv) >= 4 else (None, None, None)


def reference(case):
    out = subprocess.run([QEMU, "-cpu", "m68040", RUNNER, os.path.join(CASES, case + ".m68k")],
                         check=True, capture_output=True, text=True).stdout
    return out


def traced_reference(case, tmp):
    """The reference's state and the --case/--path arguments of its executed path."""
    run, path = executed_path.record([QEMU, "-cpu", "m68040", RUNNER],
                                     os.path.join(CASES, case + ".m68k"))
    path_file = os.path.join(tmp, case + ".path")
    executed_path.write(path, path_file)
    return run.stdout, ["--case", os.path.join(CASES, case + ".m68k"), "--path", path_file]


def edit(text, name, value):
    """Replaces the value of one line (register or memory line) of a printed state."""
    new, n = re.subn(rf"^{re.escape(name)} .*$", f"{name} {value}", text, flags=re.M)
    assert n == 1, name
    return new


class Compare(unittest.TestCase):
    def run_compare(self, first, second, *extra):
        with tempfile.TemporaryDirectory() as tmp:
            a, b = os.path.join(tmp, "a.txt"), os.path.join(tmp, "b.txt")
            with open(a, "w") as f:
                f.write(first)
            with open(b, "w") as f:
                f.write(second)
            r = subprocess.run([sys.executable, COMPARE, a, b, *extra],
                               capture_output=True, text=True)
            return r.returncode, r.stdout + r.stderr

    def test_registers_and_flags(self):
        ref = reference("add_long")
        self.assertEqual(self.run_compare(ref, ref)[0], 0)
        code, text = self.run_compare(ref, edit(ref, "D3", "80000001"))
        self.assertEqual(code, 1)
        self.assertIn("D3: 80000000 / 80000001", text)
        # ADD defines every flag: no mask, so one flipped flag is a difference.
        case = ["--case", os.path.join(CASES, "add_long.m68k")]
        code, text = self.run_compare(ref, edit(ref, "CCR", "0B"), *case)
        self.assertEqual(code, 1)
        self.assertIn("differs in C", text)

    def test_undefined_flags_are_masked_per_instruction(self):
        ref = reference("abcd_masked")
        case = ["--case", os.path.join(CASES, "abcd_masked.m68k")]
        ccr = int(re.search(r"^CCR (\S+)", ref, re.M).group(1), 16)
        n_and_v = edit(ref, "CCR", f"{ccr ^ 0x0A:02X}")
        self.assertEqual(self.run_compare(ref, n_and_v, *case)[0], 0)
        self.assertEqual(self.run_compare(ref, n_and_v)[0], 1)          # no case, no mask
        self.assertEqual(self.run_compare(ref, edit(ref, "CCR", f"{ccr ^ 0x04:02X}"), *case)[0], 1)
        self.assertEqual(self.run_compare(ref, n_and_v, "--mask", "NV")[0], 0)

    def test_chk_in_range_leaves_n_z_v_c_undefined(self):
        ref = reference("chk_in_range")
        case = ["--case", os.path.join(CASES, "chk_in_range.m68k")]
        ccr = int(re.search(r"^CCR (\S+)", ref, re.M).group(1), 16)
        for flipped in (0x08, 0x04, 0x02, 0x01):
            self.assertEqual(self.run_compare(ref, edit(ref, "CCR", f"{ccr ^ flipped:02X}"),
                                              *case)[0], 0, f"flag {flipped:02X}")
        self.assertEqual(self.run_compare(ref, edit(ref, "CCR", f"{ccr ^ 0x10:02X}"), *case)[0], 1)

    def test_mask_follows_the_executed_order(self):
        with tempfile.TemporaryDirectory() as tmp:
            # The ADD ran last although the ABCD follows it in the code: N and V count.
            ref, case = traced_reference("loop_add_runs_last", tmp)
            ccr = int(re.search(r"^CCR (\S+)", ref, re.M).group(1), 16)
            code, text = self.run_compare(ref, edit(ref, "CCR", f"{ccr ^ 0x02:02X}"), *case)
            self.assertEqual(code, 1)
            self.assertIn("differs in V; masked none", text)
            # The ABCD ran last although the ADD follows it: N and V are masked.
            ref, case = traced_reference("loop_abcd_runs_last", tmp)
            ccr = int(re.search(r"^CCR (\S+)", ref, re.M).group(1), 16)
            self.assertEqual(self.run_compare(ref, edit(ref, "CCR", f"{ccr ^ 0x0A:02X}"),
                                              *case)[0], 0)
            self.assertEqual(self.run_compare(ref, edit(ref, "CCR", f"{ccr ^ 0x04:02X}"),
                                              *case)[0], 1)
            # Branching code without its path, or with a path cut short, is not judged.
            code, text = self.run_compare(ref, ref, *case[:2])
            self.assertEqual(code, 2)
            self.assertIn("give it with --path", text)
            with open(case[3]) as f:
                first_line = f.readline()
            with open(case[3], "w") as f:
                f.write(first_line)
            code, text = self.run_compare(ref, ref, *case)
            self.assertEqual(code, 2)
            self.assertIn("ends before the sentinel", text)

    def test_divide_overflow_masks_n_and_z(self):
        ref = reference("divu_overflow")
        case = ["--case", os.path.join(CASES, "divu_overflow.m68k")]
        self.assertEqual(self.run_compare(ref, edit(ref, "CCR", "0E"), *case)[0], 0)
        self.assertEqual(self.run_compare(ref, edit(ref, "CCR", "03"), *case)[0], 1)

    def test_memory_and_the_stack_below_a7(self):
        ref = reference("movem_stack")          # final A7 = 32007FF8
        below = ref.replace("END", "MEM 32007000 " + "AB" * 32 + "\nEND")
        self.assertEqual(self.run_compare(ref, below)[0], 0)
        line = re.search(r"^MEM 32007FE0 (\S+)", ref, re.M).group(1)
        changed = line[:48] + "00" + line[50:]  # byte 32007FF8, the first at A7
        code, text = self.run_compare(ref, edit(ref, "MEM 32007FE0", changed))
        self.assertEqual(code, 1)
        self.assertIn("MEM 32007FF8", text)
        data = re.search(r"^MEM 31000100 (\S+)", ref, re.M).group(1)
        self.assertEqual(self.run_compare(ref, edit(ref, "MEM 31000100", "00" + data[2:]))[0], 1)

    def test_floating_point_registers(self):
        ref = edit(reference("moveq"), "FP1", "3FF6666666666666 ~")
        self.assertEqual(self.run_compare(ref, edit(ref, "FP1", "3FF6666666666667"))[0], 0)
        self.assertEqual(self.run_compare(ref, edit(ref, "FP1", "3FF6666666666668"))[0], 1)
        exact = edit(ref, "FP1", "3FF8000000000000")
        self.assertEqual(self.run_compare(exact, edit(exact, "FP1", "3FF8000000000001"))[0], 1)
        nan = edit(ref, "FP2", "7FFFFFFFFFFFFFFF")
        self.assertEqual(self.run_compare(nan, edit(nan, "FP2", "7FF8000000000000"))[0], 0)

    def test_incomplete_output_is_an_error(self):
        ref = reference("moveq")
        code, text = self.run_compare(ref, ref.replace("END\n", ""))
        self.assertEqual(code, 2)
        self.assertIn("incomplete", text)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]])
