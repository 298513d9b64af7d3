#!/usr/bin/env python3
"""Checks the translator's opcode tables against the m68k disassembler.

Every opcode word, followed by fixed extension words, is disassembled: a row in use
must be a valid instruction and an all-zero row an invalid one, apart from the words
the tables treat on purpose as they do (listed below). For valid rows the
instruction length that the translator's scan pass derives from the row must equal
the disassembler's, and every field of the row (emitter form, operand kinds and
fields, flag word) must be what the disassembler's text says (expected_rows.py). The
same is done for the floating-point command-word table with an F-line general opcode
in front of each command word.

Usage: check_opcode_tables.py OBJDUMP TABLE_DIR
TABLE_DIR holds opcode_table_a.bin and opcode_table_b.bin, the very files the
library's tables are assembled from.
"""
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import expected_rows  # noqa: E402
import objdump_sweep  # noqa: E402

ROWS_A, ROWS_B = 47918, 8302
LISTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "opcodes")
OPERATION_LIST = os.path.join(LISTS, "fpu_operations.txt")
EMITTERS = expected_rows.load_emitter_names(os.path.join(LISTS, "emitters.txt"))


def read_rows(path, fmt):
    size = struct.calcsize(fmt)
    with open(path, "rb") as f:
        data = f.read()
    if len(data) != 65536 * size:
        sys.exit(f"{path}: {len(data)} bytes, expected {65536 * size}")
    return [struct.unpack_from(fmt, data, i * size) for i in range(65536)]


# ---------------------------------------------------------------- table A

# Extension words of the probes: zeros, which every form accepts. The words that show
# an absolute address are disassembled again with fillers in which an absolute word
# address prints as 0x1 and a long one as 0x10001; the second filler keeps a zero
# command word for CMP2/CHK2, which refuse one of 1.
ZEROS = (0, 0, 0, 0, 0)
SIZE_FILLERS = ((1, 1, 1, 1, 1), (0, 1, 1, 1, 1))


def probe_a(op, filler=ZEROS):
    """The opcode word and its extension words."""
    rest = list(filler)
    if 0xF620 <= op <= 0xF627:
        return [op, 0x8000] + rest[1:]         # MOVE16 (Ax)+,(Ay)+ names Ay in bit 15 on
    if 0xF200 <= op <= 0xF23F:
        return [op, 0x8400] + rest[1:]         # FMOVE.L <ea>,FPIAR takes every mode
    return [op] + rest


def kind_bytes(kind):
    if kind in (16, 23):
        return 4
    if kind in (17, 18, 20, 21, 22, 24, 25):
        return 2                                # the probes' index words are brief
    return 0


def scan_length(row):
    _, k1, k2, _, _, flags = row
    return 2 + ((flags >> 12) & 0xE) + kind_bytes(k1) + kind_bytes(k2)


def length_not_comparable(op):
    # FBcc, FDBcc and the F-line immediate form find their words themselves; the
    # disassembler prints FTRAPcc's operand but leaves it out of the length.
    return (0xF280 <= op <= 0xF2FF or 0xF248 <= op <= 0xF24F or op == 0xF23C
            or op in (0xF27A, 0xF27B))


def translated_though_undefined(op):
    """Words the processor does not define that the tables translate anyway."""
    line, opmode, mode = op >> 12, (op >> 6) & 7, (op >> 3) & 7
    if line in (8, 0xC) and opmode < 3 and mode == 1:
        return "OR/AND with an address-register source"
    if op & 0xFFF8 in (0x0C48, 0x0C88):
        return "CMPI.W/.L with an address register"
    if op in (0x0AFA, 0x0AFB, 0x0CFA, 0x0CFB, 0x0EFA, 0x0EFB):
        return "CAS with a PC-relative operand"
    if op == 0xF33A:
        return "FSAVE d16(PC)"
    return None


