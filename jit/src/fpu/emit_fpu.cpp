// The floating-point emitters. A general instruction is decoded a second time by its
// command word (table B): how the source is fetched and converted, the operation, and
// where the result goes. FP0-FP7 are doubles in f1-f8; every instruction that makes a
// register value ends with an arithmetic instruction, so that the FPSCR's result class
// describes it, and the conditional instructions read that class when they run.
// Values are moved as x times 1.0 (f23): a product keeps the sign of a zero in every
// rounding mode, where a sum or difference with 0 changes one of them in some mode.
#include "../emitters/emission.h"
#include "../emitters/emitters.h"

extern "C" {
void JITFpuExtendedToDouble();
void JITFpuDoubleToExtended();
void JITFpuStoreDown();
void JITFpuStoreUp();
void JITFpuLoadDown();
void JITFpuLoadUp();
void JITFpuWriteFPCR();
void JITFpuReadFPCR();
void JITFpuWriteFPSR();
void JITFpuReadFPSR();
void JITFpuRestoreFrame();
void JITFpuBsunTrap();
void JITFpuSqrtDouble();
void JITFpuSqrtSingle();
void JITFpuTan();
void JITFpuAsin();
void JITFpuAcos();
void JITFpuScale();
void JITMathAtan();
void JITMathSin();
void JITMathCos();
void JITMathExp();
void JITMathLog();
extern const double JITFpuConstantRom[32];
}

