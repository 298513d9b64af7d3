#!/usr/bin/env python3
"""Compares printed harness states.

  harness_compare.py REFERENCE OTHER [--case CASEFILE [--path PATHFILE]] [--mask FLAGS]
  harness_compare.py --expect CASE.s OUTPUT [--case CASEFILE [--path PATHFILE]]

The first form compares two runners' outputs, the second checks one output against
the expect: lines of a case source. CCR flags that the 68k leaves undefined after the
last instruction that ran and wrote each flag are masked when the case file is given:
its code is disassembled and followed along the executed path (code order when the
code does not branch); --mask and the case's mask: line add flags.
Exit status 0 when equal, 1 when they differ, 2 for unreadable input.
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import executed_path  # noqa: E402
import harness_case  # noqa: E402

STACK, STACK_SIZE = 0x32000000, 0x10000
LINE_BYTES = 32
X, N, Z, V, C = 0x10, 0x08, 0x04, 0x02, 0x01
REGS = [f"D{i}" for i in range(8)] + [f"A{i}" for i in range(8)]
FPREGS = [f"FP{i}" for i in range(8)]


class OutputError(Exception):
    pass


class State:
    """One printed state."""

    def __init__(self, text, name):
        self.name = name
        self.values, self.inexact, self.mem = {}, set(), {}
        ended = False
        for number, line in enumerate(text.splitlines(), 1):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            parts = line.split()
            try:
                if parts[0] == "END":
                    ended = True
                elif parts[0] == "MEM":
                    self.mem[int(parts[1], 16)] = bytes.fromhex(parts[2])
                else:
                    self.values[parts[0]] = int(parts[1], 16)
                    if parts[0] in FPREGS and parts[2:] == ["~"]:
                        self.inexact.add(parts[0])
            except (IndexError, ValueError):
                raise OutputError(f"{name}:{number}: cannot read '{line}'") from None
        missing = [r for r in REGS + ["CCR"] + FPREGS if r not in self.values]
        if missing or not ended:
            raise OutputError(f"{name}: incomplete state (missing {' '.join(missing) or 'END'})")

    def byte(self, addr):
        line = self.mem.get(addr - addr % LINE_BYTES)
        return line[addr % LINE_BYTES] if line else 0


def is_nan(bits):
    return (bits >> 52) & 0x7FF == 0x7FF and bits & ((1 << 52) - 1)


def fp_equal(a, b, loose):
    if a == b or (is_nan(a) and is_nan(b)):
        return True
    # A value the 68k held beyond double precision: the two conversions may land
    # one unit apart.
    return loose and (a >> 63) == (b >> 63) and abs((a & ~(1 << 63)) - (b & ~(1 << 63))) <= 1


def compare(ref, other, mask):
    faults = []
    for r in REGS:
        if ref.values[r] != other.values[r]:
            faults.append(f"{r}: {ref.values[r]:08X} / {other.values[r]:08X}")
    diff = (ref.values["CCR"] ^ other.values["CCR"]) & 0x1F & ~mask
    if diff:
        faults.append(f"CCR: {ref.values['CCR']:02X} / {other.values['CCR']:02X} "
                      f"(differs in {flag_names(diff)}; masked {flag_names(mask) or 'none'})")
    for r in FPREGS:
        loose = r in ref.inexact or r in other.inexact
        if not fp_equal(ref.values[r], other.values[r], loose):
            faults.append(f"{r}: {ref.values[r]:016X} / {other.values[r]:016X}")
    for r in ("FPCR", "FPSR"):
        if r in ref.values and r in other.values and ref.values[r] != other.values[r]:
            faults.append(f"{r}: {ref.values[r]:08X} / {other.values[r]:08X}")
    # Below the final A7 the JIT builds native-call frames: not part of the state.
    stack_floor = ref.values["A7"]
    for line in sorted(set(ref.mem) | set(other.mem)):
        for addr in range(line, line + LINE_BYTES):
            if STACK <= addr < STACK + STACK_SIZE and addr < stack_floor:
                continue
            if ref.byte(addr) != other.byte(addr):
                faults.append(f"MEM {addr:08X}: {ref.byte(addr):02X} / {other.byte(addr):02X}")
    return faults


def flag_names(bits):
    return "".join(n for n, b in zip("XNZVC", (X, N, Z, V, C)) if bits & b)


# ---------------------------------------------------------------- undefined flags

# Flags each mnemonic writes (the 68k's own behaviour), without size suffix.
WRITES = {}
for names, flags in (
        ("add addi addq sub subi subq neg addx subx negx abcd sbcd nbcd asl asr lsl lsr "
         "roxl roxr rtr rte", X | N | Z | V | C),
        ("move moveq clr and andi or ori eor eori not tst tas swap ext extb cmp cmpa cmpi "
         "cmpm cmp2 chk2 cas cas2 chk muls mulu divs divu divsl divul rol ror bfchg bfclr "
         "bfexts bfextu bfffo bfins bfset bftst", N | Z | V | C),
        ("btst bset bclr bchg", Z)):
    for name in names.split():
        WRITES[name] = flags

# Flags the 68k family manual leaves undefined after these instructions. A CHK that
# goes on to the next instruction found its value in range, which leaves N undefined
# as well.
UNDEFINED = {"abcd": N | V, "sbcd": N | V, "nbcd": N | V, "chk": N | Z | V | C,
             "chk2": N | V, "cmp2": N | V}
DIVIDES = ("divs", "divu", "divsl", "divul")


def base_mnemonic(mnemonic):
    if mnemonic in WRITES:
        return mnemonic
    if mnemonic[:-1] in WRITES and mnemonic[-1] in "bwl":
        return mnemonic[:-1]
    return mnemonic


def written_flags(mnemonic, operands):
    name = base_mnemonic(mnemonic)
    dest = operands.split(",")[-1].strip() if operands else ""
    if dest in ("%ccr", "%sr") and name in ("move", "andi", "ori", "eori", "and", "or", "eor"):
        return X | N | Z | V | C
    if name in ("add", "addq", "sub", "subq", "move") and re.fullmatch(r"%(a[0-7]|fp|sp)", dest):
        return 0   # address-register destinations leave the CCR alone
    if name in ("movea", "adda", "suba", "moveal", "moveaw"):
        return 0
    if operands.split(",")[0].strip() in ("%ccr", "%sr"):
        return 0   # MOVE from CCR/SR
    return WRITES.get(name, 0)


def disassemble(code, objdump):
    """{address: (mnemonic, operands)} of the case code, in code order."""
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "code.bin")
        with open(path, "wb") as f:
            f.write(code)
        out = subprocess.run([objdump, "-D", "-z", "-b", "binary", "-m", "m68k:68040",
                              f"--adjust-vma={harness_case.CODE:#x}", path],
                             check=True, capture_output=True, text=True).stdout
    instructions = {}
    for line in out.splitlines():
        m = re.match(r"^\s*([0-9a-f]+):\t[0-9a-f ]+\t(\S+)\s*(.*)$", line)
        if m:
            instructions[int(m.group(1), 16)] = (m.group(2), m.group(3))
    return instructions


TRANSFER = re.compile(r"(b(ra|sr|hi|ls|cc|cs|ne|eq|vc|vs|pl|mi|ge|lt|gt|le)[swl]?|db.*|fb.*|"
                      r"fdb.*|j(mp|sr)|rt[sdre]|trap.*|ftrap.*)")


def is_sentinel_jump(mnemonic, operands):
    return mnemonic == "jmp" and operands.strip() in ("0x33000000", "33000000")


def straight_order(instructions):
    """The code order, which is the executed order only when nothing branches."""
    for addr, (mnemonic, operands) in sorted(instructions.items()):
        if is_sentinel_jump(mnemonic, operands):
            yield addr
            return
        if TRANSFER.fullmatch(mnemonic):
            raise OutputError(f"the case code branches at {addr:08X} ({mnemonic}): "
                              "its undefined flags follow the executed path, give it "
                              "with --path")
        yield addr


def undefined_mask(code, ref, objdump, path=None):
    """Flags left undefined by the last instruction that ran and wrote each flag."""
    instructions = disassemble(code, objdump)
    order = list(path if path is not None else straight_order(instructions))
    # What each instruction writes, worked out once: a long path repeats a loop's few.
    facts = {}
    end = None
    for i, addr in enumerate(order):
        fact = facts.get(addr)
        if fact is None:
            if addr not in instructions:
                raise OutputError(f"the executed path names {addr:08X}, which starts no "
                                  "instruction of the case code")
            mnemonic, operands = instructions[addr]
            fact = facts[addr] = (is_sentinel_jump(mnemonic, operands), written_flags(mnemonic, operands),
                                  base_mnemonic(mnemonic))
        if fact[0]:
            end = i
            break
    if end is None:
        raise OutputError("the executed path ends before the sentinel jump")
    # Each flag's last writer, looked for from the end back only as far as needed.
    last_writer = {}
    for addr in reversed(order[:end]):
        _, writes, name = facts[addr]
        for bit in (X, N, Z, V, C):
            if writes & bit and bit not in last_writer:
                last_writer[bit] = name
        if len(last_writer) == 5:
            break
    mask = 0
    for bit, name in last_writer.items():
        mask |= UNDEFINED.get(name, 0) & bit
        # After a divide overflow (V set) N and Z are undefined.
        if name in DIVIDES and bit in (N, Z) and ref.values["CCR"] & V:
            mask |= bit
    return mask


# ---------------------------------------------------------------- expectations

def expected_state(case, out):
    """A copy of `out` with the case's expected items put in, for compare()."""
    text = []
    for r in REGS + ["CCR"] + FPREGS + ["FPCR", "FPSR"]:
        if r in case.expect:
            value = case.expect[r]
        elif r in out.values:
            value = out.values[r]
        else:
            continue
        width = 16 if r in FPREGS else 2 if r == "CCR" else 8
        text.append(f"{r} {value:0{width}X}")
    mem = {a: bytearray(b) for a, b in out.mem.items()}
    for key, (addr, raw) in ((k, v) for k, v in case.expect.items() if k.startswith("MEM:")):
        for i, byte in enumerate(raw):
            line = (addr + i) - (addr + i) % LINE_BYTES
            mem.setdefault(line, bytearray(LINE_BYTES))[(addr + i) % LINE_BYTES] = byte
    for addr, raw in sorted(mem.items()):
        text.append(f"MEM {addr:08X} {raw.hex().upper()}")
    text.append("END")
    return State("\n".join(text), "expected")


