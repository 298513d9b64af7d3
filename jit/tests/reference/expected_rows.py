"""What a row of the opcode table must hold, worked out from the disassembler's text.

The row's operand kinds and fields, the flags it writes and reads, block end and
privilege follow from the mnemonic and the printed operands alone, so that a fault in
the table generator's decoding of the opcode bits shows up as a disagreement.
"""
from disasm_operands import parse

X, N, Z, V, C = 0x10, 0x08, 0x04, 0x02, 0x01
XNZVC, NZVC = X | N | Z | V | C, N | Z | V | C

PREDEC = {"b": 6, "w": 5, "l": 4}
POSTINC = {"b": 9, "w": 8, "l": 7}
PREDEC_SAME = {"w": 11, "l": 10}
POSTINC_SAME = {"w": 14, "l": 13}
IMMEDIATE = {"b": 18, "w": 17, "l": 16}
QUICK, TRAPF, FP_PREDICATE = 19, 41, 42
FIXED_KIND = {"Dn": 1, "An": 2, "(An)": 3, "d16(An)": 20, "d16(PC)": 21, "index": 24,
              "index(PC)": 25}

CONDITIONS = ["cc", "cs", "eq", "ge", "gt", "hi", "le", "ls", "lt", "mi", "ne", "pl",
              "vc", "vs"]
CONDITION_KIND = {c: 26 + i for i, c in enumerate(CONDITIONS)}
CONDITION_READS = {"hi": Z | C, "ls": Z | C, "cc": C, "cs": C, "ne": Z, "eq": Z,
                   "vc": V, "vs": V, "pl": N, "mi": N, "ge": N | V, "lt": N | V,
                   "gt": N | Z | V, "le": N | Z | V}
FP_PREDICATES = ["f", "eq", "ogt", "oge", "olt", "ole", "ogl", "or", "un", "ueq", "ugt",
                 "uge", "ult", "ule", "ne", "t", "sf", "seq", "gt", "ge", "lt", "le",
                 "gl", "gle", "ngle", "ngl", "nle", "nlt", "nge", "ngt", "sne", "st"]

SIZED = {"ori", "andi", "eori", "subi", "addi", "cmpi", "move", "movea", "negx", "clr",
         "neg", "not", "tst", "chk", "ext", "extb", "movem", "movep", "add", "adda", "sub",
         "suba", "addq", "subq", "addx", "subx", "cmp", "cmpa", "cmpm", "eor", "and", "or",
         "muls", "mulu", "divs", "divu", "divsl", "divul", "cas", "cas2", "cmp2", "chk2",
         "asl", "asr", "lsl", "lsr", "rol", "ror", "roxl", "roxr", "link"}


class Expected:
    """Expected row fields; ext None means the length check covers it."""

    def __init__(self, kind1=0, field1=0, kind2=0, field2=0, written=0, read=0,
                 end=False, priv=False, ext=None):
        self.kind1, self.field1, self.kind2, self.field2 = kind1, field1, kind2, field2
        self.written, self.read, self.end, self.priv, self.ext = written, read, end, priv, ext
        self.spare = 0                      # flag-word bit 7 means nothing
        self.form = None                    # the emitter form's name


class Unknown(Exception):
    """The text names something the check cannot judge."""


def split_size(mnemonic):
    if mnemonic[-1:] in ("b", "w", "l") and mnemonic[:-1] in SIZED:
        return mnemonic[:-1], mnemonic[-1]
    return mnemonic, None


def operand_kind(op, size, abs_long):
    """(kind, field) of an effective-address operand."""
    if op.mode in FIXED_KIND:
        return FIXED_KIND[op.mode], op.reg if op.mode in ("Dn", "An", "(An)", "d16(An)",
                                                         "index") else 0
    if op.mode in ("-(An)", "(An)+", "#imm") and size is None:
        raise Unknown(f"size of {op.text}")
    if op.mode == "-(An)":
        return PREDEC[size], op.reg
    if op.mode == "(An)+":
        return POSTINC[size], op.reg
    if op.mode == "#imm":
        return IMMEDIATE[size], 0
    if op.mode == "abs":
        return (23 if abs_long() else 22), 0
    if op.mode in ("special", "number"):
        return 0, 0
    raise Unknown(f"operand {op.text}")