namespace mirabel {

using namespace ppc;

namespace {

constexpr int kSource = 9;        // a loaded source operand
constexpr int kScratch = 4;       // the FP scratch's words 1-2: converted doubles
constexpr int kBits = 8;          // a double whose words are read apart
constexpr int kOne = 23;          // 1.0 for the whole run
constexpr int kSavedFpscr = 16;   // the FP scratch's word 4
constexpr int kLn10 = 17;         // ln 10 in the constant ROM
constexpr ULONG kNaNClass = 0x11; // the FPSCR result class of a NaN

enum Form : UWORD { kRegisterForm, kMemoryForm, kPredecrementForm, kPostincrementForm, kImmediateForm };

// Operand bytes of each source and destination kind of a table-B row.
constexpr UBYTE kKindBytes[10] = {0, 0, 1, 2, 4, 4, 8, 12, 0, 4};

int Fp(int n) { return JITFpRegMap[n & 7]; }
int AddressRegister(const Emission &e) { return JITIntRegMap[8 + (e.row->field1 & 7)]; }

void Call(Emission &e, void (*routine)()) { EmitCall(e, reinterpret_cast<APTR>(routine)); }

void LoadConstants(Emission &e) { e.Put(Lwz(10, CTX_FPCONSTANTS, 17)); }

// A math routine on fx: argument in f10, result in f11; r10 = the caller's table.
void CallMath(Emission &e, void (*routine)(), int fx) {
    if (fx != 10) e.Put(Fmr(10, fx));
    LoadConstants(e);
    Call(e, routine);
}

// fd = the signed integer in `reg`, by the 2^52 + 2^31 method (r0 and f0 are used). The
// difference is -0 for 0 rounding toward minus infinity: a zero or positive one is taken
// as its magnitude. Sets no class.
void IntToDouble(Emission &e, int fd, int reg) {
    e.Put(Xoris(0, reg, 0x8000));
    e.Put(Stw(0, kScratch, 17));
    e.Put(Lfd(fd, 0, 17));
    e.Put(Fsub(fd, fd, 27));
    e.Put(Fabs(0, fd));
    e.Put(Fsel(fd, fd, 0, fd));
}

// A zero in fr takes the sign of fs (integer steps, so no exception is raised); other
// values stay. Uses f0, f12, r0 and r11; sets no class.
void ZeroSignFrom(Emission &e, int fr, int fs) {
    e.Put(Stfd(fs, kBits, 17));
    e.Put(Lwz(11, kBits, 17));
    e.Put(Rlwinm(11, 11, 0, 0, 0));
    e.Put(Li(0, 0));
    e.Put(Stw(11, kBits, 17));
    e.Put(Stw(0, kBits + 4, 17));
    e.Put(Lfd(12, kBits, 17));
    e.Put(Fnabs(0, fr)); // >= 0 only for a zero
    e.Put(Fsel(fr, 0, 12, fr));
}

// r0 = fs converted to a 32-bit integer (saturating), rounded or truncated.
void DoubleToInt(Emission &e, int fs, bool truncate) {
    e.Put(truncate ? Fctiwz(12, fs) : Fctiw(12, fs));
    e.Put(Stfd(12, kBits, 17));
    e.Put(Lwz(0, kBits + 4, 17));
}

// The -(An) and (An)+ decoders stepped An by 4; the operand has `bytes`.
void Restep(Emission &e, UWORD form, LONG bytes) {
    const int an = AddressRegister(e);
    if (bytes == 1 && (e.row->field1 & 7) == 7) bytes = 2; // A7 stays even
    if (bytes == 4) return;
    if (form == kPredecrementForm) {
        e.Put(Addi(an, an, 4 - bytes));
        e.Put(Mr(7, an));
    } else if (form == kPostincrementForm) {
        e.Put(Addi(an, an, bytes - 4));
    }
}

void UndoStep(Emission &e, UWORD form) {
    const int an = AddressRegister(e);
    if (form == kPredecrementForm) e.Put(Addi(an, an, 4));
    if (form == kPostincrementForm) e.Put(Addi(an, an, -4));
}

// A command word or operand combination that is not translated: exit code 2 after the
// instruction, with An as it was.
void Refuse(Emission &e, UWORD form) {
    UndoStep(e, form);
    EmitExitWithCode(e, JITEXIT_UNTRANSLATABLE, e.next);
}

// Single or double at r7 into fd, or fs to r8: straight when the address is a
// multiple of 4, else word by word through the scratch.
void MoveFloat(Emission &e, bool load, bool isDouble, int f, int address) {
    const ULONG direct = load ? (isDouble ? Lfd(f, 0, address) : Lfs(f, 0, address))
                              : (isDouble ? Stfd(f, 0, address) : Stfs(f, 0, address));
    e.Put(AndiDot(0, address, 3));
    ULONG *toWords = e.out;
    e.Put(0);
    e.Put(direct);
    ULONG *toEnd = e.out;
    e.Put(0);
    PatchForward(e, toWords, Bc(kBoFalse, kCr0Eq, 0));
    const int words = isDouble ? 2 : 1;
    if (load) {
        for (int i = 0; i < words; i++) {
            e.Put(Lwz(11, 4 * i, address));
            e.Put(Stw(11, kScratch + 4 * i, 17));
        }
        e.Put(isDouble ? Lfd(f, kScratch, 17) : Lfs(f, kScratch, 17));
    } else {
        e.Put(isDouble ? Stfd(f, kScratch, 17) : Stfs(f, kScratch, 17));
        for (int i = 0; i < words; i++) {
            e.Put(Lwz(11, kScratch + 4 * i, 17));
            e.Put(Stw(11, 4 * i, address));
        }
    }
    PatchForward(e, toEnd, Branch(0));
}

// The source of a general instruction: the FP register holding it, or f9 loaded.
int LoadSource(Emission &e, const JITOpcodeRowB &row, UWORD form) {
    const UBYTE kind = row.src_kind;
    if (kind == JIT_FSRC_FPREG) return Fp(row.selector);
    if (kind == JIT_FSRC_CONSTANT_ROM) {
        LoadConstant(e, 11, reinterpret_cast<ULONG>(&JITFpuConstantRom[(row.operation == 11 ? 16 : 0) + row.selector]));
        e.Put(Lfd(kSource, 0, 11));
        return kSource;
    }
    if (form == kRegisterForm) {
        const int dn = e.op[0].reg;
        switch (kind) {
        case JIT_FSRC_BYTE: e.Put(Extsb(11, dn)); IntToDouble(e, kSource, 11); break;
        case JIT_FSRC_WORD: e.Put(Extsh(11, dn)); IntToDouble(e, kSource, 11); break;
        case JIT_FSRC_LONG: IntToDouble(e, kSource, dn); break;
        default: // single
            e.Put(Stw(dn, kScratch, 17));
            e.Put(Lfs(kSource, kScratch, 17));
        }
        return kSource;
    }
    switch (kind) {
    case JIT_FSRC_BYTE:
        // An immediate byte is the low half of its word.
        e.Put(Lbz(11, form == kImmediateForm ? 1 : 0, 7));
        e.Put(Extsb(11, 11));
        IntToDouble(e, kSource, 11);
        break;
    case JIT_FSRC_WORD: e.Put(Lha(11, 0, 7)); IntToDouble(e, kSource, 11); break;
    case JIT_FSRC_LONG: e.Put(Lwz(11, 0, 7)); IntToDouble(e, kSource, 11); break;
    case JIT_FSRC_SINGLE: MoveFloat(e, true, false, kSource, 7); break;
    case JIT_FSRC_DOUBLE: MoveFloat(e, true, true, kSource, 7); break;
    default: // extended
        Call(e, JITFpuExtendedToDouble);
        e.Put(Lfd(kSource, kScratch, 17));
    }
    return kSource;
}

enum Operation : UBYTE {
    kAdd, kSub, kMul, kDiv, kSAdd, kSSub, kSMul, kSDiv, kNeg, kSNeg, kAbs, kSAbs, kSqrt, kSSqrt,
    kTst, kCmp, kInt, kIntrz, kGetexp, kGetman, kMod, kRem, kScale, kSin, kCos, kAtan, kEtox,
    kLogn, kTan, kAsin, kAcos, kSinh, kCosh, kTanh, kAtanh, kEtoxm1, kTwotox, kTentox, kLognp1,
    kLog2, kLog10, kSincos,
};

// The operation of each even operation number from 28 on (the odd one after it is the
// same with a register source).
constexpr Operation kOperations[] = {
    kAdd, kSub, kMul, kDiv,          // FADD FSUB FMUL FDIV
    kAdd, kSub, kMul, kDiv,          // the FD forms
    kSAdd, kSSub, kSMul, kSDiv,      // the FS forms
    kSMul, kSDiv,                    // FSGLMUL FSGLDIV
    kNeg, kNeg, kSNeg, kAbs, kAbs, kSAbs, kSqrt, kSqrt, kSSqrt,
    kTst, kCmp, kInt, kIntrz, kGetexp, kGetman, kMod, kRem, kScale,
    kSin, kCos, kAtan, kEtox, kLogn, kTan, kAsin, kAcos,
    kSinh, kCosh, kTanh, kAtanh, kEtoxm1, kTwotox, kTentox, kLognp1, kLog2, kLog10, kSincos,
};
static_assert(sizeof(kOperations) == (JIT_FP_OPERATION_COUNT - 1 - 28) / 2 + 1);

// fd = fa with the class of its value set.
void SetClass(Emission &e, int fd, int fa) { e.Put(Fmul(fd, fa, kOne)); }

// The quotient q of dst / src as an integer-valued double in f12 (rounded or
// truncated), then dst + (-q) src; an exact zero has the sign of dst, as on the 68k.
void EmitRemainder(Emission &e, int dst, int src, bool truncate) {
    e.Put(Fdiv(12, dst, src));
    DoubleToInt(e, 12, truncate);
    IntToDouble(e, 12, 0);
    e.Put(Fneg(12, 12));
    e.Put(Fmadd(13, 12, src, dst));
    ZeroSignFrom(e, 13, dst);
    SetClass(e, dst, 13);
}

void EmitOperationBody(Emission &e, Operation op, int dst, int src, UWORD cmd) {
    switch (op) {
    case kAdd: e.Put(Fadd(dst, dst, src)); break;
    case kSub: e.Put(Fsub(dst, dst, src)); break;
    case kMul: e.Put(Fmul(dst, dst, src)); break;
    case kDiv: e.Put(Fdiv(dst, dst, src)); break;
    case kSAdd: e.Put(Fadds(dst, dst, src)); break;
    case kSSub: e.Put(Fsubs(dst, dst, src)); break;
    case kSMul: e.Put(Fmuls(dst, dst, src)); break;
    case kSDiv: e.Put(Fdivs(dst, dst, src)); break;
    case kNeg: e.Put(Fneg(dst, src)); SetClass(e, dst, dst); break;
    case kSNeg: e.Put(Fneg(dst, src)); e.Put(Frsp(dst, dst)); break;
    case kAbs: e.Put(Fabs(dst, src)); SetClass(e, dst, dst); break;
    case kSAbs: e.Put(Fabs(dst, src)); e.Put(Frsp(dst, dst)); break;
    case kSqrt: case kSSqrt:
        if (src != kSource) e.Put(Fmr(kSource, src));
        Call(e, op == kSqrt ? JITFpuSqrtDouble : JITFpuSqrtSingle);
        SetClass(e, dst, kSource);
        break;
    case kTst: SetClass(e, 12, src); break;
    case kCmp:
        // An unordered comparison sets C as well, so that it reads as the NaN class.
        e.Put(Fadd(12, 31, 31));
        e.Put(Fcmpu(0, dst, src));
        e.Put(Bc(kBoFalse, kCr0Unordered, 8));
        e.Put(Mtfsb1(kFpscrClassC));
        break;
    case kInt: case kIntrz:
        // A result of zero keeps the source's sign (FINT of -0.5 is -0).
        DoubleToInt(e, src, op == kIntrz);
        IntToDouble(e, 13, 0);
        ZeroSignFrom(e, 13, src);
        SetClass(e, dst, 13);
        break;
    case kGetexp:
        // Zeros give themselves, infinities and NaNs the NaN.
        e.Put(Stfd(src, kBits, 17));
        e.Put(Lwz(11, kBits, 17));
        e.Put(Rlwinm(11, 11, 12, 21, 31));
        e.Put(Addi(11, 11, -1023));
        IntToDouble(e, 13, 11);
        e.Put(Fcmpu(0, src, 31));
        e.Put(Bc(kBoFalse, kCr0Eq, 8));
        e.Put(Fmr(13, src));
        e.Put(Cmpwi(0, 11, 1024));
        e.Put(Bc(kBoFalse, kCr0Eq, 8));
        e.Put(Fmr(13, 28));
        SetClass(e, dst, 13);
        break;
    case kGetman:
        // The mantissa in [1, 2) with the sign; zeros themselves, infinities and NaNs the NaN.
        e.Put(Stfd(src, kBits, 17));
        e.Put(Lwz(11, kBits, 17));
        e.Put(Rlwinm(0, 11, 0, 12, 0));
        e.Put(Oris(0, 0, 0x3FF0));
        e.Put(Stw(0, kBits, 17));
        e.Put(Lfd(13, kBits, 17));
        e.Put(Fcmpu(0, src, 31));
        e.Put(Bc(kBoFalse, kCr0Eq, 8));
        e.Put(Fmr(13, src));
        e.Put(Rlwinm(11, 11, 12, 21, 31));
        e.Put(Cmpwi(0, 11, 0x7FF));
        e.Put(Bc(kBoFalse, kCr0Eq, 8));
        e.Put(Fmr(13, 28));
        SetClass(e, dst, 13);
        break;
    case kMod: EmitRemainder(e, dst, src, true); break;
    case kRem: EmitRemainder(e, dst, src, false); break;
    case kScale:
        DoubleToInt(e, src, true);
        e.Put(Mr(9, 0));
        e.Put(Fmr(kSource, dst));
        Call(e, JITFpuScale);
        SetClass(e, dst, kSource);
        break;
    case kSin: CallMath(e, JITMathSin, src); SetClass(e, dst, 11); break;
    case kCos: CallMath(e, JITMathCos, src); SetClass(e, dst, 11); break;
    case kAtan: CallMath(e, JITMathAtan, src); SetClass(e, dst, 11); break;
    case kEtox: CallMath(e, JITMathExp, src); SetClass(e, dst, 11); break;
    case kLogn: CallMath(e, JITMathLog, src); SetClass(e, dst, 11); break;
    case kTan: CallMath(e, JITFpuTan, src); SetClass(e, dst, 11); break;
    case kAsin: CallMath(e, JITFpuAsin, src); SetClass(e, dst, 11); break;
    case kAcos: CallMath(e, JITFpuAcos, src); SetClass(e, dst, 11); break;
    case kSinh: case kCosh:
        // With e = exp(x): (e - 1/e) / 2 and (e + 1/e) / 2.
        CallMath(e, JITMathExp, src);
        e.Put(Lfd(12, 0, 10));
        e.Put(Fdiv(12, 12, 11));
        e.Put(op == kSinh ? Fsub(13, 11, 12) : Fadd(13, 11, 12));
        e.Put(Fmul(dst, 13, 26));
        break;
    case kTanh:
        // (1 - e) / (1 + e) with e = exp(-2 |x|), the sign of x put back: no overflow.
        e.Put(Fabs(10, src));
        e.Put(Fadd(10, 10, 10));
        e.Put(Fneg(10, 10));
        e.Put(Fmr(15, src));
        CallMath(e, JITMathExp, 10);
        e.Put(Lfd(12, 0, 10));
        e.Put(Fsub(13, 12, 11));
        e.Put(Fadd(12, 12, 11));
        e.Put(Fdiv(13, 13, 12));
        e.Put(Fcmpu(0, 15, 31));
        e.Put(Bc(kBoFalse, kCr0Lt, 8));
        e.Put(Fneg(13, 13));
        SetClass(e, dst, 13);
        break;
    case kAtanh:
        // ln((1 + x) / (1 - x)) / 2
        LoadConstants(e);
        e.Put(Lfd(12, 0, 10));
        e.Put(Fadd(13, 12, src));
        e.Put(Fsub(10, 12, src));
        e.Put(Fdiv(10, 13, 10));
        CallMath(e, JITMathLog, 10);
        e.Put(Fmul(dst, 11, 26));
        break;
    case kEtoxm1:
        CallMath(e, JITMathExp, src);
        e.Put(Lfd(12, 0, 10));
        e.Put(Fsub(dst, 11, 12));
        break;
    case kTwotox: case kTentox:
        if (op == kTwotox) {
            LoadConstants(e);
            e.Put(Lfd(12, 0x190, 10));
        } else {
            LoadConstant(e, 11, reinterpret_cast<ULONG>(&JITFpuConstantRom[kLn10]));
            e.Put(Lfd(12, 0, 11));
        }
        e.Put(Fmul(10, src, 12));
        CallMath(e, JITMathExp, 10);
        SetClass(e, dst, 11);
        break;
    case kLognp1:
        LoadConstants(e);
        e.Put(Lfd(12, 0, 10));
        e.Put(Fadd(10, src, 12));
        CallMath(e, JITMathLog, 10);
        SetClass(e, dst, 11);
        break;
    case kLog2: case kLog10:
        CallMath(e, JITMathLog, src);
        if (op == kLog2) {
            e.Put(Lfd(12, 0x190, 10));
        } else {
            LoadConstant(e, 11, reinterpret_cast<ULONG>(&JITFpuConstantRom[kLn10]));
            e.Put(Lfd(12, 0, 11));
        }
        e.Put(Fdiv(dst, 11, 12));
        break;
    case kSincos:
        // The source may be either destination: kept in f15, the sine in f14.
        e.Put(Fmr(15, src));
        CallMath(e, JITMathSin, 15);
        e.Put(Fmr(14, 11));
        CallMath(e, JITMathCos, 15);
        SetClass(e, Fp(cmd & 7), 11);
        SetClass(e, dst, 14);
        break;
    }
}

// The math routines, and what is composed of them, run rounding to nearest whatever the
// program's mode: their steps are made for that one (rounding toward minus infinity, the
// logarithm of 1 came out -1.7e-18). The program's mode comes back after; the result's
// class and the exception bits stay.
void EmitOperation(Emission &e, Operation op, int dst, int src, UWORD cmd) {
    const bool math = op >= kSin;
    if (math) {
        e.Put(Mffs(0));
        e.Put(Stfd(0, kBits, 17));
        e.Put(Lwz(0, kBits + 4, 17));
        e.Put(Stw(0, kSavedFpscr, 17));
        e.Put(Mtfsfi(7, 0));
    }
    EmitOperationBody(e, op, dst, src, cmd);
    if (math) {
        e.Put(Lwz(0, kSavedFpscr, 17));
        e.Put(Stw(0, kBits + 4, 17));
        e.Put(Lfd(0, kBits, 17));
        e.Put(Mtfsf(0x01, 0));
    }
}

// FMOVE FPm,<ea>: the value's class first, then the conversion. Integer conversions
// round by the FPCR's mode and saturate at the destination's range; the FPSCR's class
// is put back around them.
void StoreDestination(Emission &e, const JITOpcodeRowB &row, UWORD form) {
    const UBYTE kind = row.dst_kind;
    SetClass(e, kSource, Fp(row.selector));
    const bool toRegister = form == kRegisterForm;
    if (!toRegister) e.Put(Mr(8, 7));
    const int dn = e.op[0].reg;
    if (kind == JIT_FDST_BYTE || kind == JIT_FDST_WORD || kind == JIT_FDST_LONG) {
        e.Put(Mffs(13));
        DoubleToInt(e, kSource, false);
        e.Put(Mtfsf(0x18, 13));
        const int size = kKindBytes[kind];
        if (size < 4) {
            const int high = size == 1 ? 127 : 32767;
            e.Put(Li(11, high));
            e.Put(Cmpw(0, 0, 11));
            e.Put(Bc(kBoFalse, kCr0Lt + 1, 8)); // not above
            e.Put(Mr(0, 11));
            e.Put(Li(11, -high - 1));
            e.Put(Cmpw(0, 0, 11));
            e.Put(Bc(kBoFalse, kCr0Lt, 8)); // not below
            e.Put(Mr(0, 11));
        }
        if (toRegister) {
            e.Put(size == 4 ? Mr(dn, 0) : Rlwimi(dn, 0, 0, size == 2 ? 16 : 24, 31));
        } else {
            e.Put(Store(size, 0, 0, 8));
        }
        return;
    }
    switch (kind) {
    case JIT_FDST_SINGLE:
        e.Put(Frsp(12, kSource));
        if (toRegister) {
            e.Put(Stfs(12, kScratch, 17));
            e.Put(Lwz(dn, kScratch, 17));
        } else {
            MoveFloat(e, false, false, 12, 8);
        }
        break;
    case JIT_FDST_DOUBLE: MoveFloat(e, false, true, kSource, 8); break;
    default: // extended
        e.Put(Stfd(kSource, kScratch, 17));
        Call(e, JITFpuDoubleToExtended);
    }
}

// FMOVE and FMOVEM of FPCR, FPSR and FPIAR (list: FPCR 4, FPSR 2, FPIAR 1), in that
// order at consecutive long words from r9.
void MoveControl(Emission &e, UWORD cmd, UWORD form, bool toControl) {
    const UWORD list = (cmd >> 10) & 7;
    const bool inRegister = form == kRegisterForm;
    const int reg = e.op[0].reg;
    if (!inRegister) e.Put(Mr(9, 7));
    LONG offset = 0;
    for (UWORD bit : {4, 2, 1}) {
        if (!(list & bit)) continue;
        if (toControl) {
            e.Put(inRegister ? Mr(7, reg) : Lwz(7, offset, 9));
            if (bit == 4) Call(e, JITFpuWriteFPCR);
            else if (bit == 2) Call(e, JITFpuWriteFPSR);
            else e.Put(Stw(7, CTX_FPUSTATE, 17));
        } else {
            if (bit == 4) Call(e, JITFpuReadFPCR);
            else if (bit == 2) Call(e, JITFpuReadFPSR);
            else e.Put(Lwz(8, CTX_FPUSTATE, 17));
            e.Put(inRegister ? Mr(reg, 8) : Stw(8, offset, 9));
        }
        offset += 4;
    }
}

int Count(UWORD bits) {
    int n = 0;
    for (; bits; bits &= bits - 1) n++;
    return n;
}

// FMOVEM of FP registers: r9 = the mask, static or from a data register.
void MoveMultiple(Emission &e, UWORD cmd, UBYTE operation, UWORD form) {
    const bool dynamic = operation & 1;
    if (dynamic) e.Put(Rlwinm(9, JITIntRegMap[(cmd >> 4) & 7], 0, 24, 31));
    else e.Put(Li(9, cmd & 0xFF));
    const int an = AddressRegister(e);
    switch (operation & ~1) {
    case 18: // the descending list read back from where a predecrement store put it
        e.Put(Addi(7, 7, 12 * Count(cmd & 0xFF)));
        Call(e, JITFpuLoadDown);
        break;
    case 20:
        if (form == kPostincrementForm) e.Put(Addi(an, an, -4));
        Call(e, JITFpuLoadUp);
        if (form == kPostincrementForm) e.Put(Mr(an, 7));
        break;
    case 22:
        e.Put(Addi(8, 7, 4));
        Call(e, JITFpuStoreDown);
        e.Put(Mr(an, 8));
        break;
    default:
        e.Put(Mr(8, 7));
        Call(e, JITFpuStoreUp);
    }
}

// Immediate data bytes of the immediate form, 0 where the command word takes none.
ULONG ImmediateBytes(const JITOpcodeRowB &row, UWORD cmd) {
    const UWORD cls = cmd >> 13;
    if (cls == 2 && row.src_kind >= JIT_FSRC_BYTE && row.src_kind <= JIT_FSRC_EXTENDED)
        return row.src_kind == JIT_FSRC_BYTE ? 2 : kKindBytes[row.src_kind];
    if (cls == 4) return 4 * ULONG(Count((cmd >> 10) & 7));
    return 0;
}

// Which forms each kind of command word takes.
bool Accepted(const Emission &e, const JITOpcodeRowB &row, UWORD cmd, UWORD form) {
    const UWORD cls = cmd >> 13;
    const bool dataRegister = form == kRegisterForm && e.op[0].kind == JIT_KIND_DN;
    const bool addressRegister = form == kRegisterForm && !dataRegister;
    switch (cls) {
    case 2: return !addressRegister && (!dataRegister || kKindBytes[row.src_kind] <= 4);
    case 3: return form != kImmediateForm && !addressRegister && (!dataRegister || kKindBytes[row.dst_kind] <= 4);
    case 4: case 5: {
        const UWORD list = (cmd >> 10) & 7;
        if (form == kImmediateForm) return cls == 4;
        if (form == kRegisterForm) return dataRegister ? Count(list) == 1 : list == 1;
        return true;
    }
    default: // FMOVEM of FP registers
        switch (row.operation) {
        case 18: return form == kMemoryForm;
        case 20: case 21: return form == kMemoryForm || form == kPostincrementForm;
        case 22: case 23: return form == kPredecrementForm;
        case 24: case 25: return form == kMemoryForm;
        default: return false;
        }
    }
}

} // namespace

// F-line general instructions: variant = the form of the effective address.
void EmitFloat(Emission &e, const JITEmitter &self) {
    const UWORD form = self.variant;
    const UWORD cmd = Word68k(e.pc + 2);
    const JITOpcodeRowB &row = JITOpcodeTableB[cmd];
    const UWORD cls = cmd >> 13;
    if (form == kImmediateForm) {
        e.next = e.pc + 4 + ImmediateBytes(row, cmd);
        LoadConstant(e, 7, e.pc + 4);
    }
    if (!row.operation) return Refuse(e, form);
    // Register sources and the constant ROM take no operand.
    if (cls == 0 || row.src_kind == JIT_FSRC_CONSTANT_ROM) {
        UndoStep(e, form);
        const int src = LoadSource(e, row, form);
        const int dst = Fp(row.dst_reg);
        if (row.operation == 5) e.Put(Frsp(dst, src));
        else if (row.operation <= 11) SetClass(e, dst, src);
        else EmitOperation(e, kOperations[(row.operation - 28) / 2], dst, src, cmd);
        return;
    }
    if (!Accepted(e, row, cmd, form)) return Refuse(e, form);
    switch (cls) {
    case 2: {
        Restep(e, form, kKindBytes[row.src_kind]);
        const int src = LoadSource(e, row, form);
        const int dst = Fp(row.dst_reg);
        if (row.operation == 1 || row.operation == 7) SetClass(e, dst, src);
        else if (row.operation == 4) e.Put(Frsp(dst, src));
        else EmitOperation(e, kOperations[(row.operation - 28) / 2], dst, src, cmd);
        return;
    }
    case 3:
        Restep(e, form, kKindBytes[row.dst_kind]);
        StoreDestination(e, row, form);
        return;
    case 4: case 5:
        Restep(e, form, 4 * Count((cmd >> 10) & 7));
        MoveControl(e, cmd, form, cls == 4);
        return;
    default:
        MoveMultiple(e, cmd, row.operation, form);
    }
}

namespace {

// Emits the test of a floating-point predicate (0-31) on the FPSCR's result class;
// CR0 then holds it for BranchIfTrue. The signaling predicates (16-31) call the BSUN
// trap on a NaN class, exit PC `exitPC`.
void EmitPredicate(Emission &e, UWORD predicate, ULONG exitPC) {
    e.Put(Mffs(12));
    e.Put(Stfd(12, kBits, 17));
    e.Put(Lwz(7, kBits + 4, 17));
    if (predicate >= 16) {
        e.Put(Rlwinm(9, 7, 20, 27, 31));
        e.Put(Cmpwi(0, 9, kNaNClass));
        ULONG *skip = e.out;
        e.Put(0);
        LoadConstant(e, 18, exitPC);
        Call(e, JITFpuBsunTrap);
        PatchForward(e, skip, Bc(kBoFalse, kCr0Eq, 0));
    }
    // FL FG FE of the result class.
    constexpr ULONG kFL = 0x8000, kFG = 0x4000, kFE = 0x2000;
    struct Test {
        ULONG mask;      // class bits any of which makes it true
        bool unordered;  // a NaN makes it true as well
        bool invert;     // true when none of `mask` (or not a NaN)
    };
    static constexpr Test kTests[16] = {
        {0, false, false},        {kFE, false, false},      {kFG, false, false},
        {kFG | kFE, false, false}, {kFL, false, false},      {kFL | kFE, false, false},
        {kFL | kFG, false, false}, {0, true, true},          {0, true, false},
        {kFE, true, false},       {kFG, true, false},       {kFG | kFE, true, false},
        {kFL, true, false},       {kFL | kFE, true, false}, {kFE, false, true},
        {0, false, true},
    };
    const Test &test = kTests[predicate & 15];
    if (test.unordered && !test.mask) {
        e.Put(Rlwinm(7, 7, 20, 27, 31));
        e.Put(Cmpwi(0, 7, kNaNClass));
    } else if (test.unordered) {
        e.Put(Rlwinm(9, 7, 20, 27, 31));
        e.Put(Xori(9, 9, kNaNClass));
        e.Put(Cntlzw(9, 9));
        e.Put(Rlwinm(9, 9, 27, 31, 31));
        e.Put(AndiDot(7, 7, test.mask));
        e.Put(OrX(7, 7, 9, true));
    } else {
        e.Put(AndiDot(7, 7, test.mask));
    }
    // True: CR0.EQ clear, or set for the inverted tests (and for UN, whose compare
    // is equal on a NaN).
    e.context->branchConditionBit = 0;
    const bool whenEqual = test.unordered && !test.mask ? !test.invert : test.invert;
    e.context->branchConditionSense = whenEqual ? 1 : 0;
}

} // namespace

// FBcc.W (variant 0) and FBcc.L (1); the predicate is in operand 1's kind.
void EmitFBcc(Emission &e, const JITEmitter &self) {
    const UWORD predicate = e.row->kind1 - JIT_KIND_FPRED;
    const LONG d = self.variant == 0 ? LONG(WORD(Word68k(e.pc + 2))) : LONG(Long68k(e.pc + 2));
    const ULONG target = e.pc + 2 + ULONG(d);
    e.next = e.pc + (self.variant == 0 ? 4 : 6);
    EmitPredicate(e, predicate, e.pc + 2);
    EmitBreakCheck(e, target);
    EmitExitIf(e, target);
}

// FDBcc: the counter is the low word of operand 2; the displacement is relative to
// its own word.
void EmitFDBcc(Emission &e, const JITEmitter &) {
    const UWORD predicate = Word68k(e.pc + 2) & 0x3F;
    e.next = e.pc + 6;
    if (predicate > 31) return EmitExitWithCode(e, JITEXIT_UNTRANSLATABLE, e.next);
    const ULONG target = e.pc + 4 + ULONG(LONG(WORD(Word68k(e.pc + 4))));
    const int dn = e.op[1].reg;
    EmitPredicate(e, predicate, e.pc + 2);
    EmitBreakCheck(e, target);
    ULONG *skipIfTrue = e.out;
    e.Put(0);
    e.Put(AndiDot(10, dn, 0xFFFF));
    e.Put(Addi(10, 10, -1));
    e.Put(Rlwimi(dn, 10, 0, 16, 31));
    ULONG *skipIfDone = e.out;
    e.Put(0);
    EmitExit(e, target);
    PatchForward(e, skipIfDone, Bc(kBoTrue, kCr0Eq, 0));
    PatchForward(e, skipIfTrue, BranchIfTrue(e, 0));
}

// FScc to a data register (variant 0) or memory (1, address in r8).
void EmitFScc(Emission &e, const JITEmitter &self) {
    const UWORD predicate = Word68k(e.pc + 2) & 0x3F;
    if (predicate > 31) return EmitExitWithCode(e, JITEXIT_UNTRANSLATABLE, e.next);
    EmitPredicate(e, predicate, e.pc + 2);
    e.Put(Li(0, 0));
    e.Put(BranchIfFalse(e, 8));
    e.Put(Li(0, -1));
    if (self.variant == 0) e.Put(Rlwimi(e.op[1].reg, 0, 0, 24, 31));
    else e.Put(Stb(0, 0, 8));
}

// FTRAPcc: exit code 10 after the instruction when the predicate holds.
void EmitFTrapcc(Emission &e, const JITEmitter &) {
    const UWORD predicate = Word68k(e.pc + 2) & 0x3F;
    if (predicate > 31) return EmitExitWithCode(e, JITEXIT_UNTRANSLATABLE, e.next);
    EmitPredicate(e, predicate, e.pc + 2);
    ULONG *skip = e.out;
    e.Put(0);
    EmitExitWithCode(e, JITEXIT_TRAPCC, e.next);
    PatchForward(e, skip, BranchIfFalse(e, 0));
}

// FSAVE: the unit keeps no state beyond its registers, so it saves the 4-byte idle
// frame, which FRESTORE takes back (address in r8; -(An) stepped by the decoder).
void EmitFSave(Emission &e, const JITEmitter &) {
    e.Put(Lis(0, 0x4100));
    e.Put(Stw(0, 0, 8));
}

// FRESTORE from memory (variant 0) or (An)+ (1, An then stepped by the frame's length).
void EmitFRestore(Emission &e, const JITEmitter &self) {
    const int an = AddressRegister(e);
    if (self.variant == 1) e.Put(Addi(an, an, -4));
    LoadConstant(e, 18, e.pc + 2);
    Call(e, JITFpuRestoreFrame);
    if (self.variant == 1) e.Put(Add(an, an, 8));
}

} // namespace mirabel
