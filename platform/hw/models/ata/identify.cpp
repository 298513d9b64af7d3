// IDENTIFY data: ATA strings hold two characters per word, the first in the high byte;
// the last word carries the signature 0xA5 and a checksum that makes all 512 bytes sum to 0.
#include "identify.h"
#include <algorithm>

namespace tavro::hw {
namespace {

void PutString(IdentifyData &w, int first, int words, const std::string &text) {
    std::string s = text.substr(0, size_t(words) * 2);
    s.resize(size_t(words) * 2, ' ');
    for (int i = 0; i < words; i++)
        w[size_t(first + i)] = UWORD(UBYTE(s[size_t(2 * i)]) << 8 | UBYTE(s[size_t(2 * i + 1)]));
}

void Seal(IdentifyData &w) {
    w[255] = 0x00A5;
    UBYTE sum = 0;
    for (int i = 0; i < 255; i++) sum = UBYTE(sum + (w[size_t(i)] & 0xFF) + (w[size_t(i)] >> 8));
    sum = UBYTE(sum + 0xA5);
    w[255] = UWORD(UBYTE(-sum) << 8 | 0xA5);
}

} // namespace

IdentifyData BuildIdentify(const DriveDescription &d) {
    IdentifyData w{};
    if (d.packet) {
        // Packet device, DRQ within 3 ms of the command.
        w[0] = UWORD(0x8000 | (d.peripheralType & 0x1F) << 8 | (d.removable ? 0x80 : 0) | (d.packet16 ? 1 : 0));
    } else if (d.compactFlash) {
        w[0] = 0x848A;
    } else {
        w[0] = UWORD(d.removable ? 0x0080 : 0x0040);
    }
    if (!d.packet) {
        // The classic geometry of a drive over 8 GB is 16383/16/63.
        UQUAD cyl = std::min<UQUAD>(d.sectors / (16 * 63), 16383);
        w[1] = UWORD(cyl);
        w[3] = 16;
        w[6] = 63;
    }
    PutString(w, 10, 10, d.serial);
    PutString(w, 23, 4, d.firmware);
    PutString(w, 27, 20, d.model);
    if (!d.packet) w[47] = UWORD(d.multiple ? 0x8000 | d.multiple : 0);
    w[49] = UWORD((d.lba ? 0x0200 : 0) | (d.dma ? 0x0100 : 0) | 0x0800); // IORDY supported
    w[50] = 0x4000;
    w[51] = 0x0200; // PIO timing mode 2
    w[53] = 0x0006; // words 64-70 and 88 are valid
    if (!d.packet) {
        w[54] = w[1];
        w[55] = w[3];
        w[56] = w[6];
        ULONG chs = ULONG(w[1]) * w[3] * w[6];
        w[57] = UWORD(chs);
        w[58] = UWORD(chs >> 16);
        ULONG lba28 = ULONG(std::min<UQUAD>(d.sectors, 0x0FFFFFFF));
        w[60] = UWORD(lba28);
        w[61] = UWORD(lba28 >> 16);
    }
    w[63] = d.dma ? d.mwdmaModes : 0;
    w[64] = d.pioModes & 0x03;
    w[65] = d.minMwdmaCycle;
    w[66] = d.minMwdmaCycle;
    w[67] = d.minPioCycle;
    w[68] = d.minPioCycleIordy;
    w[80] = 0x007E; // ATA/ATAPI-1 to -6
    UWORD supported82 = UWORD((d.writeCache ? 0x0020 : 0) | (d.powerManagement ? 0x0008 : 0) | (d.packet ? 0x0010 : 0));
    UWORD supported83 = UWORD(0x4000 | 0x1000 /* FLUSH CACHE */ | (d.lba48 ? 0x2400 : 0) | (d.acoustic ? 0x0200 : 0));
    w[82] = supported82;
    w[83] = supported83;
    w[84] = 0x4000;
    w[85] = supported82;
    w[86] = UWORD((supported83 & ~0x4000) | (d.powerManagement ? 0x0008 : 0));
    w[87] = 0x4000;
    w[88] = d.dma ? d.udmaModes : 0;
    w[93] = d.packet ? 0 : 0x4000;
    if (!d.packet && d.lba48) {
        for (int i = 0; i < 4; i++) w[size_t(100 + i)] = UWORD(d.sectors >> (16 * i));
    }
    Seal(w);
    return w;
}

void SetIdentifyCurrent(IdentifyData &w, UBYTE multiple, UBYTE xferMode, bool writeCacheOn) {
    if (w[0] & 0x8000) {
        // Packet devices have no multiple mode.
    } else {
        w[59] = UWORD(multiple ? 0x0100 | multiple : 0);
        w[85] = UWORD(writeCacheOn ? w[85] | 0x0020 : w[85] & ~0x0020);
    }
    w[63] &= 0x00FF;
    w[88] &= 0x00FF;
    if ((xferMode & 0xF8) == 0x20) w[63] |= UWORD(0x100 << (xferMode & 7));
    if ((xferMode & 0xF8) == 0x40) w[88] |= UWORD(0x100 << (xferMode & 7));
    Seal(w);
}

std::array<UBYTE, 512> IdentifyBytes(const IdentifyData &words) {
    std::array<UBYTE, 512> b{};
    for (size_t i = 0; i < 256; i++) {
        b[2 * i] = UBYTE(words[i]);
        b[2 * i + 1] = UBYTE(words[i] >> 8);
    }
    return b;
}

} // namespace tavro::hw