def address_as_value(op, abs_long):
    """LEA, PEA, JMP, JSR and MOVE16 take an absolute address as an immediate value."""
    return (IMMEDIATE["l" if abs_long() else "w"], 0) if op.mode == "abs" else None


def shows_absolute(text):
    """Whether the text holds an absolute address (or a branch target)."""
    return any(op.mode == "abs" for op in parse(text)[1])


def expect(text, address, alt_text):
    """Expected fields for the instruction `text` disassembled at `address`.

    alt_text is the same opcode disassembled with extension words of 1 (after a zero
    command word where the instruction needs one), which tells an absolute word
    address (printed 0x1) from a long one (0x10001)."""
    mnemonic, ops = parse(text)
    _, alt_ops = parse(alt_text) if alt_text else (None, [])

    def abs_long_at(i):
        def long():
            if i >= len(alt_ops) or alt_ops[i].mode != "abs" \
                    or alt_ops[i].value not in (0x1, 0x10001):
                raise Unknown(f"size of {ops[i].text} (second probe: {alt_text})")
            return alt_ops[i].value == 0x10001
        return long

    def ea(i, size):
        return operand_kind(ops[i], size, abs_long_at(i))

    base, size = split_size(mnemonic)
    row = rule_for(base, size, mnemonic, ops, ea, abs_long_at, address)
    row.form = emitter_form(mnemonic, ops, abs_long_at)
    return row


def positional(ops, ea, size, written=0, read=0, **kw):
    k1, f1 = ea(0, size) if len(ops) > 0 else (0, 0)
    k2, f2 = ea(1, size) if len(ops) > 1 else (0, 0)
    return Expected(k1, f1, k2, f2, written, read, **kw)


def read_ea(ea, size, written=0, read=0, **kw):
    k1, f1 = ea(0, size)
    return Expected(k1, f1, written=written, read=read, **kw)


def write_ea(ea, i, size, written=0, read=0, **kw):
    k2, f2 = ea(i, size)
    return Expected(kind2=k2, field2=f2, written=written, read=read, **kw)


def condition_of(name, prefix, suffixes=("",)):
    """Condition name of prefix+condition+suffix, or None."""
    for cond in ["t", "f"] + CONDITIONS:
        for sfx in suffixes:
            if name == prefix + cond + sfx:
                return cond, sfx
    return None


def rule_for(base, size, mnemonic, ops, ea, abs_long_at, address):
    row = (data_movement(base, size, mnemonic, ops, ea, abs_long_at)
           or arithmetic(base, size, mnemonic, ops, ea)
           or bits_and_shifts(base, size, mnemonic, ops, ea)
           or program_control(mnemonic, ops, ea, address)
           or floating_point(mnemonic, ops, ea))
    if row is None:
        raise Unknown(f"mnemonic {mnemonic}")
    return row


def data_movement(base, size, mnemonic, ops, ea, abs_long_at):
    """Rows of MOVE and its kin, MOVEM, MOVEP, MOVE16, LEA, PEA, JMP, JSR, EXT, SWAP,
    EXG, LINK and UNLK; None for other mnemonics."""
    specials = [op.text for op in ops if op.mode == "special"]
    if base == "move":
        if "%usp" in specials:
            return positional(ops, ea, size, priv=True)
        if ops[1].text in ("%ccr", "%sr"):
            return positional(ops, ea, "w", written=XNZVC, priv=ops[1].text == "%sr")
        if ops[0].text in ("%ccr", "%sr"):
            return positional(ops, ea, "w", read=XNZVC, priv=ops[0].text == "%sr")
        row = positional(ops, ea, size, written=NZVC)
        if ops[0].mode == "An" and ops[0].reg == ops[1].reg:
            if ops[1].mode == "-(An)":
                row.kind2 = PREDEC_SAME[size]
            elif ops[1].mode == "(An)+":
                row.kind2 = POSTINC_SAME[size]
        return row
    if base == "movea":
        return positional(ops, ea, size)
    if mnemonic == "moveq":
        return Expected(QUICK, ops[0].value & 0xFF, 1, ops[1].reg, written=NZVC)
    if base == "movem":
        # The register list is no operand of the row; -(An) and (An)+ name the bare An.
        i = 1 if ops[0].mode == "#imm" else 0
        k, f = (2, ops[i].reg) if ops[i].mode in ("-(An)", "(An)+") else ea(i, size)
        return Expected(kind2=k, field2=f) if i == 1 else Expected(k, f)
    if base == "movep":
        return positional(ops, ea, size)
    if mnemonic == "move16":
        if ops[0].mode == ops[1].mode == "(An)+":
            return Expected(2, ops[0].reg, ext=1)
        kinds = [address_as_value(op, abs_long_at(i)) or (2, op.reg)
                 for i, op in enumerate(ops)]
        return Expected(*kinds[0], *kinds[1])
    if mnemonic in ("lea", "pea", "jmp", "jsr"):
        k1, f1 = address_as_value(ops[0], abs_long_at(0)) or ea(0, "l")
        k2, f2 = (2, ops[1].reg) if mnemonic == "lea" else (0, 0)
        flags = {"lea": {}, "pea": {},
                 "jmp": {"read": XNZVC, "end": True},
                 "jsr": {"written": XNZVC, "read": XNZVC}}[mnemonic]
        return Expected(k1, f1, k2, f2, **flags)
    if base in ("ext", "extb") or mnemonic == "swap":
        return read_ea(ea, size, written=NZVC)
    if mnemonic == "exg":
        return positional(ops, ea, "l")
    if base == "link":
        return Expected(IMMEDIATE[size], 0, 2, ops[0].reg)
    if mnemonic == "unlk":
        return read_ea(ea, "l")
    return None


