"""Reads the operands of one m68k-linux-gnu-objdump line (MIT syntax).

An operand becomes an Operand with a mode name ("Dn", "An", "(An)", "(An)+", "-(An)",
"d16(An)", "index", "d16(PC)", "index(PC)", "abs", "#imm", "number" or "special" for a
named register such as %ccr) and the register number, immediate or address it names.
"""
import re

REGISTER = {f"%d{i}": ("D", i) for i in range(8)}
REGISTER.update({f"%a{i}": ("A", i) for i in range(8)})
REGISTER.update({"%fp": ("A", 6), "%sp": ("A", 7)})


class Operand:
    def __init__(self, mode, reg=0, value=0, text=""):
        self.mode, self.reg, self.value, self.text = mode, reg, value, text

    def __repr__(self):
        return f"{self.mode}[{self.reg}]" if self.mode in ("Dn", "An") else self.text


def split_operands(text):
    """Splits at the commas outside parentheses."""
    parts, depth, current = [], 0, ""
    for ch in text:
        if ch == "(":
            depth += 1
        elif ch == ")":
            depth -= 1
        if ch == "," and depth == 0:
            parts.append(current)
            current = ""
        else:
            current += ch
    if current:
        parts.append(current)
    return [p.strip() for p in parts]


def number(text):
    return int(text, 0)


def parse_operand(text):
    if text in REGISTER:
        kind, reg = REGISTER[text]
        return Operand("Dn" if kind == "D" else "An", reg, text=text)
    if text.startswith("#"):
        return Operand("#imm", value=number(text[1:]), text=text)
    m = re.fullmatch(r"(%a[0-7]|%fp|%sp)@(\+|-|\((.*)\))?(@.*)?", text)
    if m:
        reg = REGISTER[m.group(1)][1]
        if m.group(4):
            return Operand("index", reg, text=text)    # memory-indirect full forms
        if m.group(2) is None:
            return Operand("(An)", reg, text=text)
        if m.group(2) == "+":
            return Operand("(An)+", reg, text=text)
        if m.group(2) == "-":
            return Operand("-(An)", reg, text=text)
        inner = split_operands(m.group(3))
        return Operand("d16(An)" if len(inner) == 1 else "index", reg, text=text)
    m = re.fullmatch(r"%pc@\((.*)\)(@.*)?", text)
    if m:
        inner = split_operands(m.group(1))
        return Operand("d16(PC)" if len(inner) == 1 and not m.group(2) else "index(PC)",
                       text=text)
    if re.fullmatch(r"%(za[0-7]|zpc)@.*|@\(.*", text):
        return Operand("index", text=text)
    if re.fullmatch(r"0x[0-9a-f]+", text):
        return Operand("abs", value=int(text, 16), text=text)
    if re.fullmatch(r"-?[0-9]+", text):
        return Operand("number", value=int(text), text=text)
    if text.startswith("%"):
        return Operand("special", text=text)
    return Operand("unknown", text=text)


def parse(line_text):
    """(mnemonic, [Operand]) of an instruction's text."""
    mnemonic, _, rest = line_text.partition(" ")
    rest = rest.strip()
    return mnemonic, [parse_operand(p) for p in split_operands(rest)] if rest else []
