#!/usr/bin/env python3
"""Random harness cases per instruction family, run on the reference and through the JIT.

  random_cases.py --table TABLE_A --reference CMD --runner CMD --work DIR
                  [--seed N] [--cases N] [--length N] FAMILY...

Each case is a run of 1 to --length instructions picked at random among the table-A
rows of the family's emitters (rows that end a block and privileged rows left out),
with random extension words, random registers and a random data window, followed by
jmp 0x33000000. Address registers A0-A3 point into the data window and A7 into the
stack, and no picked instruction writes them other than by stepping; index registers
hold small values. Every case runs on the reference once and through the JIT with the
segment flags 0, 2 and 4, and each JIT state must agree with the reference's under the
harness's flag masks. A failing case is kept in the work folder with its seed in its
name and printed, so that it can become a hand-written case.
"""
import argparse
import os
import random
import shlex
import struct
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import executed_path  # noqa: E402
import harness_case  # noqa: E402

DATA, STACK_TOP = harness_case.DATA, harness_case.STACK_START
WINDOW, WINDOW_SIZE = 0x4000, 0x2000          # data offset and size the pointers use
POINTERS = (0, 1, 2, 3)                       # A0-A3 keep pointing into the window
FLAG_RUNS = ("0", "2", "4")

K_DN, K_AN, K_IND = 1, 2, 3
K_PREDEC = (4, 5, 6, 10, 11)
K_POSTINC = (7, 8, 9, 13, 14)
K_IMM_L, K_IMM_W, K_IMM_B, K_QUICK = 16, 17, 18, 19
K_D16, K_D16_PC, K_ABS_W, K_ABS_L, K_INDEX, K_INDEX_PC = 20, 21, 22, 23, 24, 25
ROW_BLOCK_END, ROW_PRIVILEGED = 0x20, 0x40


def span(a, b):
    return list(range(a, b + 1))


# Emitter indices (jit/opcodes/emitters.txt) of each family.
FAMILIES = {
    "moveq": [22],
    "nop": [368],
    "move": span(1, 21) + span(31, 33),
    "clr": span(39, 44),
    "lea_pea": span(45, 50),
    "add": span(255, 282),
    "sub": span(289, 316),
    "addx_subx": span(283, 288) + span(317, 322),
    "logic": span(94, 141),
    "cmp": span(223, 240),
    "scc": span(55, 60),
    "exg_swap_ext": span(363, 367),
    "tst": span(369, 374),
    "neg_not": span(341, 352) + span(136, 141),
    # Bcc.W and DBcc with forward targets inside the case, among instructions that set
    # the flags they test.
    "shift": span(167, 222),
    "bit": span(148, 164),
    "movem": span(23, 30),
    "muldiv": span(323, 340),
    "ccr_tas": span(61, 65) + span(142, 144) + [165, 166],
    "movep_cas": span(51, 54) + span(244, 248),
    "move16": span(34, 38),
    "bitfield": span(384, 399),
    "bcd": span(353, 358),
    "branch": [75, 80] + span(223, 240) + span(369, 374) + span(289, 306),
}
BRANCHES = {75, 80}
# Undefined forms the tables translate: AND/OR with an An source, CMPI.W/.L An.
AN_SOURCE_UNDEFINED = {112, 113, 114, 127, 128, 129}
AN_DESTINATION_UNDEFINED = {234, 236}
# Emitters that write their destination without reading it: the only ones given
# -(A7), since memory below A7 holds whatever the translator's own frames left there
# (and never in byte size, which leaves the other byte of the word as it was).
PURE_WRITES = set(span(1, 21) + span(31, 33) + span(39, 44) + span(55, 60))
# Emitters that only read their address-register operand.
READ_ONLY_AN = set(span(223, 240))
EXG = 364
# MOVEM: stores to memory (list, -(An)) and loads (list, (An)+), the An of the
# -(An) and (An)+ forms being operand 2 and operand 1.
MOVEM_STORES, MOVEM_LOADS = {23, 24, 27, 28}, {25, 26, 29, 30}
MOVEM_PREDEC, MOVEM_POSTINC = {27, 28}, {29, 30}
# MULx.L and DIVx.L: a command word names the registers they write; the 64-bit forms
# need two distinct ones.
LONG_MULDIV = set(span(329, 331)) | set(span(338, 340))
CAS = set(span(244, 246))
CAS2 = {247, 248}
TAS = {165, 166}
MOVE16 = set(span(34, 38))
BITFIELDS = set(span(384, 399))
BITFIELD_WRITES_REGISTER = {388, 389, 390, 391, 392, 393}   # BFEXTS, BFEXTU, BFFFO
BITFIELD_NO_REGISTER = set(span(384, 387)) | set(span(396, 399))  # BFCHG BFCLR BFSET BFTST
# ASR and LSR on memory: the reference's top bit depends on the flags before them
# (ASR.W of 0xB04A gives 0x5825 and LSR.W of 0xB04B 0xD825 after CCR = 0x1F); the
# hand-written cases cover the two forms.
RIGHT_SHIFTS_OF_MEMORY = (180, 194)
# Divides: no divisor from the stack or the code, which hold zero words.
DIVIDES = set(span(332, 340))
# Bit instructions: the bit number's extension word has a zero high byte.
BIT_NUMBERS = set(span(148, 164))
LEA_PEA_ABS_W = (46, 49)