def arithmetic(base, size, mnemonic, ops, ea):
    """Rows of arithmetic, logic, compares, BCD, CHK, CAS; None for other mnemonics."""
    if base in ("ori", "andi", "eori", "subi", "addi", "cmpi"):
        if ops[1].text in ("%ccr", "%sr"):
            return positional(ops, ea, size, written=XNZVC, read=XNZVC,
                              priv=ops[1].text == "%sr")
        return positional(ops, ea, size, written=XNZVC if base in ("subi", "addi") else NZVC)
    if base in ("add", "sub", "addx", "subx"):
        read = X | Z if base in ("addx", "subx") else 0
        return positional(ops, ea, size, written=XNZVC, read=read)
    if base in ("adda", "suba"):
        return positional(ops, ea, size)
    if base in ("addq", "subq"):
        k2, f2 = ea(1, size)
        return Expected(QUICK, ops[0].value & 7, k2, f2,
                        written=0 if ops[1].mode == "An" else XNZVC)
    if base in ("and", "or", "eor", "cmp", "cmpa", "cmpm"):
        return positional(ops, ea, size, written=NZVC)
    if base in ("muls", "mulu", "divs", "divu") and size == "w":
        return positional(ops, ea, "w", written=NZVC)
    if base in ("muls", "mulu", "divs", "divu", "divsl", "divul"):
        if ops[0].mode == "#imm":
            return Expected(written=NZVC, ext=3)
        return read_ea(ea, "l", written=NZVC)
    if base in ("neg", "negx", "clr", "not"):
        return write_ea(ea, 0, size, written=NZVC if base in ("clr", "not") else XNZVC,
                        read=X | Z if base == "negx" else 0)
    if base == "tst":
        return read_ea(ea, size, written=NZVC)
    if mnemonic in ("abcd", "sbcd"):
        return positional(ops, ea, "b", written=XNZVC, read=X | Z)
    if mnemonic == "nbcd":
        return write_ea(ea, 0, "b", written=XNZVC, read=X | Z)
    if mnemonic in ("pack", "unpk"):
        first, second = ("w", "b") if mnemonic == "pack" else ("b", "w")
        k1, f1 = ea(0, first)
        k2, f2 = ea(1, second)
        return Expected(k1, f1, k2, f2)
    if mnemonic == "tas":
        return write_ea(ea, 0, "b", written=NZVC)
    if base in ("chk", "cmp2", "chk2"):
        if base == "chk":
            return positional(ops, ea, size, written=NZVC, end=True)
        return read_ea(ea, size, written=NZVC, end=True)
    if base in ("cas", "cas2"):
        if base == "cas2":
            return Expected(written=NZVC)
        k1, f1 = ea(2, size)
        return Expected(k1, f1, written=NZVC)
    return None


