#ifndef TAVRO_HW_ATA_IDENTIFY_H
#define TAVRO_HW_ATA_IDENTIFY_H
// The IDENTIFY DEVICE and IDENTIFY PACKET DEVICE answers of a drive, built from what the
// drive is: its size, addressing, transfer modes, cache and power features.
#include <exec/types.h>
#include <array>
#include <string>

namespace tavro::hw {

struct DriveDescription {
    std::string model = "TAVRO VIRTUAL DISK";
    std::string serial = "TV0000000001";
    std::string firmware = "1.0";
    UQUAD sectors = 0x10000;     // capacity in 512-byte sectors (packet devices: unused)
    bool lba = true;             // word 49 bit 9
    bool lba48 = false;          // 48-bit addressing supported and enabled
    bool dma = true;             // word 49 bit 8
    UBYTE pioModes = 0x03;       // word 64: PIO 3 (bit 0) and PIO 4 (bit 1)
    UBYTE mwdmaModes = 0x07;     // word 63: multiword DMA 0-2
    UBYTE udmaModes = 0x3F;      // word 88: UDMA 0-5
    UWORD minMwdmaCycle = 120;   // words 65, 66: multiword DMA cycle times (ns)
    UWORD minPioCycle = 240;     // word 67: PIO cycle without flow control (ns)
    UWORD minPioCycleIordy = 120; // word 68: PIO cycle with IORDY (ns)
    UBYTE multiple = 16;         // word 47: sectors per READ/WRITE MULTIPLE block (0: none)
    bool writeCache = true;      // write cache supported and on
    bool powerManagement = true; // word 86 bit 3
    bool acoustic = false;       // word 86 bit 9
    bool removable = false;      // word 0 bit 7
    bool compactFlash = false;   // word 0 = 0x848A
    // Packet devices
    bool packet = false;         // word 0 bit 15
    UBYTE peripheralType = 5;    // word 0 bits 8-12 (5: CD/DVD)
    bool packet16 = false;       // 16-byte packets (word 0 bits 0-1 = 1)
};

using IdentifyData = std::array<UWORD, 256>;

// Words as the drive holds them (numbers); the drive sends each word low byte first.
IdentifyData BuildIdentify(const DriveDescription &d);
// The bytes in the order the drive sends them.
std::array<UBYTE, 512> IdentifyBytes(const IdentifyData &words);
// Current settings the drive reports back: the multiple count set by SET MULTIPLE MODE, the
// selected transfer mode (0: none selected) and the write cache state.
void SetIdentifyCurrent(IdentifyData &words, UBYTE multiple, UBYTE xferMode, bool writeCacheOn);

} // namespace tavro::hw

#endif
