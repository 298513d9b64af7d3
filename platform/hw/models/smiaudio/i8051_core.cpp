// The 8051 instruction set, decoded by the opcode's column (operand kind) and row
// (operation) as the chip's opcode map is laid out.
#include "i8051_core.h"

namespace tavro::hw {
namespace {

// Overflow and run flags of the two timers in TCON, then the global enable bit of IE.
constexpr uint8_t kTf1 = 0x80, kTr1 = 0x40, kTf0 = 0x20, kTr0 = 0x10;
constexpr uint8_t kEa = 0x80;

// Machine cycles of each opcode: 1 unless listed here.
struct CycleTable {
    // Step takes its timing from this table, which is built at compile time; later lines override
    // the 1 set first.
    uint8_t c[256];
    constexpr CycleTable() : c{} {
        for (int i = 0; i < 256; i++) c[i] = 1;
        for (int i = 0x01; i < 0x100; i += 0x10) c[i] = 2; // AJMP / ACALL
        for (int op : {0x02, 0x12, 0x22, 0x32, 0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80,
                       0x90, 0xA0, 0xB0, 0xC0, 0xD0, 0xE0, 0xF0, 0x72, 0x82, 0x92, 0x43, 0x53,
                       0x63, 0x73, 0x83, 0x93, 0xA3, 0xE2, 0xF2, 0xE3, 0xF3, 0x75, 0x85, 0xB4,
                       0xB5, 0xD5})
            c[op] = 2;
        for (int op = 0x86; op <= 0x8F; op++) c[op] = 2;
        for (int op = 0xA6; op <= 0xAF; op++) c[op] = 2;
        for (int op = 0xB6; op <= 0xBF; op++) c[op] = 2;
        for (int op = 0xD8; op <= 0xDF; op++) c[op] = 2;
        // DIV AB and MUL AB.
        c[0x84] = c[0xA4] = 4;
    }
};
constexpr CycleTable kCycles;

bool Parity(uint8_t v) { return __builtin_parity(v); }

} // namespace

// Internal RAM and the cycle count are left as they are; only the special registers, the program
// counter and the interrupt state start afresh.
void I8051Core::Reset() {
    for (auto &b : sfr_) b = 0;
    SfrRef(SP) = 0x07;
    for (uint8_t p : {0x80, 0x90, 0xA0, 0xB0}) SfrRef(p) = 0xFF; // port latches
    pc_ = 0;
    inService_ = 0;
}

uint8_t I8051Core::ReadDirect(uint8_t at) {
    if (at < 0x80) return iram_[at];
    // The parity bit is worked out from the accumulator on each read rather than kept up to date:
    // an accumulator of 0x07 has three bits set and reads as 1.
    if (at == PSW) return uint8_t((SfrRef(PSW) & 0xFE) | (Parity(Acc()) ? 1 : 0));
    return SfrRef(at);
}

void I8051Core::WriteDirect(uint8_t at, uint8_t v) {
    if (at < 0x80) iram_[at] = v;
    else SfrRef(at) = v;
}

bool I8051Core::ReadBit(uint8_t bit) {
    // Bits below 0x80 lie in RAM from 0x20 up, the others in the special register whose address is
    // the bit number with its low three bits cleared. Bit 0x2B is bit 3 of 0x25; bit 0xD7 is bit 7
    // of 0xD0.
    uint8_t byte = bit < 0x80 ? uint8_t(0x20 + (bit >> 3)) : uint8_t(bit & 0xF8);
    return (ReadDirect(byte) >> (bit & 7)) & 1;
}

void I8051Core::WriteBit(uint8_t bit, bool v) {
    uint8_t byte = bit < 0x80 ? uint8_t(0x20 + (bit >> 3)) : uint8_t(bit & 0xF8);
    uint8_t m = uint8_t(1 << (bit & 7));
    // Reads the register itself, not through ReadDirect, so that the computed parity is not stored
    // back into PSW.
    uint8_t cur = byte < 0x80 ? iram_[byte] : SfrRef(byte);
    WriteDirect(byte, v ? (cur | m) : (cur & ~m));
}

void I8051Core::Add(uint8_t v, bool withCarry) {
    uint8_t a = Acc(), c = withCarry && Carry();
    unsigned sum = a + v + c;
    // Clears carry (0x80), auxiliary carry (0x40) and overflow (0x04) before setting them anew;
    // the old carry has been read by now.
    uint8_t psw = SfrRef(PSW) & ~0xC4;
    if (sum > 0xFF) psw |= 0x80;
    if (((a & 0x0F) + (v & 0x0F) + c) > 0x0F) psw |= 0x40;
    // Signed overflow means both operands have the same sign and the sum has the other: 0x7F +
    // 0x01 gives 0x80 with overflow and auxiliary carry set, and no carry.
    if (((a ^ sum) & (v ^ sum) & 0x80) != 0) psw |= 0x04;
    SfrRef(PSW) = psw;
    Acc() = uint8_t(sum);
}

void I8051Core::Subb(uint8_t v) {
    uint8_t a = Acc(), c = Carry();
    int diff = a - v - c;
    uint8_t psw = SfrRef(PSW) & ~0xC4;
    if (diff < 0) psw |= 0x80;
    if ((a & 0x0F) < (v & 0x0F) + c) psw |= 0x40;
    // Overflow here needs operands of different sign and a result whose sign differs from the
    // accumulator's: 0x80 - 0x01 gives 0x7F with overflow set and no borrow.
    if (((a ^ v) & (a ^ uint8_t(diff)) & 0x80) != 0) psw |= 0x04;
    SfrRef(PSW) = psw;
    Acc() = uint8_t(diff);
}

// Moves the running timers on by a whole batch of cycles, which may be one instruction or a long
// stretch from SkipIdle. Flags are only ever set here, and gathered in tcon until the end; a timer
// in mode 3 does not count.
void I8051Core::Timers(unsigned cycles) {
    uint8_t tcon = SfrRef(TCON), tmod = SfrRef(TMOD);
    for (int t = 0; t < 2; t++) {
        if (!(tcon & (t ? kTr1 : kTr0))) continue;
        uint8_t mode = (tmod >> (t * 4)) & 3;
        uint8_t &tl = SfrRef(t ? TL1 : TL0), &th = SfrRef(t ? TH1 : TH0);
        bool overflow = false;
        if (mode == 1 || mode == 0) {
            unsigned bits = mode == 1 ? 16 : 13;
            // Mode 0 is a 13-bit count, eight bits in TH and the low five in TL. TL's upper three
            // bits take no part and are put back unchanged.
            uint32_t v = mode == 1 ? uint32_t(th << 8 | tl) : uint32_t(th << 5 | (tl & 0x1F));
            v += cycles;
            if (v >> bits) overflow = true;
            v &= (1u << bits) - 1;
            if (mode == 1) { th = uint8_t(v >> 8); tl = uint8_t(v); }
            else { th = uint8_t(v >> 5); tl = uint8_t((tl & 0xE0) | (v & 0x1F)); }
        } else if (mode == 2) {
            unsigned v = tl + cycles;
            // Each overflow reloads from TH: TL 0xFE and TH 0xF0 after 4 cycles make 0x102, then
            // 0xF2. The loop covers batches longer than one timer period.
            while (v > 0xFF) { overflow = true; v = v - 0x100 + th; }
            tl = uint8_t(v);
        }
        if (overflow) tcon |= t ? kTf1 : kTf0;
    }
    SfrRef(TCON) = tcon;
}

// One level of interrupts, taken between instructions; the timers' flags clear on entry.
bool I8051Core::TakeInterrupt() {
    uint8_t ie = SfrRef(IE);
    // While a handler runs, nothing else is taken until its RETI lowers inService_.
    if (inService_ || !(ie & kEa)) return false;
    int vector = -1;
    uint8_t tcon = SfrRef(TCON);
    // The order of the tests is the priority: timer 0, timer 1, then the external sources in the
    // order listed.
    if ((ie & 0x02) && (tcon & kTf0)) { vector = 1; SfrRef(TCON) &= ~kTf0; }
    else if ((ie & 0x08) && (tcon & kTf1)) { vector = 3; SfrRef(TCON) &= ~kTf1; }
    else {
        for (int v : {0, 2, 4, 5, 6, 7}) {
            if (pendingExternal && enabledExternal && enabledExternal(v) && pendingExternal(v)) {
                vector = v;
                break;
            }
        }
    }
    if (vector < 0) return false;
    // Low byte first, as RET and RETI pop the high byte first.
    Push(uint8_t(pc_));
    Push(uint8_t(pc_ >> 8));
    // Vectors are 8 bytes apart from 0x03: timer 0 enters at 0x0B, timer 1 at 0x1B.
    pc_ = uint16_t(vector * 8 + 3);
    inService_++;
    return true;
}

unsigned I8051Core::Step() {
    unsigned spent;
    if (TakeInterrupt()) spent = 2;
    else {
        uint8_t op = Fetch();
        // The time comes from the table; the value Execute returns is not used.
        spent = kCycles.c[op];
        Execute(op);
    }
    cycles_ += spent;
    // Timers run after the instruction, so one that starts a timer has its own cycles counted.
    Timers(spent);
    return spent;
}

// Passes over the time a program spends in a one-instruction wait loop without stepping it, and
// returns the cycles skipped. A return of 0 means nothing was changed and the caller has to step.
uint64_t I8051Core::SkipIdle(uint64_t max) {
    if (!code) return 0;
    uint8_t op = code(pc_);
    // The loop is a JB or JNB whose jump leads to itself: the instruction is 3 bytes long, and
    // 0xFD is -3.
    if ((op != 0x20 && op != 0x30) || code(uint16_t(pc_ + 2)) != 0xFD) return 0;
    uint8_t bit = code(uint16_t(pc_ + 1));
    if (bit >= 0x80) return 0; // a special register's bit may change by itself
    if (SfrRef(TCON) & (kTf0 | kTf1)) return 0; // a timer's interrupt is due first
    if (pendingExternal && enabledExternal) {
        for (int v = 0; v < 8; v++)
            if (enabledExternal(v) && pendingExternal(v)) return 0;
    }
    // Up to the next timer overflow (where an interrupt may come).
    uint64_t limit = max;
    uint8_t tcon = SfrRef(TCON), tmod = SfrRef(TMOD);
    for (int t = 0; t < 2; t++) {
        // Only 16-bit mode is computed ahead. A stopped timer sets no limit, while one running in
        // another mode forbids skipping.
        if (!(tcon & (t ? kTr1 : kTr0)) || ((tmod >> (t * 4)) & 3) != 1) {
            if ((tcon & (t ? kTr1 : kTr0))) limit = 0; // other modes: step them one by one
            continue;
        }
        uint32_t v = uint32_t(SfrRef(t ? TH1 : TH0) << 8 | SfrRef(t ? TL1 : TL0));
        uint64_t toOverflow = 0x10000 - v;
        if (toOverflow <= 2) return 0;
        // Stops short of the overflow so that Step meets it: a timer at 0xFF00 has 256 cycles to
        // go and allows 254.
        if (toOverflow - 2 < limit) limit = toOverflow - 2;
    }
    limit &= ~uint64_t(1); // whole 2-cycle loop passes
    if (limit == 0) return 0;
    cycles_ += limit;
    // The timers must move with cycles_. The program counter stays, as whole passes end where they
    // began.
    Timers(unsigned(limit));
    return limit;
}

// Runs whole instructions, so it can go past the request by up to 3 cycles, the longest
// instruction taking 4. The return value is the time really spent.
uint64_t I8051Core::Run(uint64_t cycles) {
    uint64_t start = cycles_;
    while (cycles_ - start < cycles) Step();
    return cycles_ - start;
}

unsigned I8051Core::Execute(uint8_t op) {
    uint8_t col = op & 0x0F, row = op >> 4;
    // Columns 4-F name the operand of the row's operation.
    if (col >= 5 && !(op == 0xA5)) {
        // Columns 5 (direct), 6-7 (@R0/@R1) and 8-F (R0-R7) share one set of operations.
        uint8_t direct = 0;
        // For column 5 the direct address must be fetched before get or set is used, which is why
        // the rows below begin with that fetch. Columns 6-7 index iram_ even at 0x80 and above,
        // where a direct address means a special register.
        auto get = [&]() -> uint8_t {
            if (col == 5) return ReadDirect(direct);
            if (col < 8) return iram_[Reg(col - 6)];
            return Reg(col - 8);
        };
        auto set = [&](uint8_t v) {
            if (col == 5) WriteDirect(direct, v);
            else if (col < 8) iram_[Reg(col - 6)] = v;
            else Reg(col - 8) = v;
        };
        switch (row) {
        case 0x0: if (col == 5) direct = Fetch(); set(uint8_t(get() + 1)); return 1;
        case 0x1: if (col == 5) direct = Fetch(); set(uint8_t(get() - 1)); return 1;
        case 0x2: if (col == 5) direct = Fetch(); Add(get(), false); return 1;
        case 0x3: if (col == 5) direct = Fetch(); Add(get(), true); return 1;
        case 0x4: if (col == 5) direct = Fetch(); Acc() |= get(); return 1;
        case 0x5: if (col == 5) direct = Fetch(); Acc() &= get(); return 1;
        case 0x6: if (col == 5) direct = Fetch(); Acc() ^= get(); return 1;
        // The operand's address comes before the immediate byte in the code, so the two fetches
        // must keep this order.
        case 0x7: if (col == 5) direct = Fetch(); set(Fetch()); return 1;
        case 0x8: {
            if (col == 5) { // MOV dir,dir: source first
                uint8_t src = Fetch(), dst = Fetch();
                WriteDirect(dst, ReadDirect(src));
                return 1;
            }
            uint8_t dst = Fetch();
            WriteDirect(dst, get());
            return 1;
        }
        case 0x9: if (col == 5) direct = Fetch(); Subb(get()); return 1;
        case 0xA: { // MOV op,dir (col 5 is the reserved opcode A5, handled below)
            uint8_t src = Fetch();
            set(ReadDirect(src));
            return 1;
        }
        case 0xB: { // CJNE op,#imm / CJNE A,dir
            uint8_t left, right;
            // Column 5 compares the accumulator with a direct byte; the others compare their
            // operand with an immediate one.
            if (col == 5) { direct = Fetch(); left = Acc(); right = ReadDirect(direct); }
            else { left = get(); right = Fetch(); }
            int8_t rel = int8_t(Fetch());
            // Carry is the unsigned comparison: 0x05 against 0x80 sets it. Neither operand
            // changes.
            SetCarry(left < right);
            Jump(left != right, rel);
            return 1;
        }
        case 0xC: { if (col == 5) direct = Fetch(); uint8_t t = get(); set(Acc()); Acc() = t; return 1; }
        case 0xD:
            if (col == 6 || col == 7) { // XCHD A,@Ri
                uint8_t &m = iram_[Reg(col - 6)];
                uint8_t a = Acc();
                // Swaps the low halves only: 0x12 and 0x34 become 0x14 and 0x32.
                Acc() = uint8_t((a & 0xF0) | (m & 0x0F));
                m = uint8_t((m & 0xF0) | (a & 0x0F));
                return 1;
            } else { // DJNZ
                if (col == 5) direct = Fetch();
                // The count drops before the test, so a start value of 0 wraps to 0xFF and gives
                // 256 passes.
                uint8_t v = uint8_t(get() - 1);
                set(v);
                int8_t rel = int8_t(Fetch());
                Jump(v != 0, rel);
                return 1;
            }
        case 0xE: if (col == 5) direct = Fetch(); Acc() = get(); return 1;
        case 0xF: if (col == 5) direct = Fetch(); set(Acc()); return 1;
        }
    }
    if ((op & 0x1F) == 0x01) { // AJMP
        uint8_t lo = Fetch();
        // The opcode's top three bits become address bits 10-8: opcode 0xE1 with 0x34 leads to
        // 0x734 within the 2 KB page. The page is that of the next instruction, since pc_ has
        // already moved past this one.
        pc_ = uint16_t((pc_ & 0xF800) | ((op & 0xE0) << 3) | lo);
        return 1;
    }
    if ((op & 0x1F) == 0x11) { // ACALL
        uint8_t lo = Fetch();
        Push(uint8_t(pc_));
        Push(uint8_t(pc_ >> 8));
        pc_ = uint16_t((pc_ & 0xF800) | ((op & 0xE0) << 3) | lo);
        return 1;
    }
    switch (op) {
    case 0x00: case 0xA5: return 1;
    case 0x02: { uint8_t h = Fetch(), l = Fetch(); pc_ = uint16_t(h << 8 | l); return 1; }
    case 0x12: {
        uint8_t h = Fetch(), l = Fetch();
        // Both address bytes are fetched before the push, so the saved address is that of the next
        // instruction.
        Push(uint8_t(pc_));
        Push(uint8_t(pc_ >> 8));
        pc_ = uint16_t(h << 8 | l);
        return 1;
    }
    case 0x22: case 0x32: {
        uint8_t h = Pop(), l = Pop();
        pc_ = uint16_t(h << 8 | l);
        // RETI alone ends the interrupt. A handler left by RET would keep further ones blocked.
        if (op == 0x32 && inService_) inService_--;
        return 1;
    }
    case 0x42: { uint8_t d = Fetch(); WriteDirect(d, ReadDirect(d) | Acc()); return 1; }
    case 0x52: { uint8_t d = Fetch(); WriteDirect(d, ReadDirect(d) & Acc()); return 1; }
    case 0x62: { uint8_t d = Fetch(); WriteDirect(d, ReadDirect(d) ^ Acc()); return 1; }
    case 0x43: { uint8_t d = Fetch(), i = Fetch(); WriteDirect(d, ReadDirect(d) | i); return 1; }
    case 0x53: { uint8_t d = Fetch(), i = Fetch(); WriteDirect(d, ReadDirect(d) & i); return 1; }
    case 0x63: { uint8_t d = Fetch(), i = Fetch(); WriteDirect(d, ReadDirect(d) ^ i); return 1; }
    case 0x72: { uint8_t b = Fetch(); SetCarry(Carry() || ReadBit(b)); return 1; }
    case 0x82: { uint8_t b = Fetch(); SetCarry(Carry() && ReadBit(b)); return 1; }
    case 0xA0: { uint8_t b = Fetch(); SetCarry(Carry() || !ReadBit(b)); return 1; }
    case 0xB0: { uint8_t b = Fetch(); SetCarry(Carry() && !ReadBit(b)); return 1; }
    case 0x92: { uint8_t b = Fetch(); WriteBit(b, Carry()); return 1; }
    case 0xA2: { uint8_t b = Fetch(); SetCarry(ReadBit(b)); return 1; }
    case 0xB2: { uint8_t b = Fetch(); WriteBit(b, !ReadBit(b)); return 1; }
    case 0xC2: { uint8_t b = Fetch(); WriteBit(b, false); return 1; }
    case 0xD2: { uint8_t b = Fetch(); WriteBit(b, true); return 1; }
    case 0xB3: SetCarry(!Carry()); return 1;
    case 0xC3: SetCarry(false); return 1;
    case 0xD3: SetCarry(true); return 1;
    // The address is just the 8 bits of R0 or R1. With no reader attached the bus gives 0xFF, and
    // without a writer a store is dropped.
    case 0xE2: case 0xE3: Acc() = readX ? readX(Reg(op & 1)) : 0xFF; return 1;
    case 0xF2: case 0xF3: if (writeX) writeX(Reg(op & 1), Acc()); return 1;
    case 0xE0: Acc() = readX ? readX(Dptr()) : 0xFF; return 1;
    case 0xF0: if (writeX) writeX(Dptr(), Acc()); return 1;
    case 0x03: Acc() = uint8_t(Acc() >> 1 | Acc() << 7); return 1;
    // The outgoing bit is saved first because the old carry is still needed for the bit shifted
    // in.
    case 0x13: { bool c = Acc() & 1; Acc() = uint8_t(Acc() >> 1 | (Carry() ? 0x80 : 0)); SetCarry(c); return 1; }
    case 0x23: Acc() = uint8_t(Acc() << 1 | Acc() >> 7); return 1;
    case 0x33: { bool c = Acc() & 0x80; Acc() = uint8_t(Acc() << 1 | (Carry() ? 1 : 0)); SetCarry(c); return 1; }
    case 0x73: pc_ = uint16_t(Acc() + Dptr()); return 1;
    // pc_ is already past this opcode, so the table offset counts from the next instruction.
    case 0x83: Acc() = code ? code(uint16_t(pc_ + Acc())) : 0xFF; return 1;
    case 0x93: Acc() = code ? code(uint16_t(Dptr() + Acc())) : 0xFF; return 1;
    case 0xA3: SetDptr(uint16_t(Dptr() + 1)); return 1;
    case 0x04: Acc()++; return 1;
    case 0x14: Acc()--; return 1;
    case 0x24: Add(Fetch(), false); return 1;
    case 0x34: Add(Fetch(), true); return 1;
    case 0x44: Acc() |= Fetch(); return 1;
    case 0x54: Acc() &= Fetch(); return 1;
    case 0x64: Acc() ^= Fetch(); return 1;
    case 0x74: Acc() = Fetch(); return 1;
    case 0x94: Subb(Fetch()); return 1;
    case 0x84: { // DIV AB
        uint8_t a = Acc(), b = SfrRef(B);
        uint8_t psw = SfrRef(PSW) & ~0x84;
        // Division by zero sets overflow and leaves A and B as they were. Carry is cleared in both
        // cases.
        if (b == 0) psw |= 0x04;
        else { Acc() = a / b; SfrRef(B) = a % b; }
        SfrRef(PSW) = psw;
        return 1;
    }
    case 0xA4: { // MUL AB
        unsigned p = unsigned(Acc()) * SfrRef(B);
        Acc() = uint8_t(p);
        SfrRef(B) = uint8_t(p >> 8);
        // Overflow tells that B holds part of the product: 0x50 times 0xA0 is 0x3200, so B is 0x32
        // and A is 0. Carry is cleared.
        SfrRef(PSW) = uint8_t((SfrRef(PSW) & ~0x84) | (p > 0xFF ? 0x04 : 0));
        return 1;
    }
    case 0xB4: {
        uint8_t imm = Fetch();
        int8_t rel = int8_t(Fetch());
        SetCarry(Acc() < imm);
        Jump(Acc() != imm, rel);
        return 1;
    }
    case 0xC4: Acc() = uint8_t(Acc() << 4 | Acc() >> 4); return 1;
    case 0xD4: { // DA A
        unsigned a = Acc();
        bool c = Carry();
        // Corrects a sum of two decimal-coded bytes, low digit first since it may carry into the
        // high one: 0x19 + 0x28 leaves 0x41 with auxiliary carry, and adding 6 makes 0x47.
        if ((a & 0x0F) > 9 || (SfrRef(PSW) & 0x40)) a += 0x06;
        if (a > 0xFF) c = true;
        // The mask keeps a ninth bit, so a carry out of the first step counts. From 0x9A the steps
        // give 0xA0, then 0x100: A is 0 with carry set. Carry is set here but not cleared.
        if (((a >> 4) & 0x1F) > 9 || c) a += 0x60;
        if (a > 0xFF) c = true;
        Acc() = uint8_t(a);
        SetCarry(c);
        return 1;
    }
    case 0xE4: Acc() = 0; return 1;
    case 0xF4: Acc() = uint8_t(~Acc()); return 1;
    case 0x10: { // JBC
        uint8_t b = Fetch();
        // The offset is fetched whether or not the jump is taken, as pc_ must end up past the
        // instruction.
        int8_t rel = int8_t(Fetch());
        if (ReadBit(b)) { WriteBit(b, false); Jump(true, rel); }
        return 1;
    }
    case 0x20: { uint8_t b = Fetch(); int8_t rel = int8_t(Fetch()); Jump(ReadBit(b), rel); return 1; }
    case 0x30: { uint8_t b = Fetch(); int8_t rel = int8_t(Fetch()); Jump(!ReadBit(b), rel); return 1; }
    case 0x40: { int8_t rel = int8_t(Fetch()); Jump(Carry(), rel); return 1; }
    case 0x50: { int8_t rel = int8_t(Fetch()); Jump(!Carry(), rel); return 1; }
    case 0x60: { int8_t rel = int8_t(Fetch()); Jump(Acc() == 0, rel); return 1; }
    case 0x70: { int8_t rel = int8_t(Fetch()); Jump(Acc() != 0, rel); return 1; }
    case 0x80: { int8_t rel = int8_t(Fetch()); Jump(true, rel); return 1; }
    case 0x90: { uint8_t h = Fetch(), l = Fetch(); SetDptr(uint16_t(h << 8 | l)); return 1; }
    case 0xC0: { uint8_t d = Fetch(); Push(ReadDirect(d)); return 1; }
    // The write comes after the pop, so a POP into the stack pointer leaves it at the popped
    // value.
    case 0xD0: { uint8_t d = Fetch(); WriteDirect(d, Pop()); return 1; }
    }
    return 1;
}

} // namespace tavro::hw