def bits_and_shifts(base, size, mnemonic, ops, ea):
    """Rows of bit instructions, shifts and rotates, bit fields; None for other mnemonics."""
    if mnemonic in ("btst", "bchg", "bclr", "bset"):
        k1, f1 = (1, ops[0].reg) if ops[0].mode == "Dn" else (IMMEDIATE["w"], 0)
        k2, f2 = ea(1, "l" if ops[1].mode == "Dn" else "b")
        return Expected(k1, f1, k2, f2, written=Z)
    if base in ("asl", "asr", "lsl", "lsr", "rol", "ror", "roxl", "roxr"):
        written = NZVC if base in ("rol", "ror") else XNZVC
        read = X if base in ("roxl", "roxr") else 0
        if len(ops) == 1:
            return write_ea(ea, 0, "w", written=written, read=read)
        k1, f1 = (QUICK, ops[0].value & 7) if ops[0].mode == "#imm" else ea(0, size)
        k2, f2 = ea(1, size)
        return Expected(k1, f1, k2, f2, written=written, read=read)
    if mnemonic.startswith("bf") and mnemonic[2:] in ("tst", "extu", "chg", "exts", "clr",
                                                      "ffo", "set", "ins"):
        if mnemonic == "bfins":
            return write_ea(ea, 1, "l", written=NZVC)
        return read_ea(ea, "l", written=NZVC)
    return None


def program_control(mnemonic, ops, ea, address):
    """Rows of branches, DBcc, Scc, traps and the fixed words; None for other mnemonics."""
    if mnemonic in ("bras", "braw", "bral"):
        return branch(mnemonic[-1], ops, address, read=XNZVC, end=True)
    if mnemonic in ("bsrs", "bsrw", "bsrl"):
        return branch(mnemonic[-1], ops, address, written=XNZVC, read=XNZVC)
    cond = condition_of(mnemonic, "b", ("s", "w", "l"))
    if cond and cond[0] not in ("t", "f"):
        row = branch(cond[1], ops, address, read=XNZVC)
        row.kind1 = CONDITION_KIND[cond[0]]
        return row
    cond = condition_of(mnemonic, "db") or (("f", "") if mnemonic == "dbra" else None)
    if cond:
        return Expected(CONDITION_KIND.get(cond[0], 0), 0, 1, ops[0].reg, read=XNZVC)
    cond = condition_of(mnemonic, "s")
    if cond:
        k2, f2 = ea(0, "b")
        if cond[0] in ("t", "f"):
            return Expected(0, 0, k2, f2, read=0 if k2 == 1 else C)
        return Expected(CONDITION_KIND[cond[0]], 0, k2, f2, read=CONDITION_READS[cond[0]])
    cond = condition_of(mnemonic, "trap", ("", "w", "l"))
    if cond:
        ext = {"": 0, "w": 1, "l": 2}[cond[1]]
        if cond[0] == "f":
            return Expected(TRAPF, end=True, ext=ext)
        return Expected(CONDITION_KIND[cond[0]], read=CONDITION_READS[cond[0]], end=True,
                        ext=ext)
    if mnemonic == "trapv":
        return Expected(CONDITION_KIND["vs"], read=V, end=True)
    if mnemonic == "trap":
        return Expected(QUICK, ops[0].value, end=True)
    if mnemonic == "bkpt":
        return Expected(QUICK, ops[0].value, end=True)
    simple = {"nop": Expected(), "reset": Expected(end=True), "illegal": Expected(end=True),
              "rts": Expected(read=XNZVC, end=True), "rtr": Expected(written=XNZVC, end=True),
              "rte": Expected(written=XNZVC, end=True, priv=True),
              "stop": Expected(written=XNZVC, end=True),
              "rtd": Expected(IMMEDIATE["w"], 0, read=XNZVC, end=True),
              "movec": Expected(priv=True)}
    if mnemonic in simple:
        return simple[mnemonic]
    return None


