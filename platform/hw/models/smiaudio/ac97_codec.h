#ifndef TAVRO_HW_AC97_CODEC_H
#define TAVRO_HW_AC97_CODEC_H
// The AC97 codec on the chip's link: 64 16-bit registers at even numbers, the vendor and
// ID words read-only, everything else stored as written.
#include <cstdint>

namespace tavro::hw {

class Ac97Codec {
public:
    Ac97Codec() { Reset(); }
    void Reset();
    uint16_t Read(unsigned reg) const;
    void Write(unsigned reg, uint16_t value);
    uint16_t vendor = 0x414C, id = 0x4760;
    // Fault switch: this many register writes store a value with bit 0 flipped, so the
    // program's read-back sees a difference.
    unsigned corruptWrites = 0;
    unsigned writes = 0;

private:
    uint16_t regs_[64] = {};
};

} // namespace tavro::hw

#endif
