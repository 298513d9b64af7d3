#!/usr/bin/env python3
"""The opcode-table check finds a wrong field in any row: the generated rows of a
handful of opcode and command words pass, and each of them with one field changed
fails.

Usage: check_opcode_tables_test.py OBJDUMP TABLE_DIR
"""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_opcode_tables as check  # noqa: E402

OBJDUMP, TABLES = sys.argv[1:3] if len(sys.argv) >= 3 else (None, None)

# One or two words of each operand placement the check works out from the text.
WORDS = [
    0x7001, 0x70FF,          # MOVEQ: quick value is the data byte
    0x2108, 0x2109,          # MOVE.L A0,-(A0) and A1,-(A0)
    0x21F9, 0x23F8,          # MOVE.L abs.L,abs.W and abs.W,abs.L
    0x5E40, 0x5088,          # ADDQ #7,D0 and ADDQ #8,A0 (no flags)
    0xE188, 0xE2A9,          # LSL.L #8,D0; LSR.L D1,D1
    0x6702, 0x61FE, 0x6000,  # BEQ.B, BSR.B backwards, BRA.W
    0x57C8, 0x51C8, 0x5EFA,  # DBEQ, DBF, TRAPGT.W
    0x48E7, 0x4CDF,          # MOVEM to -(A7), from (A7)+
    0x46C0, 0x42C0, 0x027C,  # MOVE D0,SR; MOVE CCR,D0; ANDI to SR
    0x4E75, 0x4EB9, 0x4E4F,  # RTS, JSR abs.L, TRAP #15
    0x0CD0, 0x00F9, 0x4C39,  # CAS.W (A0); CMP2.B abs.L; MULx.L abs.L
    0x8F49, 0xEFD0,          # PACK -(A1),-(A7); BFINS (A0)
    0xF210, 0xF23C, 0xF281,  # F-general (A0) and #imm; FBEQ.W
    0xF620, 0xF310,          # MOVE16 (A0)+,(Ay)+; FSAVE (A0)
]

# Command words of each class, behind the F-line general opcode.
COMMANDS = [0x0522, 0x40A2, 0x5400, 0x0131, 0x5C31, 0x7500, 0x9000, 0xBC00, 0xE800,
            0xD000]
NOP_EMITTER = 368


def mutations(row):
    """The row with each field changed in turn, named after the field."""
    emitter, k1, k2, f1, f2, flags = row
    yield "emitter", (NOP_EMITTER, k1, k2, f1, f2, flags)
    yield "kind1", (emitter, k1 ^ 1, k2, f1, f2, flags)
    yield "kind2", (emitter, k1, k2 ^ 1, f1, f2, flags)
    yield "field1", (emitter, k1, k2, f1 ^ 1, f2, flags)
    yield "field2", (emitter, k1, k2, f1, f2 ^ 1, flags)
    for name, bit in (("written", 0x01), ("written", 0x10), ("end", 0x20), ("priv", 0x40),
                      ("spare", 0x80), ("read", 0x0100), ("read", 0x1000), ("ext", 0x2000)):
        yield name, (emitter, k1, k2, f1, f2, flags ^ bit)


class CheckFindsWrongFields(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        rows = check.read_rows(os.path.join(TABLES, "opcode_table_a.bin"), ">HBBBBH")
        cls.rows = {op: rows[op] for op in WORDS}
        cls.dis = dict(zip(WORDS, check.disassemble_a(OBJDUMP, WORDS)))

    def test_generated_rows_pass(self):
        for op in WORDS:
            self.assertTrue(any(self.rows[op]), f"{op:04X}")
            self.assertEqual(check.judge_a(op, self.rows[op], self.dis[op]), [])

    def test_every_changed_field_is_found(self):
        for op in WORDS:
            for name, row in mutations(self.rows[op]):
                with self.subTest(word=f"{op:04X}", field=name):
                    self.assertNotEqual(check.judge_a(op, row, self.dis[op]), [])

    def test_an_emitter_of_another_size_is_found(self):
        emitter, k1, k2, f1, f2, flags = self.rows[0x2109]      # MOVE.L reg,mem
        faults = check.judge_a(0x2109, (emitter + 1, k1, k2, f1, f2, flags), self.dis[0x2109])
        self.assertTrue(any("'MOVE.W reg,mem' not 'MOVE.L reg,mem'" in f for f in faults), faults)

    def test_word_and_long_absolute_addresses_are_told_apart(self):
        for op in (0x21F9, 0x23F8):
            emitter, k1, k2, f1, f2, flags = self.rows[op]
            swapped = (emitter, k2, k1, f1, f2, flags)
            faults = check.judge_a(op, swapped, self.dis[op])
            self.assertTrue(any("kind1 0x16 not 0x17" in f or "kind1 0x17 not 0x16" in f
                                for f in faults), faults)


class CheckFindsWrongCommandRows(unittest.TestCase):
    def test_each_changed_field_is_found(self):
        rows = check.read_rows(os.path.join(TABLES, "opcode_table_b.bin"), ">HBBBB")
        names = check.expected_rows.load_operation_names(check.OPERATION_LIST)
        results = check.objdump_sweep.disassemble(OBJDUMP, [check.probe_b(c) for c in COMMANDS])
        for cmd, result in zip(COMMANDS, results):
            row = rows[cmd]
            self.assertTrue(any(row), f"{cmd:04X}")
            self.assertEqual(check.judge_b(cmd, row, result, names), [])
            for i, name in enumerate(("operation", "source kind", "destination kind",
                                      "selector", "destination register")):
                changed = tuple(v ^ 1 if j == i else v for j, v in enumerate(row))
                with self.subTest(command=f"{cmd:04X}", field=name):
                    faults = check.judge_b(cmd, changed, result, names)
                    self.assertTrue(any(name in f for f in faults), faults)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]])
