#ifndef TAVRO_HW_I8051_CORE_H
#define TAVRO_HW_I8051_CORE_H
// An 8051 core: the whole instruction set with its machine-cycle timing, 256 bytes of
// internal RAM, the standard special registers, both timers (modes 0-2) and the interrupt
// vectors a chip wires up. Code and external data come from the chip through callbacks.
#include <cstdint>
#include <functional>

namespace tavro::hw {

class I8051Core {
public:
    // Special registers the core gives a meaning.
    enum Sfr : uint8_t {
        SP = 0x81, DPL = 0x82, DPH = 0x83, TCON = 0x88, TMOD = 0x89, TL0 = 0x8A, TL1 = 0x8B,
        TH0 = 0x8C, TH1 = 0x8D, IE = 0xA8, IP = 0xB8, PSW = 0xD0, ACC = 0xE0, B = 0xF0
    };
    std::function<uint8_t(uint16_t)> code;
    std::function<uint8_t(uint16_t)> readX;
    std::function<void(uint16_t, uint8_t)> writeX;
    // Which external interrupt sources are pending (a chip's vector n is at 8n + 3; the
    // core raises the timers itself). Asked before every instruction.
    std::function<bool(int vector)> pendingExternal;
    // Whether a chip-level source may interrupt (its enable bit lives in a chip register).
    std::function<bool(int vector)> enabledExternal;

    void Reset();
    // Runs whole instructions until at least cycles machine cycles were spent; answers
    // the cycles really spent.
    uint64_t Run(uint64_t cycles);
    // One instruction (or an interrupt entry); answers its machine cycles.
    unsigned Step();
    // Spends up to max machine cycles at once while the core waits in a loop on one of its
    // own bits ("jb/jnb bit,$") that only an interrupt can change, stopping where a timer
    // overflows. Answers the cycles spent (0: not waiting so).
    uint64_t SkipIdle(uint64_t max);

    uint64_t Cycles() const { return cycles_; }
    uint16_t Pc() const { return pc_; }
    uint8_t Iram(uint8_t at) const { return iram_[at]; }
    uint8_t Sfr(uint8_t at) const { return sfr_[at & 0x7F]; }
    uint8_t A() const { return sfr_[ACC & 0x7F]; }
    bool InInterrupt() const { return inService_ != 0; }

private:
    uint8_t Fetch() { return code ? code(pc_++) : 0xFF; }
    uint8_t &SfrRef(uint8_t at) { return sfr_[at & 0x7F]; }
    uint8_t &Acc() { return SfrRef(ACC); }
    uint8_t ReadDirect(uint8_t at);
    void WriteDirect(uint8_t at, uint8_t v);
    uint8_t &Reg(unsigned n) { return iram_[(SfrRef(PSW) & 0x18) + n]; }
    bool ReadBit(uint8_t bit);
    void WriteBit(uint8_t bit, bool v);
    bool Carry() { return SfrRef(PSW) & 0x80; }
    void SetCarry(bool c) { SfrRef(PSW) = (SfrRef(PSW) & 0x7F) | (c ? 0x80 : 0); }
    void Push(uint8_t v) { iram_[++SfrRef(SP)] = v; }
    uint8_t Pop() { return iram_[SfrRef(SP)--]; }
    void Add(uint8_t v, bool withCarry);
    void Subb(uint8_t v);
    void Jump(bool take, int8_t rel) { if (take) pc_ = uint16_t(pc_ + rel); }
    uint16_t Dptr() { return uint16_t(SfrRef(DPH) << 8 | SfrRef(DPL)); }
    void SetDptr(uint16_t v) { SfrRef(DPH) = v >> 8; SfrRef(DPL) = v & 0xFF; }
    void Timers(unsigned cycles);
    bool TakeInterrupt();
    unsigned Execute(uint8_t op);

    uint8_t iram_[256] = {};
    uint8_t sfr_[128] = {};
    uint16_t pc_ = 0;
    uint64_t cycles_ = 0;
    unsigned inService_ = 0; // interrupt levels entered and not yet left by RETI
};

} // namespace tavro::hw

#endif
