#!/usr/bin/env python3
"""Builds the translator's constant opcode tables from the 68k instruction encoding.

Table A has one 8-byte row per 68k opcode word, table B one 6-byte row per
floating-point command word (both big-endian). The emitter indices come from
emitters.txt and the floating-point operation numbers from fpu_operations.txt, so
the numbering lives in those two readable lists and the encoding rules live here.

Usage: gen_opcode_tables.py SRCDIR OUTDIR
Writes OUTDIR/opcode_table_a.bin, opcode_table_b.bin and opcode_tables_summary.txt.
"""
import os
import re
import struct
import sys

# ---------------------------------------------------------------- vocabulary

X, N, Z, V, C = 0x10, 0x08, 0x04, 0x02, 0x01
XNZVC = X | N | Z | V | C
NZVC = N | Z | V | C
BLOCK_END = 0x20
PRIVILEGED = 0x40

# Operand kinds.
K_DN, K_AN, K_IND = 1, 2, 3
K_PREDEC = {"L": 4, "W": 5, "B": 6}
K_POSTINC = {"L": 7, "W": 8, "B": 9}
K_PREDEC_SAME = {"L": 10, "W": 11}
K_POSTINC_SAME = {"L": 13, "W": 14}
K_IMM = {"L": 16, "W": 17, "B": 18}
K_QUICK, K_D16, K_D16PC, K_ABSW, K_ABSL, K_INDEX, K_INDEXPC = 19, 20, 21, 22, 23, 24, 25
K_TRAPF = 41
K_FPRED = 42

# 68k condition codes 0-15 and their operand kinds (alphabetical from CC = 26).
COND_NAMES = ["T", "F", "HI", "LS", "CC", "CS", "NE", "EQ",
              "VC", "VS", "PL", "MI", "GE", "LT", "GT", "LE"]
COND_KIND = {name: 26 + i for i, name in enumerate(
    ["CC", "CS", "EQ", "GE", "GT", "HI", "LE", "LS", "LT", "MI", "NE", "PL", "VC", "VS"])}
COND_READS = {"HI": Z | C, "LS": Z | C, "CC": C, "CS": C, "NE": Z, "EQ": Z,
              "VC": V, "VS": V, "PL": N, "MI": N, "GE": N | V, "LT": N | V,
              "GT": N | Z | V, "LE": N | Z | V}

SIZES = {0: "B", 1: "W", 2: "L"}  # the usual size field, bits 7-6


def load_emitters(path):
    names = {}
    with open(path) as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            index, name = line.split(None, 1)
            names[name.strip()] = int(index)
    if sorted(names.values()) != list(range(1, 416)):
        sys.exit("emitters.txt must name every emitter 1-415 exactly once")
    return names


def load_fpu_operations(path):
    ops = {}
    with open(path) as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            number, opmodes, name = line.split(None, 2)
            if opmodes == "-" or int(number) < 28:
                continue
            lo, _, hi = opmodes.partition("-")
            for opmode in range(int(lo, 16), int(hi or lo, 16) + 1):
                ops[opmode] = int(number)
    return ops


# ---------------------------------------------------------------- effective addresses

class EA:
    """One effective address of an opcode: mode/register from a 6-bit field."""

    def __init__(self, mode, reg):
        self.mode, self.reg = mode, reg
        if mode < 7:
            self.name = ["Dn", "An", "(An)", "(An)+", "-(An)", "d16(An)", "d8(An,Xn)"][mode]
        else:
            self.name = ["abs.W", "abs.L", "d16(PC)", "d8(PC,Xn)", "#imm", None, None, None][reg]

    @property
    def valid(self):
        return self.name is not None

    def is_(self, *names):
        return self.name in names

    # Addressing categories of the 68k.
    @property
    def data(self):
        return self.valid and self.name != "An"

    @property
    def memory(self):
        return self.valid and self.name not in ("Dn", "An")

    @property
    def control(self):
        return self.valid and self.name not in ("Dn", "An", "(An)+", "-(An)", "#imm")

    @property
    def alterable(self):
        return self.valid and self.name not in ("d16(PC)", "d8(PC,Xn)", "#imm")

    @property
    def data_alterable(self):
        return self.data and self.alterable

    @property
    def memory_alterable(self):
        return self.memory and self.alterable

    @property
    def control_alterable(self):
        return self.control and self.alterable

    @property
    def cls(self):
        """Operand class used to pick an emitter: reg, imm or mem."""
        if self.name in ("Dn", "An"):
            return "reg"
        return "imm" if self.name == "#imm" else "mem"

    def kind(self, size):
        """Operand kind of this EA for an operation of the given size (L/W/B)."""
        return {"Dn": K_DN, "An": K_AN, "(An)": K_IND, "(An)+": K_POSTINC.get(size, 7),
                "-(An)": K_PREDEC.get(size, 4), "d16(An)": K_D16, "d8(An,Xn)": K_INDEX,
                "abs.W": K_ABSW, "abs.L": K_ABSL, "d16(PC)": K_D16PC,
                "d8(PC,Xn)": K_INDEXPC, "#imm": K_IMM.get(size, 17)}[self.name]

    @property
    def field(self):
        return self.reg if self.mode < 7 else 0