def read(path):
    with open(path) as f:
        return State(f.read(), path)


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("first")
    parser.add_argument("second")
    parser.add_argument("--expect", action="store_true",
                        help="FIRST is a case source, SECOND an output to check against it")
    parser.add_argument("--case", help="case file whose code decides the undefined flags")
    parser.add_argument("--path", help="the executed path of the case on the reference "
                        "(executed_path.py), needed when the case code branches")
    parser.add_argument("--mask", default="", help="further CCR flags to ignore, e.g. NV")
    parser.add_argument("--objdump", default="m68k-linux-gnu-objdump")
    args = parser.parse_args()
    try:
        mask = 0
        for flag in args.mask.upper():
            mask |= harness_case.FLAG_BITS[flag]
        if args.expect:
            case = harness_case.Case(args.first)
            other = read(args.second)
            ref = expected_state(case, other)
            mask |= case.mask
        else:
            ref, other = read(args.first), read(args.second)
        if args.case:
            code, _ = harness_case.read_case_file(args.case)
            path = executed_path.read(args.path) if args.path else None
            mask |= undefined_mask(code, ref, args.objdump, path)
        faults = compare(ref, other, mask)
    except (OutputError, harness_case.CaseError, OSError, KeyError, ValueError,
            subprocess.CalledProcessError) as err:
        print(f"harness_compare: {err}", file=sys.stderr)
        return 2
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} differences ({args.first} / {args.second})")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