def floating_point(mnemonic, ops, ea):
    """Rows of the F-line words of the floating-point unit; None for other mnemonics."""
    if mnemonic == "fmovel" and ops[-1].text == "%fpiar":   # the general-opcode probe
        op = ops[0]
        if op.mode == "#imm":
            return Expected(end=True, ext=1)
        k1, f1 = ea(0, "l")
        return Expected(k1, f1, end=op.mode not in ("Dn", "An", "-(An)", "(An)+"), ext=1)
    if mnemonic == "fnop":                                   # FBF.W with displacement 0
        return Expected(ext=1)
    if mnemonic.startswith("fb"):
        pred = mnemonic[2:]
        if pred not in FP_PREDICATES and pred.endswith("l"):
            pred = pred[:-1]
        return Expected(FP_PREDICATE + FP_PREDICATES.index(pred), end=True, ext=0)
    if mnemonic.startswith("fdb"):
        return Expected(kind2=1, field2=ops[0].reg, end=True, ext=0)
    if mnemonic.startswith("ftrap"):
        return Expected(end=True, ext=1 + {"w": 1, "l": 2}.get(mnemonic[-1], 0))
    if mnemonic.startswith("fs") and mnemonic[2:] in FP_PREDICATES:
        return write_ea(ea, 0, "b")
    if mnemonic == "fsave":
        return write_ea(ea, 0, "l", priv=True)
    if mnemonic == "frestore":
        return read_ea(ea, "l", priv=True)
    return None


def branch(size, ops, address, **flags):
    """Bcc, BRA, BSR: the short form holds its displacement byte as a quick value."""
    if size == "s":
        return Expected(0, 0, QUICK, (ops[0].value - (address + 2)) & 0xFF, **flags)
    return Expected(**flags)


# ---------------------------------------------------------------- command words

FORMAT = {"l": (4, 4), "s": (5, 4), "x": (7, 12), "w": (3, 2), "d": (6, 8), "b": (2, 1)}
CONTROL_TO_EA = {"%fpcr": 12, "%fpiar": 14, "%fpsr": 16}
EA_TO_CONTROL = {"%fpcr": 13, "%fpiar": 15, "%fpsr": 17}
FP_REGISTER = {f"%fp{i}": i for i in range(8)}


def list_entries(path, columns):
    """The entries of one of the opcode lists: each line split into its columns, the
    last column taking the rest; comment and empty lines left out."""
    with open(path) as f:
        return [[part.strip() for part in line.split(None, columns - 1)] for line in f
                if line.strip() and not line.startswith("#")]


def load_operation_names(path):
    """{name: number} of the floating-point operation list."""
    return {name: int(number) for number, _, name in list_entries(path, 3)}


def expect_b(text, names):
    """(operation, source kind, destination kind, selector, destination register) of
    a command word from its text behind an F-line general opcode; the destination
    register is None where the text does not show it (FTST)."""
    mnemonic, _, rest = text.partition(" ")
    ops = [o.strip() for o in rest.split(",")] if rest.strip() else []
    fmt = mnemonic[-1]
    base = mnemonic[1:-1].upper()
    if mnemonic == "fmovecrx":
        offset = int(ops[0][1:], 0)
        group = 10 if offset < 0x10 else 11 if 0x30 <= offset < 0x40 else None
        if group is None:
            raise Unknown(f"constant {offset}")
        return (group, 8, 1, offset & 0xF, FP_REGISTER[ops[1]])
    if mnemonic == "fmovemx":
        dynamic = any(o.startswith("%d") for o in ops)
        if ops[0].startswith("%a"):                      # memory to registers
            return (20 + dynamic, 0, 0, 0, 0)
        return ((22 if ops[1].endswith("@-") else 24) + dynamic, 0, 0, 0, 0)
    if mnemonic == "fmoveml":                            # two or three of them
        return (26 if ops[-1].startswith("%fp") else 27, 0, 0, 0, 0)
    if mnemonic == "fmovel" and any(o in CONTROL_TO_EA for o in ops):
        if ops[-1] in EA_TO_CONTROL:
            return (EA_TO_CONTROL[ops[-1]], 9, 0, 0x40, 0)
        return (CONTROL_TO_EA[ops[0]], 9, 0, 0x40, 0)
    if fmt not in FORMAT:
        raise Unknown(f"format of {mnemonic}")
    moves = base in ("MOVE", "SMOVE", "DMOVE")
    name = "F" + base
    if ops[0] in FP_REGISTER and len(ops) > 1 and ops[1] not in FP_REGISTER:
        # FPm to memory (FMOVE only: the rounding forms are not in the disassembler)
        kind, size = FORMAT[fmt]
        return (names[f"{name} FPm,<ea>"], 1, kind, (size << 4) | FP_REGISTER[ops[0]], 0)
    destination = FP_REGISTER[ops[-1]] if len(ops) > 1 else None
    if ops[0] in FP_REGISTER:
        number = names[f"{name} FPm,FPn"] if moves else names[name] + 1
        return (number, 1, 1, FP_REGISTER[ops[0]], destination)
    kind, size = FORMAT[fmt]
    number = names[f"{name} <ea>,FPn"] if moves else names[name]
    return (number, kind, 1, size << 4, destination)