def ea_of(op):
    return EA((op >> 3) & 7, op & 7)


class Row:
    __slots__ = ("emitter", "kind1", "kind2", "field1", "field2", "written", "read",
                 "end", "priv", "ext")

    def __init__(self, emitter, kind1=0, field1=0, kind2=0, field2=0, written=0, read=0,
                 end=False, priv=False, ext=0):
        self.emitter, self.kind1, self.field1, self.kind2, self.field2 = \
            emitter, kind1, field1, kind2, field2
        self.written, self.read, self.end, self.priv, self.ext = written, read, end, priv, ext

    def flag_word(self):
        return (self.written | (BLOCK_END if self.end else 0) | (PRIVILEGED if self.priv else 0)
                | (self.read << 8) | (self.ext << 13))

    def pack(self):
        return struct.pack(">HBBBBH", self.emitter, self.kind1, self.kind2,
                           self.field1, self.field2, self.flag_word())


# ---------------------------------------------------------------- table A rules

class TableA:
    def __init__(self, emitters):
        self.E = emitters

    def e(self, name):
        return self.E[name]

    def ea_operand(self, ea, size):
        return ea.kind(size), ea.field

    # Each decoder returns a Row or None (all-zero row).
    def row(self, op):
        return [self.line0, self.move, self.move, self.move, self.line4, self.line5,
                self.line6, self.moveq, self.line8, self.addsub, None, self.lineB,
                self.lineC, self.addsub, self.lineE, self.lineF][op >> 12](op) \
            if op >> 12 != 10 else None

    # ---- line 0: immediates, bit operations, MOVEP, CAS, CMP2/CHK2
    def line0(self, op):
        ea = ea_of(op)
        hi = (op >> 8) & 0xF
        sz = (op >> 6) & 3
        if op & 0x0100:
            if ea.name == "An":
                return self.movep(op)
            return self.bit_op(op, (op >> 6) & 3, dynamic=True)
        if hi == 8:
            return self.bit_op(op, sz, dynamic=False)
        if sz == 3:
            return self.cas_cmp2(op)
        size = SIZES[sz]
        name = {0: "ORI", 2: "ANDI", 4: "SUBI", 6: "ADDI", 0xA: "EORI", 0xC: "CMPI"}.get(hi)
        if name is None:
            return None  # MOVES and the unused rows
        if name in ("ORI", "ANDI", "EORI") and ea.is_("#imm") and size in ("B", "W"):
            target = "CCR" if size == "B" else "SR"
            return Row(self.e(f"{name} to {target}"), K_IMM[size], 0, written=XNZVC,
                       read=XNZVC, priv=target == "SR")
        k1 = K_IMM[size]
        if name == "CMPI":
            # 68020 and later compare PC-relative operands too, except that d16(PC)
            # is left to the caller; CMPI.W/.L An is accepted as CMP with An.
            if ea.is_("d16(PC)", "#imm") or (ea.is_("An") and size == "B"):
                return None
            if not ea.valid:
                return None
            if ea.is_("Dn", "An"):
                em = "CMPI.L #imm,Rn" if size == "L" else f"CMPI.{size} #imm,Dn"
            else:
                em = f"CMPI.{size} #imm,mem"
            k2, f2 = self.ea_operand(ea, size)
            return Row(self.e(em), k1, 0, k2, f2, written=NZVC)
        if not ea.data_alterable:
            return None
        k2, f2 = self.ea_operand(ea, size)
        if name in ("ORI", "ANDI"):
            em = f"{name}.{size} #,Dn" if ea.is_("Dn") else f"{name}.{size} #,mem"
            return Row(self.e(em), k1, 0, k2, f2, written=NZVC)
        if name == "EORI":
            em = f"EORI.{size} #,Dn" if ea.is_("Dn") else f"EORI.{size} #,mem"
            return Row(self.e(em), k1, 0, k2, f2, written=NZVC)
        base = name  # SUBI / ADDI
        em = f"{base}.{size} #imm,Dn" if ea.is_("Dn") else f"{base}.{size} mem"
        return Row(self.e(em), k1, 0, k2, f2, written=XNZVC)

    def bit_op(self, op, kind, dynamic):
        ea = ea_of(op)
        name = ["BTST", "BCHG", "BCLR", "BSET"][kind]
        if name == "BTST":
            ok = ea.data and (dynamic or not ea.is_("#imm"))
        else:
            ok = ea.data_alterable
        if not ok:
            return None
        size = "L" if ea.is_("Dn") else "B"
        if dynamic:
            k1, f1 = K_DN, (op >> 9) & 7
            if ea.is_("#imm"):
                return Row(self.e("BTST Dn,#imm"), k1, f1, K_IMM["B"], 0, written=Z)
            form = "Dn,Dn" if ea.is_("Dn") else "Dn,mem"
        else:
            if op & 0x0E00 != 0x0800:
                return None
            k1, f1 = K_IMM["W"], 0
            form = "#,Dn" if ea.is_("Dn") else "#,mem"
        k2, f2 = self.ea_operand(ea, size)
        return Row(self.e(f"{name} {form}"), k1, f1, k2, f2, written=Z)

    def movep(self, op):
        dn, an = (op >> 9) & 7, op & 7
        opmode = (op >> 6) & 7
        size = "L" if opmode & 1 else "W"
        if opmode & 2:   # register to memory
            return Row(self.e(f"MOVEP.{size} Dn,d16(An)"), K_DN, dn, K_D16, an)
        return Row(self.e(f"MOVEP.{size} d16(An),Dn"), K_D16, an, K_DN, dn)

    def cas_cmp2(self, op):
        ea = ea_of(op)
        hi = (op >> 9) & 7
        if op in (0x0CFC, 0x0EFC):
            return Row(self.e("CAS2." + ("W" if op == 0x0CFC else "L")), written=NZVC, ext=2)
        if hi in (0, 1, 2) and not (op & 0x0100):
            size = ["B", "W", "L"][hi]
            if not ea.control:
                return None
            k1, f1 = self.ea_operand(ea, size)
            return Row(self.e(f"CMP2.{size}"), k1, f1, written=NZVC, end=True, ext=1)
        if hi in (5, 6, 7) and not (op & 0x0100):
            size = {5: "B", 6: "W", 7: "L"}[hi]
            # CAS accepts the PC-relative modes as well, like the other read operands.
            if not (ea.memory_alterable or ea.is_("d16(PC)", "d8(PC,Xn)")):
                return None
            k1, f1 = self.ea_operand(ea, size)
            return Row(self.e(f"CAS.{size}"), k1, f1, written=NZVC, ext=1)
        return None

    # ---- lines 1-3: MOVE and MOVEA
    def move(self, op):
        size = {1: "B", 2: "L", 3: "W"}[op >> 12]
        src = ea_of(op)
        dst = EA((op >> 6) & 7, (op >> 9) & 7)
        if not src.valid or not dst.valid:
            return None
        if size == "B" and (src.is_("An") or dst.is_("An")):
            return None
        k1, f1 = self.ea_operand(src, size)
        if dst.is_("An"):
            em = f"MOVEA.{size} {src.cls if src.cls != 'imm' else '#imm'},An"
            return Row(self.e(em), k1, f1, K_AN, dst.reg)
        if not dst.data_alterable:
            return None
        k2, f2 = self.ea_operand(dst, size)
        if src.is_("An") and src.reg == dst.reg and size in ("L", "W"):
            # MOVE An,-(An) / MOVE An,(An)+ store An's value from before the step.
            if dst.is_("-(An)"):
                k2 = K_PREDEC_SAME[size]
            elif dst.is_("(An)+"):
                k2 = K_POSTINC_SAME[size]
        s = {"reg": "reg", "mem": "mem", "imm": "#imm"}[src.cls]
        d = "Dn" if dst.is_("Dn") else "mem"
        return Row(self.e(f"MOVE.{size} {s},{d}"), k1, f1, k2, f2, written=NZVC)

    # ---- line 4: miscellaneous
    def line4(self, op):
        ea = ea_of(op)
        if op & 0x0100:
            if op & 0xFFF8 == 0x49C0:
                return Row(self.e("EXTB.L"), K_DN, op & 7, written=NZVC)
            if (op >> 6) & 7 == 7:
                if not ea.control:
                    return None
                if ea.is_("abs.L"):
                    return Row(self.e("LEA abs.L"), K_IMM["L"], 0, K_AN, (op >> 9) & 7)
                if ea.is_("abs.W"):
                    return Row(self.e("LEA abs.W"), K_IMM["W"], 0, K_AN, (op >> 9) & 7)
                k1, f1 = self.ea_operand(ea, "L")
                return Row(self.e("LEA other"), k1, f1, K_AN, (op >> 9) & 7)
            if (op >> 6) & 7 in (4, 6):
                size = "L" if (op >> 6) & 7 == 4 else "W"
                if not ea.data or ea.is_("d16(PC)"):
                    return None
                k1, f1 = self.ea_operand(ea, size)
                form = {"reg": "Dn", "imm": "#imm", "mem": "mem"}[ea.cls]
                return Row(self.e(f"CHK.{size} {form}"), k1, f1, K_DN, (op >> 9) & 7,
                           written=NZVC, end=True)
            return None
        group = (op >> 8) & 0xF
        sz = (op >> 6) & 3
        if group in (0, 2, 4, 6) and sz < 3:
            if not ea.data_alterable:
                return None
            size = SIZES[sz]
            name = {0: "NEGX", 2: "CLR", 4: "NEG", 6: "NOT"}[group]
            k2, f2 = self.ea_operand(ea, size)
            form = "Dn" if ea.is_("Dn") else "mem"
            written = NZVC if name in ("CLR", "NOT") else XNZVC
            read = X | Z if name == "NEGX" else 0
            return Row(self.e(f"{name}.{size} {form}"), 0, 0, k2, f2, written=written, read=read)
        if group in (0, 2) and sz == 3:   # MOVE from SR / from CCR
            if not ea.data_alterable:
                return None
            reg = "SR" if group == 0 else "CCR"
            k2, f2 = self.ea_operand(ea, "W")
            form = "Dn" if ea.is_("Dn") else "mem"
            return Row(self.e(f"MOVE {reg},{form}"), 0, 0, k2, f2, read=XNZVC, priv=reg == "SR")
        if group in (4, 6) and sz == 3:   # MOVE to CCR / to SR
            if not ea.data:
                return None
            reg = "CCR" if group == 4 else "SR"
            k1, f1 = self.ea_operand(ea, "W")
            form = {"reg": "Dn", "imm": "#imm", "mem": "mem"}[ea.cls]
            return Row(self.e(f"MOVE {form},{reg}"), k1, f1, written=XNZVC, priv=reg == "SR")
        if group == 8:
            return self.line4_8(op, ea)
        if group == 0xA:
            return self.line4_a(op, ea)
        if group == 0xC:
            return self.line4_c(op, ea)
        if group == 0xE:
            return self.line4_e(op, ea)
        return None

    def line4_8(self, op, ea):
        sz = (op >> 6) & 3
        if sz == 0:
            if ea.is_("An"):
                return Row(self.e("LINK.L"), K_IMM["L"], 0, K_AN, ea.reg)
            if not ea.data_alterable:
                return None
            k2, f2 = self.ea_operand(ea, "B")
            return Row(self.e("NBCD Dn" if ea.is_("Dn") else "NBCD mem"), 0, 0, k2, f2,
                       written=XNZVC, read=X | Z)
        if sz == 1:
            if ea.is_("Dn"):
                return Row(self.e("SWAP"), K_DN, ea.reg, written=NZVC)
            if ea.is_("An"):
                return Row(self.e("BKPT"), K_QUICK, ea.reg, end=True)
            if not ea.control:
                return None
            if ea.is_("abs.L"):
                return Row(self.e("PEA abs.L"), K_IMM["L"], 0)
            if ea.is_("abs.W"):
                return Row(self.e("PEA abs.W"), K_IMM["W"], 0)
            k1, f1 = self.ea_operand(ea, "L")
            return Row(self.e("PEA other"), k1, f1)
        size = "W" if sz == 2 else "L"
        if ea.is_("Dn"):
            return Row(self.e(f"EXT.{size}"), K_DN, ea.reg, written=NZVC)
        if ea.is_("-(An)"):
            return Row(self.e(f"MOVEM.{size} regs,-(An)"), 0, 0, K_AN, ea.reg, ext=1)
        if not ea.control_alterable:
            return None
        k2, f2 = self.ea_operand(ea, size)
        return Row(self.e(f"MOVEM.{size} regs,mem"), 0, 0, k2, f2, ext=1)

    def line4_a(self, op, ea):
        sz = (op >> 6) & 3
        if op == 0x4AFC:
            return Row(self.e("ILLEGAL"), end=True)
        if sz == 3:
            if not ea.data_alterable:
                return None
            k2, f2 = self.ea_operand(ea, "B")
            return Row(self.e("TAS Dn" if ea.is_("Dn") else "TAS mem"), 0, 0, k2, f2,
                       written=NZVC)
        size = SIZES[sz]
        # TST reads any operand of the 68020 and later except an immediate.
        if not ea.valid or ea.is_("#imm") or (ea.is_("An") and size == "B"):
            return None
        k1, f1 = self.ea_operand(ea, size)
        form = "reg" if ea.cls == "reg" else "mem"
        return Row(self.e(f"TST.{size} {form}"), k1, f1, written=NZVC)

    def line4_c(self, op, ea):
        sz = (op >> 6) & 3
        if sz in (0, 1):
            if not ea.data:
                return None
            name = "MULx.L" if sz == 0 else "DIVx.L"
            if ea.is_("#imm"):
                # The emitter reads the long immediate after the command word itself.
                return Row(self.e(f"{name} #imm"), written=NZVC, ext=3)
            k1, f1 = self.ea_operand(ea, "L")
            return Row(self.e(f"{name} {'Dn' if ea.is_('Dn') else 'mem'}"), k1, f1,
                       written=NZVC, ext=1)
        size = "W" if sz == 2 else "L"
        if ea.is_("(An)+"):
            return Row(self.e(f"MOVEM.{size} (An)+,regs"), K_AN, ea.reg, ext=1)
        if not ea.control:
            return None
        k1, f1 = self.ea_operand(ea, size)
        return Row(self.e(f"MOVEM.{size} mem,regs"), k1, f1, ext=1)

    def line4_e(self, op, ea):
        sz = (op >> 6) & 3
        if sz == 1:
            low = op & 0x3F
            if low < 0x10:
                return Row(self.e("TRAP"), K_QUICK, low & 0xF, end=True)
            if low < 0x18:
                return Row(self.e("LINK.W"), K_IMM["W"], 0, K_AN, op & 7)
            if low < 0x20:
                return Row(self.e("UNLK"), K_AN, op & 7)
            if low < 0x28:
                return Row(self.e("MOVE An,USP"), K_AN, op & 7, priv=True)
            if low < 0x30:
                return Row(self.e("MOVE USP,An"), 0, 0, K_AN, op & 7, priv=True)
            fixed = {
                0x4E70: Row(self.e("RESET"), end=True),
                0x4E71: Row(self.e("NOP")),
                0x4E72: Row(self.e("STOP"), written=XNZVC, end=True, ext=1),
                0x4E73: Row(self.e("RTE"), written=XNZVC, end=True, priv=True),
                0x4E74: Row(self.e("RTD"), K_IMM["W"], 0, read=XNZVC, end=True),
                0x4E75: Row(self.e("RTS"), read=XNZVC, end=True),
                0x4E76: Row(self.e("TRAPcc"), COND_KIND["VS"], 0, read=V, end=True),
                0x4E77: Row(self.e("RTR"), written=XNZVC, end=True),
                0x4E7A: Row(self.e("MOVEC Rc,Rn"), priv=True, ext=1),
                0x4E7B: Row(self.e("MOVEC Rn,Rc"), priv=True, ext=1),
            }
            return fixed.get(op)
        if sz in (2, 3):
            if not ea.control or ea.is_("abs.W"):
                return None
            name = "JSR" if sz == 2 else "JMP"
            written = XNZVC if name == "JSR" else 0
            end = name == "JMP"
            if ea.is_("abs.L"):
                return Row(self.e(f"{name} abs.L"), K_IMM["L"], 0, written=written,
                           read=XNZVC, end=end)
            k1, f1 = self.ea_operand(ea, "L")
            return Row(self.e(f"{name} other"), k1, f1, written=written, read=XNZVC, end=end)
        return None

    # ---- line 5: ADDQ, SUBQ, Scc, DBcc, TRAPcc
    def line5(self, op):
        ea = ea_of(op)
        sz = (op >> 6) & 3
        cond = COND_NAMES[(op >> 8) & 0xF]
        if sz < 3:
            name = "SUBQ" if op & 0x0100 else "ADDQ"
            size = SIZES[sz]
            if not ea.alterable or (ea.is_("An") and size == "B"):
                return None
            k2, f2 = self.ea_operand(ea, size)
            q = (op >> 9) & 7
            if ea.is_("An"):
                return Row(self.e(f"{name} An"), K_QUICK, q, k2, f2)
            form = "Dn" if ea.is_("Dn") else "mem"
            return Row(self.e(f"{name}.{size} {form}"), K_QUICK, q, k2, f2, written=XNZVC)
        if ea.is_("An"):   # DBcc
            if cond == "T":
                return None
            if cond == "F":
                return Row(self.e("DBF"), 0, 0, K_DN, ea.reg, read=XNZVC, ext=1)
            return Row(self.e("DBcc"), COND_KIND[cond], 0, K_DN, ea.reg, read=XNZVC, ext=1)
        if op & 0x3F in (0x3A, 0x3B, 0x3C):   # TRAPcc
            if cond == "T":
                return None
            ext = {0x3A: 1, 0x3B: 2, 0x3C: 0}[op & 0x3F]
            if cond == "F":
                return Row(self.e("TRAPcc"), K_TRAPF, 0, end=True, ext=ext)
            return Row(self.e("TRAPcc"), COND_KIND[cond], 0, read=COND_READS[cond],
                       end=True, ext=ext)
        if not ea.data_alterable:
            return None
        k2, f2 = self.ea_operand(ea, "B")
        form = "Dn" if ea.is_("Dn") else "mem"
        if cond in ("T", "F"):
            return Row(self.e(f"S{cond} {form}"), 0, 0, k2, f2, read=0 if form == "Dn" else C)
        return Row(self.e(f"Scc {form}"), COND_KIND[cond], 0, k2, f2, read=COND_READS[cond])

    # ---- line 6: Bcc, BRA, BSR
    def line6(self, op):
        cond = COND_NAMES[(op >> 8) & 0xF]
        disp = op & 0xFF
        size, ext = ("W", 1) if disp == 0 else ("L", 2) if disp == 0xFF else ("B", 0)
        k2, f2 = (K_QUICK, disp) if size == "B" else (0, 0)
        if cond == "T":
            return Row(self.e(f"BRA.{size}"), 0, 0, k2, f2, read=XNZVC, end=True, ext=ext)
        if cond == "F":
            return Row(self.e(f"BSR.{size}"), 0, 0, k2, f2, written=XNZVC, read=XNZVC, ext=ext)
        return Row(self.e(f"Bcc.{size}"), COND_KIND[cond], 0, k2, f2, read=XNZVC, ext=ext)

    def moveq(self, op):
        if op & 0x0100:
            return None
        return Row(self.e("MOVEQ"), K_QUICK, op & 0xFF, K_DN, (op >> 9) & 7, written=NZVC)

    # ---- lines 8 and C: OR/AND, DIV/MUL.W, SBCD/ABCD, PACK/UNPK, EXG
    def logic_ea_dn(self, name, op, ea, size):
        # OR and AND also take an An source (all sizes), through the Dn emitters.
        if not ea.valid:
            return None
        k1, f1 = self.ea_operand(ea, size)
        if ea.cls == "imm":
            em = f"{name}I.{size} #,Dn"
        else:
            em = f"{name}.{size} {ea.cls},Dn"
        return Row(self.e(em), k1, f1, K_DN, (op >> 9) & 7, written=NZVC)

    def muldiv_w(self, name, op, ea):
        if not ea.data:
            return None
        k1, f1 = self.ea_operand(ea, "W")
        form = {"reg": "Dn", "imm": "#imm", "mem": "mem"}[ea.cls]
        return Row(self.e(f"{name} {form}"), k1, f1, K_DN, (op >> 9) & 7, written=NZVC)

    def bcd(self, name, op):
        rx, ry = (op >> 9) & 7, op & 7
        if op & 8:
            return Row(self.e(f"{name} -(An)"), K_PREDEC["B"], ry, K_PREDEC["B"], rx,
                       written=XNZVC, read=X | Z)
        return Row(self.e(f"{name} Dn"), K_DN, ry, K_DN, rx, written=XNZVC, read=X | Z)

    def pack_unpk(self, name, op):
        rx, ry = (op >> 9) & 7, op & 7
        if op & 8:
            k1, k2 = (K_PREDEC["W"], K_PREDEC["B"]) if name == "PACK" else \
                (K_PREDEC["B"], K_PREDEC["W"])
            return Row(self.e(f"{name} -(An)"), k1, ry, k2, rx, ext=1)
        return Row(self.e(f"{name} Dn"), K_DN, ry, K_DN, rx, ext=1)

    def line8(self, op):
        ea = ea_of(op)
        opmode = (op >> 6) & 7
        if opmode == 3:
            return self.muldiv_w("DIVU.W", op, ea)
        if opmode == 7:
            return self.muldiv_w("DIVS.W", op, ea)
        if opmode < 3:
            return self.logic_ea_dn("OR", op, ea, SIZES[opmode])
        if ea.mode in (0, 1):
            if opmode == 4:
                return self.bcd("SBCD", op)
            if opmode == 5:
                return self.pack_unpk("PACK", op)
            if opmode == 6:
                return self.pack_unpk("UNPK", op)
            return None
        if not ea.memory_alterable:
            return None
        size = SIZES[opmode - 4]
        k2, f2 = self.ea_operand(ea, size)
        return Row(self.e(f"OR.{size} Dn,mem"), K_DN, (op >> 9) & 7, k2, f2, written=NZVC)

    def lineC(self, op):
        ea = ea_of(op)
        opmode = (op >> 6) & 7
        rx = (op >> 9) & 7
        if opmode == 3:
            return self.muldiv_w("MULU.W", op, ea)
        if opmode == 7:
            return self.muldiv_w("MULS.W", op, ea)
        if opmode < 3:
            return self.logic_ea_dn("AND", op, ea, SIZES[opmode])
        if ea.mode in (0, 1):
            if opmode == 4:
                return self.bcd("ABCD", op)
            exg = {(5, 0): (K_DN, K_DN), (5, 1): (K_AN, K_AN), (6, 1): (K_DN, K_AN)}
            kinds = exg.get((opmode, ea.mode))
            if kinds is None:
                return None
            return Row(self.e("EXG"), kinds[0], rx, kinds[1], ea.reg)
        if not ea.memory_alterable:
            return None
        size = SIZES[opmode - 4]
        k2, f2 = self.ea_operand(ea, size)
        return Row(self.e(f"AND.{size} Dn,mem"), K_DN, rx, k2, f2, written=NZVC)

    # ---- lines 9 and D: SUB and ADD
    def addsub(self, op):
        name = "SUB" if op >> 12 == 9 else "ADD"
        ea = ea_of(op)
        opmode = (op >> 6) & 7
        reg = (op >> 9) & 7
        if opmode in (3, 7):
            size = "W" if opmode == 3 else "L"
            if not ea.valid:
                return None
            k1, f1 = self.ea_operand(ea, size)
            return Row(self.e(f"{name}A.{size} {ea.cls if ea.cls != 'imm' else '#imm'}"),
                       k1, f1, K_AN, reg)
        if opmode < 3:
            size = SIZES[opmode]
            if not ea.valid or (ea.is_("An") and size == "B"):
                return None
            k1, f1 = self.ea_operand(ea, size)
            em = f"{name}I.{size} #imm,Dn" if ea.cls == "imm" else f"{name}.{size} {ea.cls},Dn"
            return Row(self.e(em), k1, f1, K_DN, reg, written=XNZVC)
        size = SIZES[opmode - 4]
        if ea.mode in (0, 1):   # ADDX / SUBX
            if ea.mode == 1:
                return Row(self.e(f"{name}X.{size} -(An)"), K_PREDEC[size], ea.reg,
                           K_PREDEC[size], reg, written=XNZVC, read=X | Z)
            return Row(self.e(f"{name}X.{size} Dn"), K_DN, ea.reg, K_DN, reg,
                       written=XNZVC, read=X | Z)
        if not ea.memory_alterable:
            return None
        k2, f2 = self.ea_operand(ea, size)
        return Row(self.e(f"{name}.{size} Dn,mem"), K_DN, reg, k2, f2, written=XNZVC)

    # ---- line B: CMP, CMPA, CMPM, EOR
    def lineB(self, op):
        ea = ea_of(op)
        opmode = (op >> 6) & 7
        reg = (op >> 9) & 7
        if opmode in (3, 7):   # CMPA
            if not ea.valid:
                return None
            size = "W" if opmode == 3 else "L"
            k1, f1 = self.ea_operand(ea, size)
            if size == "W":
                em = {"reg": "CMPA.W reg", "mem": "CMPA.W mem", "imm": "CMPA.W #imm"}[ea.cls]
            else:
                em = {"reg": "CMP.L reg,Rn", "mem": "CMP.L mem,Rn", "imm": "CMPI.L #imm,Rn"}[ea.cls]
            return Row(self.e(em), k1, f1, K_AN, reg, written=NZVC)
        if opmode < 3:
            size = SIZES[opmode]
            if not ea.valid or (ea.is_("An") and size == "B"):
                return None
            k1, f1 = self.ea_operand(ea, size)
            if ea.cls == "imm":
                em = "CMPI.L #imm,Rn" if size == "L" else f"CMPI.{size} #imm,Dn"
            else:
                em = f"CMP.{size} {ea.cls},Rn"
            return Row(self.e(em), k1, f1, K_DN, reg, written=NZVC)
        size = SIZES[opmode - 4]
        if ea.is_("An"):   # CMPM (Ay)+,(Ax)+
            return Row(self.e(f"CMPM.{size}"), K_POSTINC[size], ea.reg, K_POSTINC[size], reg,
                       written=NZVC)
        if not ea.data_alterable:
            return None
        k2, f2 = self.ea_operand(ea, size)
        form = "Dn,Dn" if ea.is_("Dn") else "Dn,mem"
        return Row(self.e(f"EOR.{size} {form}"), K_DN, reg, k2, f2, written=NZVC)

    # ---- line E: shifts, rotates, bit fields
    SHIFTS = {(0, 1): "ASL", (0, 0): "ASR", (1, 1): "LSL", (1, 0): "LSR",
              (2, 1): "ROXL", (2, 0): "ROXR", (3, 1): "ROL", (3, 0): "ROR"}

    def shift_flags(self, name):
        if name in ("ROL", "ROR"):
            return NZVC, 0
        return XNZVC, X if name in ("ROXL", "ROXR") else 0

    def lineE(self, op):
        ea = ea_of(op)
        sz = (op >> 6) & 3
        left = (op >> 8) & 1
        if sz < 3:
            name = self.SHIFTS[((op >> 3) & 3, left)]
            size = SIZES[sz]
            written, read = self.shift_flags(name)
            count = (op >> 9) & 7
            if op & 0x20:
                return Row(self.e(f"{name}.{size} Dn"), K_DN, count, K_DN, op & 7,
                           written=written, read=read)
            return Row(self.e(f"{name}.{size} #q"), K_QUICK, count, K_DN, op & 7,
                       written=written, read=read)
        if not op & 0x0800:   # memory shifts by one
            name = self.SHIFTS[((op >> 9) & 3, left)]
            if not ea.memory_alterable:
                return None
            written, read = self.shift_flags(name)
            k2, f2 = self.ea_operand(ea, "W")
            return Row(self.e(f"{name} mem"), 0, 0, k2, f2, written=written, read=read)
        name = ["BFTST", "BFEXTU", "BFCHG", "BFEXTS", "BFCLR", "BFFFO", "BFSET",
                "BFINS"][(op >> 8) & 7]
        writes_ea = name in ("BFCHG", "BFCLR", "BFSET", "BFINS")
        if not (ea.is_("Dn") or (ea.control_alterable if writes_ea else ea.control)):
            return None
        k, f = self.ea_operand(ea, "L")
        form = "Dn" if ea.is_("Dn") else "mem"
        if name == "BFINS":
            return Row(self.e(f"{name} {form}"), 0, 0, k, f, written=NZVC, ext=1)
        return Row(self.e(f"{name} {form}"), k, f, written=NZVC, ext=1)

    # ---- line F: floating point (coprocessor 1) and MOVE16
    def lineF(self, op):
        ea = ea_of(op)
        if op & 0xFFC0 == 0xF600:
            return self.move16(op)
        if op & 0x0E00 != 0x0200:
            return None
        kind = (op >> 6) & 7
        if kind == 0:
            if not ea.valid:
                return None
            if ea.cls == "reg":
                return Row(self.e("FGEN Rn"), ea.kind("L"), ea.field, ext=1)
            if ea.is_("#imm"):
                return Row(self.e("FGEN #imm"), end=True, ext=1)
            if ea.is_("-(An)"):
                return Row(self.e("FGEN -(An)"), ea.kind("L"), ea.field, ext=1)
            if ea.is_("(An)+"):
                return Row(self.e("FGEN (An)+"), ea.kind("L"), ea.field, ext=1)
            return Row(self.e("FGEN mem"), ea.kind("L"), ea.field, end=True, ext=1)
        if kind == 1:
            if ea.is_("An"):
                return Row(self.e("FDBcc"), 0, 0, K_DN, ea.reg, end=True)
            if op & 0x3F in (0x3A, 0x3B, 0x3C):
                ext = {0x3A: 2, 0x3B: 3, 0x3C: 1}[op & 0x3F]
                return Row(self.e("FTRAPcc"), end=True, ext=ext)
            if not ea.data_alterable:
                return None
            k2, f2 = self.ea_operand(ea, "B")
            return Row(self.e("FScc Dn" if ea.is_("Dn") else "FScc mem"), 0, 0, k2, f2, ext=1)
        if kind in (2, 3):
            pred = op & 0x3F
            if pred > 31:
                return None
            if kind == 2 and pred == 0:
                return Row(self.e("FBF.W"), ext=1)
            return Row(self.e("FBcc.W" if kind == 2 else "FBcc.L"), K_FPRED + pred, 0, end=True)
        if kind == 4:   # FSAVE
            if ea.is_("-(An)"):
                return Row(self.e("FSAVE -(An)"), 0, 0, ea.kind("L"), ea.field, priv=True)
            if ea.control_alterable or ea.is_("d16(PC)"):
                return Row(self.e("FSAVE mem"), 0, 0, ea.kind("L"), ea.field, priv=True)
            return None
        if kind == 5:   # FRESTORE
            if ea.is_("(An)+"):
                return Row(self.e("FRESTORE (An)+"), ea.kind("L"), ea.field, priv=True)
            if ea.control:
                return Row(self.e("FRESTORE mem"), ea.kind("L"), ea.field, priv=True)
            return None
        return None

    def move16(self, op):
        reg = op & 7
        form = (op >> 3) & 7
        if form == 4:
            return Row(self.e("MOVE16 (Ax)+,(Ay)+"), K_AN, reg, ext=1)
        named = {0: ("MOVE16 (Ay)+,abs", True), 1: ("MOVE16 abs,(Ay)+", False),
                 2: ("MOVE16 (Ay),abs", True), 3: ("MOVE16 abs,(Ay)", False)}
        if form not in named:
            return None
        name, reg_first = named[form]
        if reg_first:
            return Row(self.e(name), K_AN, reg, K_IMM["L"], 0)
        return Row(self.e(name), K_IMM["L"], 0, K_AN, reg)


