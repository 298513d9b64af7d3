#!/usr/bin/env python3
"""Harness cases: the annotated 68k source and the case file both runners load.

  harness_case.py build CASE.s -o CASE.m68k [--tools PREFIX]

assembles CASE.s (m68k-linux-gnu-as -m68040, linked at the code area, then
objcopy -O binary) and writes the case file of harness_format.h: header with the
initial state, the code bytes, the data image.

Annotations are comment lines of the source:
  | state: D0=00000005 A0=31000000 CCR=1F FP0=1.5 FPCR=00000010
  | data: 0010 DEADBEEF
  | expect: D0=00000006 CCR=00 MEM:31000010=DEADBEEF
  | mask: NV
"""
import argparse
import os
import re
import struct
import subprocess
import sys
import tempfile

CODE, DATA, DATA_SIZE = 0x30000000, 0x31000000, 0x10000
STACK_START = 0x32008000
SENTINEL_JUMP = bytes.fromhex("4EF933000000")
MAGIC, VERSION = 0x4D36384B, 1
FLAG_BITS = {"X": 0x10, "N": 0x08, "Z": 0x04, "V": 0x02, "C": 0x01}
REGISTERS = [f"D{i}" for i in range(8)] + [f"A{i}" for i in range(8)]


class CaseError(Exception):
    pass


def fp_bits(text):
    """A double's bit pattern from 0x<16 hex digits> or a decimal number."""
    if text.lower().startswith("0x"):
        return int(text, 16)
    return struct.unpack(">Q", struct.pack(">d", float(text)))[0]


def parse_assignments(text, where):
    items = {}
    for token in text.split():
        if "=" not in token:
            raise CaseError(f"{where}: '{token}' is not NAME=VALUE")
        name, value = token.split("=", 1)
        name = name.upper()
        try:
            if name.startswith("MEM:"):
                items[name] = (int(name[4:], 16), bytes.fromhex(value))
            elif re.fullmatch(r"FP[0-7]", name):
                items[name] = fp_bits(value)
            elif name in REGISTERS or name in ("CCR", "FPCR", "FPSR"):
                items[name] = int(value, 16)
            else:
                raise CaseError(f"{where}: unknown name {name}")
        except ValueError as err:
            raise CaseError(f"{where}: bad value in '{token}': {err}") from None
    return items


class Case:
    """The annotations of one case source."""

    def __init__(self, path):
        self.path = path
        self.state, self.expect, self.mask = {}, {}, 0
        self.data = bytearray()
        with open(path) as f:
            for number, line in enumerate(f, 1):
                m = re.match(r"\s*\|\s*(state|data|expect|mask):(.*)$", line)
                if not m:
                    continue
                where = f"{path}:{number}"
                key, rest = m.group(1), m.group(2).strip()
                if key == "state":
                    self.state.update(parse_assignments(rest, where))
                elif key == "expect":
                    self.expect.update(parse_assignments(rest, where))
                elif key == "mask":
                    for flag in rest.upper().replace(",", ""):
                        if flag not in FLAG_BITS:
                            raise CaseError(f"{where}: unknown flag {flag}")
                        self.mask |= FLAG_BITS[flag]
                else:
                    self.put_data(rest, where)

    def put_data(self, rest, where):
        parts = rest.split(None, 1)
        if len(parts) != 2:
            raise CaseError(f"{where}: data needs an offset and bytes")
        try:
            offset, raw = int(parts[0], 16), bytes.fromhex(parts[1].replace(" ", ""))
        except ValueError as err:
            raise CaseError(f"{where}: {err}") from None
        if offset + len(raw) > DATA_SIZE:
            raise CaseError(f"{where}: data beyond the 64 KB data area")
        if len(self.data) < offset + len(raw):
            self.data.extend(bytes(offset + len(raw) - len(self.data)))
        self.data[offset:offset + len(raw)] = raw

    def state_record(self):
        regs = [self.state.get(r, 0) for r in REGISTERS]
        if "A7" not in self.state:
            regs[15] = STACK_START
        fps = []
        for i in range(8):
            bits = self.state.get(f"FP{i}", 0)
            fps += [bits >> 32, bits & 0xFFFFFFFF]
        return struct.pack(">16I2I16I", *regs, self.state.get("CCR", 0) & 0x1F,
                           self.state.get("FPCR", 0), *fps)


def assemble(source, prefix):
    with tempfile.TemporaryDirectory() as tmp:
        obj, linked, raw = (os.path.join(tmp, n) for n in ("case.o", "case.elf", "case.bin"))
        run([prefix + "as", "-m68040", source, "-o", obj])
        run([prefix + "ld", f"-Ttext=0x{CODE:08X}", "-e", f"0x{CODE:08X}", obj, "-o", linked])
        run([prefix + "objcopy", "-O", "binary", "-j", ".text", linked, raw])
        with open(raw, "rb") as f:
            return f.read()


def run(cmd):
    result = subprocess.run(cmd, capture_output=True, text=True)
    if result.returncode != 0:
        raise CaseError(f"{' '.join(cmd)} failed:\n{result.stderr}")


def build(source, output, prefix):
    case = Case(source)
    code = assemble(source, prefix)
    if not code.endswith(SENTINEL_JUMP):
        raise CaseError(f"{source}: the code must end with jmp 0x33000000")
    header = struct.pack(">4I", MAGIC, VERSION, len(code), len(case.data))
    with open(output, "wb") as f:
        f.write(header + case.state_record() + code + bytes(case.data))


def read_case_file(path):
    """(code bytes, data bytes) of a case file."""
    with open(path, "rb") as f:
        blob = f.read()
    magic, version, code_size, data_size = struct.unpack_from(">4I", blob)
    if magic != MAGIC or version != VERSION or len(blob) != 152 + code_size + data_size:
        raise CaseError(f"{path}: not a harness case file")
    return blob[152:152 + code_size], blob[152 + code_size:]


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("command", choices=["build"])
    parser.add_argument("source")
    parser.add_argument("-o", "--output", required=True)
    parser.add_argument("--tools", default="m68k-linux-gnu-",
                        help="prefix of the m68k binutils (default m68k-linux-gnu-)")
    args = parser.parse_args()
    try:
        build(args.source, args.output, args.tools)
    except (CaseError, OSError) as err:
        print(f"harness_case: {err}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
