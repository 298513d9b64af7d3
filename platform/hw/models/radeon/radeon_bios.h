#ifndef TAVRO_HW_RADEON_BIOS_H
#define TAVRO_HW_RADEON_BIOS_H
// Synthetic video BIOS images for the Radeon model's expansion ROM: the signature, a PCI
// data structure, the BIOS header (its offset at 0x48) and the tables it points to, all
// little-endian. Tables are written with the helpers below, entry by entry, so a test
// says what the chip driver should run:
//
//   RadeonBios bios;
//   bios.registerTable1.Write(0x0030, 0x1234).Masked(0x0158, 0xFFFF0000, 0x10).End();
//   bios.pllTable.Write(0x02, 0x00030001).Masked(0x03, 1, 0x00, 0x12).Command(2).End();
//   bios.memorySetup.Entry(0x2A, 0x1234).WaitDone().EndMemorySetup();
//   bios.memorySizes = {128, 64, 32};
//   std::vector<UBYTE> rom = BuildRadeonBios(bios);
#include <exec/types.h>
#include <initializer_list>
#include <vector>

namespace tavro::hw {

// Bytes of one table. A table left empty is put in the image as its end mark alone.
class BiosTable {
public:
    // Register tables
    BiosTable &Write(UWORD reg, ULONG value);                   // word reg, then the value
    BiosTable &Masked(UWORD reg, ULONG andMask, ULONG orValue); // bit 14: AND mask, OR value
    BiosTable &Skip(UWORD word, UWORD two);                     // bit 15 set: two bytes skipped
    // PLL tables
    BiosTable &PllWrite(UBYTE index, ULONG value);
    BiosTable &PllMasked(UBYTE index, UBYTE byteShift, UBYTE andMask, UBYTE orValue);
    BiosTable &Command(UBYTE command);                           // 0x80 | command
    // Memory set-up tables
    BiosTable &Entry(UBYTE b, UWORD w);
    BiosTable &WaitDone();                                       // 0x0F
    // The end mark: a zero word (register tables), a zero byte (a table with PLL entries).
    BiosTable &End();
    BiosTable &EndMemorySetup(); // 0xFF
    BiosTable &Bytes(std::initializer_list<UBYTE> bytes);
    const std::vector<UBYTE> &Data() const { return data_; }
    bool Empty() const { return data_.empty(); }

private:
    void Word(UWORD w);
    void Long(ULONG v);
    std::vector<UBYTE> data_;
    bool pll_ = false;
};

struct BiosPllBlock {
    UWORD referenceFrequency = 2700; // 10 kHz units
    UWORD referenceDivider = 12;
    ULONG minimumFrequency = 20000;
    ULONG maximumFrequency = 40000;
    UWORD extra38 = 2700, extra40 = 12;
};

struct RadeonBios {
    UWORD vendor = 0x1002, device = 0x5148;
    BiosTable registerTable1, pllTable, registerTable2, memorySetup;
    // The memory-size probe's entries in MB, largest first; its end mark is added.
    std::vector<UBYTE> memorySizes;
    bool withPllBlock = true;
    BiosPllBlock pll;
};

// Offsets of the parts in a built image, for tests that check what was read where.
struct RadeonBiosLayout {
    UWORD header = 0, registerTable1 = 0, pllBlock = 0, pllTable = 0, memorySizes = 0, registerTable2 = 0,
          memorySetup = 0;
};

std::vector<UBYTE> BuildRadeonBios(const RadeonBios &bios, RadeonBiosLayout *layout = nullptr);

} // namespace tavro::hw

#endif