# ---------------------------------------------------------------- table B rules

FORMAT_KIND = {0: 4, 1: 5, 2: 7, 4: 3, 5: 6, 6: 2}       # format bits 12-10 -> kind
KIND_SIZE = {2: 1, 3: 2, 4: 4, 5: 4, 6: 8, 7: 12}


def row_b(cmd, fpu_ops):
    """(operation, source kind, destination kind, selector, destination register)."""
    cls = cmd >> 13
    fmt = (cmd >> 10) & 7
    reg = (cmd >> 7) & 7
    opmode = cmd & 0x7F
    moves = {0x00: 1, 0x40: 4, 0x44: 7}
    if cls == 1:
        return None
    if cls in (0, 2):
        if cls == 2 and fmt == 7:   # FMOVECR
            if opmode <= 0x0F:
                return (10, 8, 1, opmode, reg)
            if 0x30 <= opmode <= 0x3F:
                return (11, 8, 1, opmode - 0x30, reg)
            return None
        number = moves.get(opmode, fpu_ops.get(opmode))
        if number is None:
            return None
        if cls == 0:
            return (number + 1, 1, 1, fmt, reg)
        if fmt not in FORMAT_KIND:
            return None
        kind = FORMAT_KIND[fmt]
        return (number, kind, 1, KIND_SIZE[kind] << 4, reg)
    if cls == 3:
        rounding = {0x00: 3, 0x40: 6, 0x44: 9}.get(opmode)
        if rounding is None or fmt not in FORMAT_KIND:
            return None
        kind = FORMAT_KIND[fmt]
        return (rounding, 1, kind, (KIND_SIZE[kind] << 4) | reg, 0)
    if cls in (4, 5):
        if cmd & 0x03FF or fmt == 0:
            return None
        to_control = cls == 4
        single = {4: (13, 12), 1: (15, 14), 2: (17, 16)}.get(fmt)
        if single is None:
            return (26, 0, 0, 0, 0) if to_control else (27, 0, 0, 0, 0)
        return (single[0], 9, 0, 0x40, 0) if to_control else (single[1], 9, 0, 0x40, 0)
    # classes 6 and 7: FMOVEM of data registers
    if cmd & 0x0700:
        return None
    mode = (cmd >> 11) & 3
    dynamic = mode & 1
    if dynamic and cmd & 0x8F:
        return None
    base = {(6, 0): 18, (6, 2): 20, (7, 0): 22, (7, 2): 24}[(cls, mode & 2)]
    return (base + dynamic, 0, 0, 0, 0)


# ---------------------------------------------------------------- output

def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    src, out = sys.argv[1], sys.argv[2]
    emitters = load_emitters(os.path.join(src, "emitters.txt"))
    fpu_ops = load_fpu_operations(os.path.join(src, "fpu_operations.txt"))
    table = TableA(emitters)
    os.makedirs(out, exist_ok=True)
    rows_a = bytearray()
    count_a = 0
    for op in range(0x10000):
        row = table.row(op)
        if row is None:
            rows_a += bytes(8)
        else:
            rows_a += row.pack()
            count_a += 1
    rows_b = bytearray()
    count_b = 0
    for cmd in range(0x10000):
        row = row_b(cmd, fpu_ops)
        if row is None:
            rows_b += bytes(6)
        else:
            rows_b += struct.pack(">HBBBB", *row)
            count_b += 1
    with open(os.path.join(out, "opcode_table_a.bin"), "wb") as f:
        f.write(rows_a)
    with open(os.path.join(out, "opcode_table_b.bin"), "wb") as f:
        f.write(rows_b)
    with open(os.path.join(out, "opcode_tables_summary.txt"), "w") as f:
        f.write(f"table A rows in use: {count_a}\ntable B rows in use: {count_b}\n")


if __name__ == "__main__":
    main()