# ---------------------------------------------------------------- emitter families

def load_emitter_names(path):
    """{index: form name} of the emitter list."""
    return {int(index): name for index, name in list_entries(path, 2)}


def emitter_family(mnemonic, ops):
    """The first word of the emitter form (instruction and size, as the emitter list
    names it) that translates an instruction."""
    base, size = split_size(mnemonic)
    sized = f"{base.upper()}.{size.upper()}" if size else base.upper()
    specials = {op.text for op in ops if op.mode == "special"}
    if mnemonic.startswith("fmovel") and "%fpiar" in specials:
        return "FGEN"
    if mnemonic == "fnop":
        return "FBF.W"
    for prefix, family in (("fdb", "FDBcc"), ("ftrap", "FTRAPcc")):
        if mnemonic.startswith(prefix):
            return family
    if mnemonic.startswith("fb"):
        long = mnemonic.endswith("l") and mnemonic[2:] not in FP_PREDICATES
        return "FBcc.L" if long else "FBcc.W"
    if mnemonic.startswith("fs") and mnemonic[2:] in FP_PREDICATES:
        return "FScc"
    if specials & {"%ccr", "%sr", "%usp"}:
        return base.upper()                          # MOVE and ANDI/ORI/EORI to CCR/SR
    if base in ("add", "sub", "and", "or", "cmp") and ops[0].mode == "#imm":
        return f"{base.upper()}I.{size.upper()}"     # the immediate forms' emitters
    if base == "cmpa" and size == "l":
        return "CMPI.L" if ops[0].mode == "#imm" else "CMP.L"
    if base in ("muls", "mulu", "divs", "divu", "divsl", "divul") and size == "l":
        return "MULx.L" if base.startswith("mul") else "DIVx.L"
    if base in ("addq", "subq") and ops[1].mode == "An":
        return base.upper()
    if base in ("asl", "asr", "lsl", "lsr", "rol", "ror", "roxl", "roxr") and len(ops) == 1:
        return base.upper()
    if base == "chk2":
        return sized.replace("CHK2", "CMP2")
    for prefix, family in (("trap", "TRAPcc"), ("db", "DBcc"), ("s", "Scc")):
        cond = condition_of(mnemonic, prefix, ("", "w", "l"))
        if cond:
            if prefix != "trap" and cond[0] in ("t", "f"):
                return ("DB" if prefix == "db" else "S") + cond[0].upper()
            return family
    if mnemonic == "trapv":
        return "TRAPcc"
    if mnemonic[:3] in ("bra", "bsr") and len(mnemonic) == 4:
        return f"{mnemonic[:3].upper()}.{'B' if mnemonic[3] == 's' else mnemonic[3].upper()}"
    cond = condition_of(mnemonic, "b", ("s", "w", "l"))
    if cond and cond[0] not in ("t", "f"):
        return f"Bcc.{'B' if cond[1] == 's' else cond[1].upper()}"
    return sized


def ea_class(op, registers="reg"):
    """An operand as the emitter forms name it."""
    if op.mode in ("Dn", "An"):
        return registers if registers != "each" else op.mode
    return "#imm" if op.mode == "#imm" else "mem"


SIZELESS_FORMS = ("CMPM", "CMP2", "CAS", "CAS2", "SWAP", "EXG", "EXT", "EXTB", "NOP",
                  "LINK", "UNLK", "TRAP", "TRAPcc", "STOP", "RESET", "BKPT", "ILLEGAL",
                  "RTS", "RTD", "RTR", "RTE", "DBcc", "DBF", "Bcc", "BRA", "BSR", "MOVEQ",
                  "FBcc", "FDBcc", "FTRAPcc", "FBF")


def emitter_form(mnemonic, ops, abs_long_at):
    """The whole name of the emitter form, as in the emitter list."""
    family = emitter_family(mnemonic, ops)
    name = family.split(".")[0]
    if name in SIZELESS_FORMS:
        return family
    return f"{family} {operand_form(name, mnemonic, ops, abs_long_at)}"