def left_untranslated(op):
    """Valid instructions that the tables leave to the caller (all-zero rows)."""
    if op >> 12 == 0xF and not (0xF200 <= op <= 0xF37F or 0xF600 <= op <= 0xF627):
        return "coprocessor or cache word"
    if 0xF2A0 <= op <= 0xF2BF or 0xF2E0 <= op <= 0xF2FF:
        return "floating-point predicate 32-63"
    if op & 0xFF00 == 0x0E00 and (op >> 6) & 3 != 3:
        return "MOVES"
    if 0x06C0 <= op <= 0x06FF:
        return "CALLM/RTM"
    if op in (0x4EB8, 0x4EF8):
        return "JMP/JSR abs.W"
    if 0x50C8 <= op <= 0x50CF:
        return "DBT"
    if op in (0x50FA, 0x50FB, 0x50FC):
        return "TRAPT"
    if op & 0xF1FF in (0x413A, 0x41BA):
        return "CHK d16(PC)"
    if op in (0x0C3A, 0x0C7A, 0x0CBA):
        return "CMPI d16(PC)"
    if op in (0x4A3C, 0x4A7C, 0x4ABC):
        return "TST #imm"
    # The disassembler's own leniencies: byte-sized SUBQ to an address register and
    # its switch-table marker, neither of them a 68k instruction.
    if op & 0xF1F8 == 0x5108:
        return "SUBQ.B An"
    if op == 0x4AFD:
        return "switch-table marker"
    return None


FIELDS = ("kind1", "field1", "kind2", "field2", "written", "read", "end", "priv", "ext",
          "spare")


def row_fields(row):
    _, k1, k2, f1, f2, flags = row
    return {"kind1": k1, "field1": f1, "kind2": k2, "field2": f2, "written": flags & 0x1F,
            "read": (flags >> 8) & 0x1F, "end": bool(flags & 0x20),
            "priv": bool(flags & 0x40), "ext": flags >> 13, "spare": flags & 0x80}


def field_faults(op, row, text, address, alt_text):
    """The fields of a row in use that differ from what the disassembler's text says."""
    try:
        want = expected_rows.expect(text, address, alt_text)
    except (expected_rows.Unknown, KeyError, IndexError, ValueError) as err:
        return [f"A {op:04X}: cannot judge '{text}': {err}"]
    have = row_fields(row)
    wrong = [f"{name} {have[name]:#x} not {getattr(want, name):#x}" for name in FIELDS
             if getattr(want, name) is not None and have[name] != getattr(want, name)]
    form = EMITTERS.get(row[0], "(none)")
    if form != want.form:
        wrong.insert(0, f"emitter {row[0]} '{form}' not '{want.form}'")
    return [f"A {op:04X}: {', '.join(wrong)} for '{text}'"] if wrong else []


class Disassembly:
    """What the disassembler makes of one opcode word's probes."""

    def __init__(self, address, first, alternatives):
        self.address = address
        self.valid, self.length, self.text = first
        self.alt_text = next((text for valid, _, text in alternatives if valid), None)


def disassemble_a(objdump, words):
    words = list(words)
    first = objdump_sweep.disassemble(objdump, [probe_a(op) for op in words])
    again = [i for i, (valid, _, text) in enumerate(first)
             if valid and expected_rows.shows_absolute(text)]
    alternatives = {i: [] for i in again}
    if again:
        results = objdump_sweep.disassemble(
            objdump, [probe_a(words[i], filler) for filler in SIZE_FILLERS for i in again])
        for n, result in enumerate(results):
            alternatives[again[n % len(again)]].append(result)
    return [Disassembly(objdump_sweep.address_of(i), first[i], alternatives.get(i, []))
            for i in range(len(words))]


def judge_a(op, row, dis):
    """Faults of one row of table A against its disassembly."""
    used = any(row)
    if used and not dis.valid:
        if translated_though_undefined(op):
            return []
        return [f"A {op:04X}: row {row} but the disassembler says {dis.text}"]
    if not used:
        if dis.valid and not left_untranslated(op):
            return [f"A {op:04X}: all-zero row for valid '{dis.text}'"]
        return []
    faults = []
    if not length_not_comparable(op) and scan_length(row) != dis.length:
        faults.append(f"A {op:04X}: scan length {scan_length(row)}, "
                      f"disassembler {dis.length} for '{dis.text}'")
    return faults + field_faults(op, row, dis.text, dis.address, dis.alt_text)


