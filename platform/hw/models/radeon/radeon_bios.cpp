// The synthetic video BIOS image.
#include "radeon_bios.h"

namespace tavro::hw {
namespace {

// Builds a video BIOS image in one growing byte vector and notes the offset of each part on the
// way. The BiosTable methods encode entries into a byte list of their own. BuildRadeonBios lays
// down the fixed signature, PCIR and header areas, appends the tables behind them, and then writes
// their offsets into the header. Padding, size fields and checksum come last, in that order,
// because the sum covers everything before it.
constexpr UWORD kPcirAt = 0x60;
constexpr UWORD kHeaderAt = 0x80;
constexpr UWORD kHeaderBytes = 0x50;

void Put16(std::vector<UBYTE> &image, size_t at, UWORD v) {
    image[at] = UBYTE(v);
    image[at + 1] = UBYTE(v >> 8);
}
void Put32(std::vector<UBYTE> &image, size_t at, ULONG v) {
    Put16(image, at, UWORD(v));
    Put16(image, at + 2, UWORD(v >> 16));
}

// Appends bytes and answers where they start.
UWORD Append(std::vector<UBYTE> &image, const std::vector<UBYTE> &bytes) {
    // Offsets are 16 bits wide, like the header fields that carry them, so a part has to start
    // below 0x10000.
    UWORD at = UWORD(image.size());
    image.insert(image.end(), bytes.begin(), bytes.end());
    return at;
}

} // namespace

void BiosTable::Word(UWORD w) {
    data_.push_back(UBYTE(w));
    data_.push_back(UBYTE(w >> 8));
}
void BiosTable::Long(ULONG v) {
    Word(UWORD(v));
    Word(UWORD(v >> 16));
}

BiosTable &BiosTable::Write(UWORD reg, ULONG value) {
    // Thirteen bits of register number leave bits 14 and 15 free to mark the other kinds of entry.
    // Write(0x0030, 0x1234) appends 30 00 34 12 00 00.
    Word(reg & 0x1FFF);
    Long(value);
    return *this;
}
BiosTable &BiosTable::Masked(UWORD reg, ULONG andMask, ULONG orValue) {
    // Masked(0x0158, 0xFFFF0000, 0x10) gives the word 0x4158, then the mask, then the OR value:
    // ten bytes in all.
    Word(UWORD((reg & 0x1FFF) | 0x4000));
    Long(andMask);
    Long(orValue);
    return *this;
}
BiosTable &BiosTable::Skip(UWORD word, UWORD two) {
    Word(UWORD(word | 0x8000));
    Word(two);
    return *this;
}
BiosTable &BiosTable::PllWrite(UBYTE index, ULONG value) {
    // Set by the first PLL entry and kept from then on; End picks its mark by it.
    pll_ = true;
    data_.push_back(UBYTE(index & 0x3F));
    Long(value);
    return *this;
}
BiosTable &BiosTable::PllMasked(UBYTE index, UBYTE byteShift, UBYTE andMask, UBYTE orValue) {
    pll_ = true;
    // PllMasked(0x03, 1, 0x00, 0x12) appends 43 01 00 12.
    data_.insert(data_.end(), {UBYTE((index & 0x3F) | 0x40), byteShift, andMask, orValue});
    return *this;
}
BiosTable &BiosTable::Command(UBYTE command) {
    pll_ = true;
    data_.push_back(UBYTE(0x80 | (command & 0x3F)));
    return *this;
}
BiosTable &BiosTable::Entry(UBYTE b, UWORD w) {
    data_.push_back(b);
    Word(w);
    return *this;
}
BiosTable &BiosTable::WaitDone() {
    data_.push_back(0x0F);
    return *this;
}
BiosTable &BiosTable::End() {
    if (pll_) data_.push_back(0);
    else Word(0);
    return *this;
}
BiosTable &BiosTable::EndMemorySetup() {
    data_.push_back(0xFF);
    return *this;
}
BiosTable &BiosTable::Bytes(std::initializer_list<UBYTE> bytes) {
    data_.insert(data_.end(), bytes);
    return *this;
}

std::vector<UBYTE> BuildRadeonBios(const RadeonBios &bios, RadeonBiosLayout *layout) {
    // The fixed areas take 0xD0 bytes, so the first appended part starts there. With the 48-byte
    // PLL block in front, the first register table lands at 0x100.
    std::vector<UBYTE> image(kHeaderAt + kHeaderBytes, 0);
    image[0] = 0x55;
    image[1] = 0xAA;
    Put16(image, 0x18, kPcirAt);
    Put16(image, 0x48, kHeaderAt);
    // The PCI data structure: "PCIR", the IDs, its length, a display controller's class.
    image[kPcirAt] = 'P';
    image[kPcirAt + 1] = 'C';
    image[kPcirAt + 2] = 'I';
    image[kPcirAt + 3] = 'R';
    Put16(image, kPcirAt + 4, bios.vendor);
    Put16(image, kPcirAt + 6, bios.device);
    Put16(image, kPcirAt + 10, 0x18);
    image[kPcirAt + 15] = 0x03;
    image[kPcirAt + 21] = 0x80; // the last image

    RadeonBiosLayout at;
    at.header = kHeaderAt;
    if (bios.withPllBlock) {
        std::vector<UBYTE> block(48, 0);
        Put16(block, 14, bios.pll.referenceFrequency);
        Put16(block, 16, bios.pll.referenceDivider);
        Put32(block, 18, bios.pll.minimumFrequency);
        Put32(block, 22, bios.pll.maximumFrequency);
        Put16(block, 38, bios.pll.extra38);
        Put16(block, 40, bios.pll.extra40);
        at.pllBlock = Append(image, block);
    }
    // Only an empty table gets its end mark here; one with entries goes in as it is, so its writer
    // must have ended it.
    auto table = [&](const BiosTable &t, std::vector<UBYTE> endMark) {
        return Append(image, t.Empty() ? endMark : t.Data());
    };
    at.registerTable1 = table(bios.registerTable1, {0, 0});
    at.pllTable = table(bios.pllTable, {0});
    at.registerTable2 = table(bios.registerTable2, {0, 0});
    // The size probe's entries, with the distance to the memory set-up table three bytes
    // in front of them.
    std::vector<UBYTE> sizes;
    for (UBYTE s : bios.memorySizes) sizes.insert(sizes.end(), {s, 0});
    sizes.insert(sizes.end(), {0, 0});
    // Sizes {128, 64, 32} make three pairs and a zero pair, 8 bytes, so the prefix is 08 00 00 and
    // the set-up table follows 8 bytes after the first entry.
    Append(image, {UBYTE(sizes.size()), 0, 0});
    at.memorySizes = Append(image, sizes);
    at.memorySetup = table(bios.memorySetup, {0xFF});

    // Taken only after the last Append, which may move the vector's storage and leave an earlier
    // pointer dangling.
    UBYTE *header = &image[kHeaderAt];
    auto put = [&](size_t field, UWORD v) {
        header[field] = UBYTE(v);
        header[field + 1] = UBYTE(v >> 8);
    };
    put(0x0C, at.registerTable1);
    put(0x30, at.pllBlock);
    put(0x46, at.pllTable);
    put(0x48, at.memorySizes);
    put(0x4E, at.registerTable2);

    // Whole 512-byte blocks, the last byte making the sum 0.
    image.resize((image.size() + 1 + 511) / 512 * 512, 0);
    // The extra byte in the rounding keeps room for the checksum: 511 bytes grow to 512, but 512
    // grow to 1024.
    image[2] = UBYTE(image.size() / 512);
    Put16(image, kPcirAt + 16, UWORD(image.size() / 512));
    UBYTE sum = 0;
    for (size_t i = 0; i + 1 < image.size(); i++) sum = UBYTE(sum + image[i]);
    // A sum of 0x34 gives 0xCC; a sum of 0 wraps to 0.
    image.back() = UBYTE(0x100 - sum);
    if (layout) *layout = at;
    return image;
}

} // namespace tavro::hw