def operand_form(name, mnemonic, ops, abs_long_at):
    """The operand part of an emitter form name."""
    first = ops[0]
    last = ops[-1] if len(ops) > 1 else None
    texts = [op.text for op in ops]
    if name == "MOVE":
        for reg in ("CCR", "SR"):
            if f"%{reg.lower()}" == texts[-1]:
                return f"{ea_class(first, 'Dn')},{reg}"
            if f"%{reg.lower()}" == texts[0]:
                return f"{reg},{ea_class(last, 'Dn')}"
        if "%usp" in texts:
            return "USP,An" if texts[0] == "%usp" else "An,USP"
        return f"{ea_class(first)},{'Dn' if last.mode == 'Dn' else 'mem'}"
    if name == "MOVEA":
        return f"{ea_class(first)},An"
    if name in ("ANDI", "ORI", "EORI") and texts[-1] in ("%ccr", "%sr"):
        return "to " + texts[-1][1:].upper()
    if name == "MOVEM":
        if first.mode == "#imm":
            return "regs,-(An)" if last.mode == "-(An)" else "regs,mem"
        return "(An)+,regs" if first.mode == "(An)+" else "mem,regs"
    if name == "MOVE16":
        shape = {"(An)+": "(Ay)+", "(An)": "(Ay)", "abs": "abs"}
        if first.mode == last.mode == "(An)+":
            return "(Ax)+,(Ay)+"
        return f"{shape[first.mode]},{shape[last.mode]}"
    if name in ("LEA", "PEA", "JMP", "JSR"):
        if first.mode == "abs":
            return "abs.L" if abs_long_at(0)() else "abs.W"
        return "other"
    if name == "MOVEP":
        return "Dn,d16(An)" if first.mode == "Dn" else "d16(An),Dn"
    if name == "MOVEC":
        return "Rc,Rn" if first.mode == "special" else "Rn,Rc"
    if name in ("ANDI", "ORI", "EORI"):
        return f"#,{'Dn' if last.mode == 'Dn' else 'mem'}"
    if name == "EOR":
        return f"Dn,{'Dn' if last.mode == 'Dn' else 'mem'}"
    if name in ("AND", "OR", "ADD", "SUB"):
        return f"{ea_class(first)},Dn" if last.mode == "Dn" else "Dn,mem"
    if name in ("ADDI", "SUBI"):
        return "#imm,Dn" if last.mode == "Dn" else "mem"
    if name in ("BTST", "BSET", "BCLR", "BCHG"):
        return f"{'#' if first.mode == '#imm' else 'Dn'},{ea_class(last, 'Dn')}"
    if name in ("ASL", "ASR", "LSL", "LSR", "ROL", "ROR", "ROXL", "ROXR"):
        return ("#q" if first.mode == "#imm" else "Dn") if last else "mem"
    if name == "CMP":
        return f"{ea_class(first)},Rn"
    if name == "CMPI":
        if last.mode in ("Dn", "An"):
            return "#imm,Rn" if mnemonic.endswith("l") else "#imm,Dn"
        return "#imm,mem"
    if name in ("ADDQ", "SUBQ"):
        return ea_class(last, "each")
    if name in ("TST", "CMPA", "ADDA", "SUBA"):
        return ea_class(first)
    if name in ("CLR", "NEG", "NEGX", "NOT", "TAS", "NBCD", "ST", "SF", "Scc", "FScc",
                "CHK", "MULS", "MULU", "DIVS", "DIVU", "MULx", "DIVx"):
        return ea_class(first, "Dn")
    if name in ("ADDX", "SUBX", "ABCD", "SBCD", "PACK", "UNPK"):
        return "Dn" if first.mode == "Dn" else "-(An)"
    if name.startswith("BF"):
        return ea_class(ops[1] if name == "BFINS" else first, "Dn")
    if name == "FGEN":
        return {"Dn": "Rn", "An": "Rn", "-(An)": "-(An)", "(An)+": "(An)+",
                "#imm": "#imm"}.get(first.mode, "mem")
    if name == "FSAVE":
        return "-(An)" if first.mode == "-(An)" else "mem"
    if name == "FRESTORE":
        return "(An)+" if first.mode == "(An)+" else "mem"
    raise Unknown(f"emitter form of {mnemonic}")