def read_table(path):
    with open(path, "rb") as f:
        blob = f.read()
    return [struct.unpack_from(">HBBBBH", blob, i * 8) for i in range(65536)]


def row_usable(op, row):
    emitter, k1, k2, f1, f2, flags = row
    if flags & (ROW_BLOCK_END | ROW_PRIVILEGED):
        return False
    for side, kind, field in ((1, k1, f1), (2, k2, f2)):
        if kind in K_PREDEC and field == 7 and (side == 1 or emitter not in PURE_WRITES or kind == 6):
            return False
        if kind in K_PREDEC + K_POSTINC + (K_IND, K_D16, K_INDEX) and field not in POINTERS + (7,):
            return False                      # A4-A6 hold random values
        if kind == K_ABS_W and emitter not in LEA_PEA_ABS_W:
            return False                      # no mapped memory there
    if (emitter in AN_SOURCE_UNDEFINED and k1 == K_AN) or (emitter in AN_DESTINATION_UNDEFINED and k2 == K_AN):
        return False
    if emitter in CAS and k1 in (K_D16_PC, K_INDEX_PC):
        return False                          # not CAS on the 68k, though the tables decode it
    if emitter in MOVE16:
        # Their An are pointers; the absolute addresses are made window addresses.
        return all(f in POINTERS for k, f in ((k1, f1), (k2, f2)) if k == K_AN)
    if emitter in RIGHT_SHIFTS_OF_MEMORY:
        return False
    if emitter in TAS | CAS and kinds_step_a7(k1, f1, k2, f2):
        return False                          # the reference steps A7 by 1 for their bytes
    if emitter in DIVIDES and (k1 in (K_D16_PC, K_INDEX_PC) or
                               (f1 == 7 and k1 in K_PREDEC + K_POSTINC + (K_IND, K_D16, K_INDEX))):
        return False
    if emitter in MOVEM_PREDEC or emitter in MOVEM_POSTINC:
        an = f2 if emitter in MOVEM_PREDEC else f1
        return an in POINTERS + ((7,) if emitter in MOVEM_PREDEC else ())
    if k2 == K_AN and f2 in POINTERS + (7,) and emitter not in READ_ONLY_AN:
        return False
    if emitter == EXG and ((k1 == K_AN and f1 in POINTERS + (7,)) or (k2 == K_AN and f2 in POINTERS + (7,))):
        return False
    return True


def kinds_step_a7(k1, f1, k2, f2):
    return any(k in K_PREDEC + K_POSTINC and f == 7 for k, f in ((k1, f1), (k2, f2)))


def family_rows(table, emitters):
    wanted = set(emitters)
    return [op for op, row in enumerate(table) if row[0] in wanted and row_usable(op, row)]


