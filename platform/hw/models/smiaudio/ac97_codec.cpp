// Power-on values of the mixer registers as an AC97 codec comes up: muted volumes.
#include "ac97_codec.h"

namespace tavro::hw {
namespace {

struct Default { uint8_t reg; uint16_t value; };
constexpr Default kDefaults[] = {
    {0x02, 0x8000}, {0x04, 0x8000}, {0x06, 0x8000}, {0x0A, 0x0000}, {0x0C, 0x8008},
    {0x0E, 0x8008}, {0x10, 0x8808}, {0x12, 0x8808}, {0x14, 0x8808}, {0x16, 0x8808},
    {0x18, 0x8808}, {0x1A, 0x0000}, {0x1C, 0x8000}, {0x26, 0x000F}, {0x2C, 0xBB80},
};

} // namespace

void Ac97Codec::Reset() {
    for (auto &r : regs_) r = 0;
    // Registers are 16 bits wide at even numbers, so 0x2C is entry 22.
    for (const Default &d : kDefaults) regs_[d.reg >> 1] = d.value;
}

uint16_t Ac97Codec::Read(unsigned reg) const {
    // Drops bit 0 and the bits above 6, so 0x83 reaches register 0x02.
    reg &= 0x7E;
    if (reg == 0x7C) return vendor;
    if (reg == 0x7E) return id;
    return regs_[reg >> 1];
}

void Ac97Codec::Write(unsigned reg, uint16_t value) {
    reg &= 0x7E;
    // Counts each write, including those to read-only registers and resets.
    writes++;
    if (reg == 0x7C || reg == 0x7E) return;
    if (reg == 0x00) { Reset(); return; }
    // Ignored writes and resets return earlier and use up none of the faults.
    if (corruptWrites) {
        corruptWrites--;
        value ^= 1;
    }
    regs_[reg >> 1] = value;
}

} // namespace tavro::hw