def check_a(objdump, rows):
    faults = []
    for op, dis in enumerate(disassemble_a(objdump, range(65536))):
        faults += judge_a(op, rows[op], dis)
    return faults


# ---------------------------------------------------------------- table B

def probe_b(cmd):
    cls = cmd >> 13
    if cls == 0 or (cls == 2 and (cmd >> 10) & 7 == 7):
        opcode = 0xF200                          # register forms and FMOVECR: no EA
    elif cls in (6, 7) and not cmd & 0x1000:
        opcode = 0xF220                          # predecrement list: -(A0)
    else:
        opcode = 0xF210                          # (A0) serves every memory format
    return [opcode, cmd, 0, 0, 0, 0]


def b_translated_though_undefined(cmd):
    cls, opmode = cmd >> 13, cmd & 0x7F
    if cls == 3 and opmode in (0x40, 0x44):
        return "FSMOVE/FDMOVE rounding of a stored value"
    if cls == 6 and not cmd & 0x1000:
        return "FMOVEM to registers with a predecrement-mode list"
    return None


def b_left_untranslated(cmd):
    cls, fmt = cmd >> 13, (cmd >> 10) & 7
    if cls == 2 and fmt == 3 or cls == 3 and fmt in (3, 7):
        return "packed decimal"
    if cls == 2 and fmt == 7:
        return "FMOVECR constant outside the two groups"
    if cls in (4, 5) and fmt == 0:
        return "empty control-register list"
    return None


def b_field_faults(cmd, row, text, names):
    try:
        want = expected_rows.expect_b(text, names)
    except (expected_rows.Unknown, KeyError, IndexError, ValueError) as err:
        return [f"B {cmd:04X}: cannot judge '{text}': {err}"]
    wrong = [f"{name} {have:#x} not {expected:#x}" for name, have, expected
             in zip(("operation", "source kind", "destination kind", "selector",
                     "destination register"), row, want) if expected is not None
             and have != expected]
    return [f"B {cmd:04X}: {', '.join(wrong)} for '{text}'"] if wrong else []


def judge_b(cmd, row, result, names):
    valid, _, text = result
    used = any(row)
    if used and not valid:
        if b_translated_though_undefined(cmd):
            return []
        return [f"B {cmd:04X}: row {row} but the disassembler says {text}"]
    if not used:
        if valid and not b_left_untranslated(cmd):
            return [f"B {cmd:04X}: all-zero row for valid '{text}'"]
        return []
    return b_field_faults(cmd, row, text, names)


def check_b(objdump, rows, names):
    faults = []
    results = objdump_sweep.disassemble(objdump, [probe_b(cmd) for cmd in range(65536)])
    for cmd, (row, result) in enumerate(zip(rows, results)):
        faults += judge_b(cmd, row, result, names)
    return faults


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    objdump, tables = sys.argv[1], sys.argv[2]
    rows_a = read_rows(os.path.join(tables, "opcode_table_a.bin"), ">HBBBBH")
    rows_b = read_rows(os.path.join(tables, "opcode_table_b.bin"), ">HBBBB")
    faults = []
    used_a = sum(1 for r in rows_a if any(r))
    used_b = sum(1 for r in rows_b if any(r))
    if used_a != ROWS_A:
        faults.append(f"table A has {used_a} rows in use, expected {ROWS_A}")
    if used_b != ROWS_B:
        faults.append(f"table B has {used_b} rows in use, expected {ROWS_B}")
    faults += check_a(objdump, rows_a)
    faults += check_b(objdump, rows_b, expected_rows.load_operation_names(OPERATION_LIST))
    for f in faults[:200]:
        print(f)
    if faults:
        print(f"{len(faults)} faults")
        return 1
    print(f"opcode tables agree with the disassembler ({used_a} + {used_b} rows)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