class Generator:
    def __init__(self, rng):
        self.rng = rng

    def word(self):
        return self.rng.getrandbits(16)

    def window_address(self, align=4):
        return DATA + WINDOW + self.rng.randrange(0, WINDOW_SIZE - 64) // align * align

    def index_word(self):
        """Extension words of an indexed operand: brief, or full without indirection. The
        index and the displacements are small and not negative, so that a PC-relative or
        A7-based address stays inside its area."""
        rng = self.rng
        index = (self.index_register << 12) | (rng.getrandbits(1) << 11) | (rng.randrange(4) << 9)
        if rng.random() < 0.6:
            return [index | rng.randrange(0, 64)]
        base_suppressed = rng.random() < 0.3
        index_suppressed = rng.random() < 0.3
        words = []
        if base_suppressed:
            bd = self.window_address()        # a long base displacement into the window
            size = 3
            words = [bd >> 16, bd & 0xFFFF]
        else:
            size = rng.choice((1, 2, 3))
            bd = rng.randrange(0, 64)
            words = [] if size == 1 else [bd & 0xFFFF] if size == 2 else [bd >> 16, bd & 0xFFFF]
        ext = index | 0x100 | (base_suppressed << 7) | (index_suppressed << 6) | (size << 4)
        return [ext] + words

    def operand_words(self, kind, field):
        rng = self.rng
        if kind == K_IMM_L:
            v = rng.getrandbits(32)
            return [v >> 16, v & 0xFFFF]
        if kind in (K_IMM_W, K_IMM_B):
            v = self.word()
            return [v & 0xFF if kind == K_IMM_B and rng.random() < 0.5 else v]
        if kind == K_D16:
            return [(rng.randrange(0, 64) if field == 7 else rng.randrange(-256, 256)) & 0xFFFF]
        if kind == K_D16_PC:
            return [rng.randrange(0, 64)]
        if kind == K_ABS_W:
            return [self.word()]
        if kind == K_ABS_L:
            a = self.window_address()
            return [a >> 16, a & 0xFFFF]
        if kind in (K_INDEX, K_INDEX_PC):
            return self.index_word()
        return []

    def movem_mask(self, emitter, an):
        """A register list: stores take any registers but the -(An) form's own An (whose
        stored value differs between 68k models); loads write data registers only, and
        never the index register."""
        rng = self.rng
        if emitter in MOVEM_STORES:
            mask = rng.getrandbits(16) or 1
            if emitter in MOVEM_PREDEC:
                mask &= ~(1 << (7 - an))      # reversed: bit 0 = A7
            return mask or 0x8000
        mask = rng.getrandbits(8) & ~(1 << self.index_register)
        return mask or (1 << ((self.index_register + 1) % 8))

    def command_word(self, emitter):
        """The command word of MULx.L / DIVx.L: two data registers other than the index
        register, distinct for the 64-bit forms."""
        rng = self.rng
        free = [r for r in range(8) if r != self.index_register]
        wide = rng.random() < 0.5
        low = rng.choice(free)
        high = rng.choice([r for r in free if r != low]) if wide or rng.random() < 0.7 else low
        return (low << 12) | (rng.getrandbits(1) << 11) | (wide << 10) | high

    def bitfield_word(self, emitter, in_register):
        """Offset and width, each immediate or in a data register (a register offset only
        for the register forms, where it counts modulo 32), and a data register other
        than the index register."""
        rng = self.rng
        free = [r for r in range(8) if r != self.index_register]
        reg = rng.choice(free) if emitter in BITFIELD_WRITES_REGISTER else rng.randrange(8)
        if emitter in BITFIELD_NO_REGISTER:
            reg = 0
        offset = (0x800 | rng.randrange(8) << 6) if in_register and rng.random() < 0.3 else rng.randrange(32) << 6
        width = (0x20 | rng.randrange(8)) if rng.random() < 0.3 else rng.randrange(32)
        return reg << 12 | offset | width

    def instruction(self, op, row):
        emitter, k1, k2, f1, f2, flags = row
        words = [op] + [self.word() for _ in range(((flags >> 12) & 0xE) // 2)]
        if emitter in MOVEM_STORES or emitter in MOVEM_LOADS:
            words[1] = self.movem_mask(emitter, f2 if emitter in MOVEM_PREDEC else f1)
        elif emitter in LONG_MULDIV:
            words[1] = self.command_word(emitter)
        elif emitter == 34:
            # (Ax)+,(Ay)+: Ay another pointer, in bits 14-12 with bit 15 set.
            words[1] = 0x8000 | (self.rng.choice([p for p in POINTERS if p != f1]) << 12)
        elif emitter in BITFIELDS:
            words[1] = self.bitfield_word(emitter, k1 == K_DN or k2 == K_DN)
        elif emitter in CAS2:
            # Rn1, Rn2 pointers (address registers); Dc1 and Dc2 distinct, not the index.
            rng = self.rng
            dcs = rng.sample([r for r in range(8) if r != self.index_register], 2)
            for i, dc in enumerate(dcs):
                words[1 + i] = 0x8000 | rng.choice(POINTERS) << 12 | rng.randrange(8) << 6 | dc
        elif emitter in CAS:
            # Du (bits 8-6) and Dc (bits 2-0), which CAS may write: not the index register.
            dc = self.rng.choice([r for r in range(8) if r != self.index_register])
            words[1] = (self.rng.randrange(8) << 6) | dc
        if emitter in MOVE16:
            a = self.window_address(16)
            line = [a >> 16, a & 0xFFFF]
            return words + (line if k1 == K_IMM_L else []) + (line if k2 == K_IMM_L else [])
        first = self.operand_words(k1, f1)
        if emitter in BIT_NUMBERS and k1 in (K_IMM_B, K_IMM_W):
            first = [first[0] & 0xFF]
        words += first + self.operand_words(k2, f2)
        return words

    def case(self, table, rows, length, name):
        rng = self.rng
        # One data register per case serves as the index register and is never written.
        idx = rng.randrange(8)
        self.index_register = idx
        usable = [op for op in rows if not writes_data_register(table[op], idx)]
        # Branches are few among the rows: they get a third of the picks.
        branches = [op for op in usable if table[op][0] in BRANCHES]
        others = [op for op in usable if table[op][0] not in BRANCHES] or branches
        picks = [rng.choice(branches if branches and rng.random() < 0.35 else others)
                 for _ in range(rng.randint(1, length))]
        body = [self.instruction(op, table[op]) for op in picks]
        aim_branches_forward(body, table, rng)
        state = {f"D{i}": rng.getrandbits(32) for i in range(8)}
        state[f"D{idx}"] = rng.randrange(0, 16) * 2
        for i in POINTERS:
            state[f"A{i}"] = self.window_address(2)
        for i in (4, 5, 6):
            state[f"A{i}"] = rng.getrandbits(32)
        state["CCR"] = rng.getrandbits(5)
        data = bytes(rng.getrandbits(8) for _ in range(WINDOW_SIZE))
        lines = [f"| random case {name}",
                 "| state: " + " ".join(f"{k}={v:08X}" if k != "CCR" else f"CCR={v:02X}" for k, v in state.items())]
        for off in range(0, WINDOW_SIZE, 64):
            lines.append(f"| data: {WINDOW + off:04X} {data[off:off + 64].hex().upper()}")
        for words in body:
            lines.append("        .word " + ", ".join(f"0x{w:04X}" for w in words))
        lines.append("        jmp     0x33000000")
        return "\n".join(lines) + "\n"


def aim_branches_forward(body, table, rng):
    """Gives every Bcc.W and DBcc a target further on: a later instruction or the jump
    to the sentinel that ends the case."""
    starts = [0]
    for words in body:
        starts.append(starts[-1] + 2 * len(words))
    for i, words in enumerate(body):
        if table[words[0]][0] in BRANCHES:
            target = starts[rng.randint(i + 1, len(body))]
            words[1] = (target - (starts[i] + 2)) & 0xFFFF


def writes_data_register(row, reg):
    emitter, k1, k2, f1, f2, _ = row
    if k2 == K_DN and f2 == reg and emitter not in READ_ONLY_AN:
        return True
    # Single-operand forms (SWAP, EXT, TST ... in operand 1) and EXG write their operand 1.
    return k1 == K_DN and f1 == reg and (k2 == 0 or emitter == EXG)


def run(cmd, **kw):
    return subprocess.run(cmd, capture_output=True, text=True, **kw)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("families", nargs="+", choices=sorted(FAMILIES))
    ap.add_argument("--table", required=True, help="opcode_table_a.bin")
    ap.add_argument("--reference", required=True, help="the reference runner command line")
    ap.add_argument("--runner", required=True, help="the JIT runner command line")
    ap.add_argument("--work", required=True)
    ap.add_argument("--tools", default="m68k-linux-gnu-", help="prefix of the m68k binutils")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--cases", type=int, default=6, help="cases per family")
    ap.add_argument("--length", type=int, default=8, help="most instructions per case")
    args = ap.parse_args()

    table = read_table(args.table)
    os.makedirs(args.work, exist_ok=True)
    compare = [sys.executable, os.path.join(HERE, "harness_compare.py")]
    failures = 0
    for family in args.families:
        rows = family_rows(table, FAMILIES[family])
        if not rows:
            print(f"{family}: no usable rows")
            failures += 1
            continue
        rng = random.Random(f"{args.seed}:{family}")
        for n in range(args.cases):
            name = f"{family}_{args.seed}_{n}"
            source = os.path.join(args.work, name + ".s")
            case_file = os.path.join(args.work, name + ".m68k")
            with open(source, "w") as f:
                f.write(Generator(rng).case(table, rows, args.length, name))
            try:
                harness_case.build(source, case_file, args.tools)
            except harness_case.CaseError as err:
                print(f"{name}: {err}")
                failures += 1
                continue
            ref, path = executed_path.record(shlex.split(args.reference), case_file)
            path_file = os.path.join(args.work, name + ".path")
            executed_path.write(path, path_file)
            ref_out = os.path.join(args.work, name + ".reference.out")
            with open(ref_out, "w") as f:
                f.write(ref.stdout)
            if ref.returncode and "signal 8" in ref.stdout + ref.stderr:
                # A divisor that turned 0 on the way: the 68k's exception, which the
                # translation leaves undefined. Not a comparison.
                print(f"{name}: skipped, the reference divided by zero")
                continue
            if ref.returncode:
                print(f"{name}: the reference runner ended with {ref.returncode}\n{ref.stderr}")
                failures += 1
                continue
            jit = run(shlex.split(args.runner) + [case_file, "--flags", ",".join(FLAG_RUNS)], timeout=120)
            outputs = split_runs(jit.stdout)
            bad = []
            if jit.returncode or sorted(outputs) != sorted(FLAG_RUNS):
                bad.append(f"the JIT runner ended with {jit.returncode}\n{jit.stdout}{jit.stderr}")
            for flags, text in sorted(outputs.items()):
                out = os.path.join(args.work, f"{name}.{flags}.out")
                with open(out, "w") as f:
                    f.write(text)
                check = run(compare + [ref_out, out, "--case", case_file, "--path", path_file])
                if check.returncode:
                    bad.append(f"segment flags {flags}:\n{check.stdout}{check.stderr}")
            if bad:
                failures += 1
                print(f"{name} ({source}) differs:\n" + "".join(bad))
                with open(source) as f:
                    print("".join(line for line in f if not line.startswith("| data:")))
            else:
                for made in (source, case_file, ref_out, path_file) + tuple(
                        os.path.join(args.work, f"{name}.{flags}.out") for flags in FLAG_RUNS):
                    if os.path.exists(made):
                        os.remove(made)
        print(f"{family}: {args.cases} cases from {len(rows)} rows, seed {args.seed}")
    print("FAIL" if failures else "ok")
    return 1 if failures else 0


def split_runs(text):
    """The JIT runner's printed states by segment flags ("# flags N" before each)."""
    runs, current = {}, None
    for line in text.splitlines(keepends=True):
        if line.startswith("# flags "):
            current = line.split()[2]
            runs[current] = ""
        elif current is not None:
            runs[current] += line
    return runs


if __name__ == "__main__":
    sys.exit(main())
