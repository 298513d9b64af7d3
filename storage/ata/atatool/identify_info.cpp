// The decoded IDENTIFY DEVICE and IDENTIFY PACKET DEVICE data of a unit.
#include "atatool.h"

namespace atatool {

namespace {

// Prints the 256 words of an IDENTIFY block as readable lines, with one entry for ATA disks and
// one for packet devices. Both run the same helpers in a fixed order: identity, for disks the
// capacity, then features and transfer modes. The words must already be in processor order, as
// identify leaves them, and the block must be writable, because cutting out a text field puts a
// zero into the buffer. Those zeros are the only change made to it.
bool Bit(UWORD word, int bit) { return (word >> bit) & 1; }
const char *Not(bool set) { return set ? "" : "not "; }

// A text field of the block as a C string: the byte after it is cleared in the buffer.
const char *Text(UWORD *words, int first, int last) {
    // Words 10 to 19 start at byte 20 and end before byte 40, which becomes the closing zero. The
    // word after the field therefore loses its first byte, so last must lie before the block's
    // final word.
    auto *bytes = reinterpret_cast<char *>(words);
    bytes[(last + 1) * 2] = 0;
    return bytes + first * 2;
}

struct FeatureLine {
    // Used directly as the format, so it must hold exactly one %s, which receives an empty string
    // or "not ".
    const char *format;
    int word, bit;
};

const FeatureLine kFeatures[] = {
    {"      SMART                     : %senabled\n", 85, 0},
    {"      Security mode             : %senabled\n", 85, 1},
    {"      Power mgmt                : %ssupported\n", 85, 3},
    {"      Packet cmds               : %ssupported\n", 85, 4},
    {"      Write cache               : %senabled\n", 85, 5},
    {"      Look ahead                : %senabled\n", 85, 6},
    {"      Device reset              : %ssupported\n", 85, 9},
    {"      Write buffer cmd          : %ssupported\n", 85, 12},
    {"      Read buffer cmd           : %ssupported\n", 85, 13},
    {"      Nop cmd                   : %ssupported\n", 85, 14},
    {"      Download microcode        : %ssupported\n", 86, 0},
    {"      Read/write DMA queued cmd : %ssupported\n", 86, 1},
    {"      CompactFlash cmd set      : %ssupported\n", 86, 2},
};

// One line for each bit 0 to 6 of word 88, in that order. The mode numbers are the codes -x takes:
// 64 is 0x40, UDMA 0.
const char *const kUdmaLines[] = {
    "      mode 64 ( 16 MB/s) : %s\n", "      mode 65 ( 25 MB/s) : %s\n", "      mode 66 ( 33 MB/s) : %s\n",
    "      mode 67 ( 44 MB/s) : %s\n", "      mode 68 ( 66 MB/s) : %s\n", "      mode 69 (100 MB/s) : %s\n",
    "      mode 70 (133 MB/s) : %s\n",
};

// The identification lines, with the ATA decoder's removable-device line between them.
void Identity(UWORD *w, bool ata) {
    // Each field is cut right before it is printed: the revision's cut falls on the
    // model's first byte, which has been printed by then.
    Say("Dev type  : %s\n", Text(w, 27, 46));
    // This bit has the reverse sense: set means the device is fixed.
    if (ata) Say("Remov Dev : %s\n", Bit(w[0], 6) ? "no" : "yes");
    Say("Remov Med : %s\n", Bit(w[0], 7) ? "yes (probably CD/DVD reader/writer)" : "no (probably harddisk)");
    Say("Revision  : %s\n", Text(w, 23, 26));
    Say("Serial #  : %s\n", Text(w, 10, 19));
}

void Capacity(UWORD *w) {
    // Decides between a sector count stored in the block and one computed from cylinders, heads
    // and sectors per track.
    bool lba = Bit(w[49], 9);
    Say("LBA       : %s\n", YesNo(lba));
    UQUAD sectors;
    if (lba) {
        // The 48-bit count takes all four words: a drive of 2^32 sectors or more has bits in 102.
        sectors = Bit(w[86], 10) ? (UQUAD(w[103]) << 48 | UQUAD(w[102]) << 32 | UQUAD(w[101]) << 16 | w[100])
                                 : (ULONG(w[61]) << 16 | w[60]);
        Say("Tot. Secs : %llu\n", (unsigned long long)sectors);
    } else {
        sectors = ULONG(w[1]) * w[3] * w[6];
        Say("Cylindrs. : %d\n", w[1]);
        Say("Heads     : %d\n", w[3]);
        Say("Sec/Track : %d\n", w[6]);
        Say("Tot. Secs : %u\n", (unsigned)sectors);
    }
    // The size assumes sectors of 512 bytes. An mbyte here is 2000 sectors, so 4000000 sectors
    // print as 2048000000 bytes, 2000 mbytes and 2 gbytes.
    Say("Tot. Size : %llu bytes, %llu mbytes, %llu gbytes\n", (unsigned long long)(sectors * 512),
        (unsigned long long)(sectors / 2000), (unsigned long long)(sectors / 2000000));
}

void Features(UWORD *w, bool atapi) {
    Say("   Main features :\n");
    if (atapi) {
        static const char *const kPacket[] = {"12 bytes", "16 bytes", "unknown", "unknown"};
        // The mask leaves 0 to 3, so the table needs all four entries.
        Say("      Command packet size       : %s\n", kPacket[w[0] & 3]);
        Say("      Interleaved DMA           : %s\n", YesNo(Bit(w[49], 15)));
        Say("      Command queueing          : %s\n", YesNo(Bit(w[49], 14)));
        Say("      Overlap operation         : %s\n", YesNo(Bit(w[49], 13)));
    }
    Say("      IORDY                     : %s\n", YesNo(Bit(w[49], 11)));
    for (const FeatureLine &f : kFeatures) Say(f.format, Not(Bit(w[f.word], f.bit)));
    Say("      Advance power mgmt        : %senabled\n", Not(Bit(w[86], 3)));
    // The level is shown only while the feature's bit is set.
    if (Bit(w[86], 3)) Say("         Current level          : %d\n", w[91] & 0xFF);
    Say("      Acoustic mgmt             : %ssupported\n", Not(Bit(w[86], 9)));
    if (Bit(w[86], 9)) Say("         Current level          : $%02X\n", w[94] & 0xFF);
    Say("      LBA 48                    : %ssupported\n", Not(Bit(w[86], 10)));
    Say("      Minimum PIO cycle time    : %d ns\n", w[67]);
    Say("      Minimum PIO c.t. (IORDY)  : %d ns\n", w[68]);
}

void Modes(UWORD *w) {
    bool dma = Bit(w[49], 8);
    Say("DMA       : %s\n", YesNo(dma));
    if (dma) {
        Say("      Minimum reg. cycle time   : %d ns\n", w[65]);
        // Bit m of word 88 stands for UDMA mode m, so 0x003F answers yes for modes 64 to 69 and no
        // for 70.
        for (int m = 0; m < 7; m++) Say(kUdmaLines[m], YesNo(Bit(w[88], m)));
    }
    Say("PIO       :\n");
    Say("      mode 8  (  3 MB/s) : yes (always)\n");
    Say("      mode 9  (  5 MB/s) : yes (always)\n");
    Say("      mode 10 (  8 MB/s) : yes (always)\n");
    // Word 64 counts only when this bit declares it valid; otherwise the two faster PIO modes are
    // left out instead of being shown as no.
    if (Bit(w[53], 1)) {
        Say("      mode 11 ( 11 MB/s) : %s\n", YesNo(Bit(w[64], 0)));
        Say("      mode 12 ( 16 MB/s) : %s\n", YesNo(Bit(w[64], 1)));
    }
    // The low byte is all that may be read here: the cut after the model name has already cleared
    // the first byte of word 47.
    if (w[47] & 0xFF)
        Say("Xfer S/IRQ: %d (Max. number of sectors that can be transferred per interrupt on READ/WRITE MULTIPLE "
            "commands)\n",
            w[47] & 0xFF);
    // Bit 8 says that the current setting in the low byte is valid.
    if (Bit(w[59], 8))
        Say("Xfer S/MUL: %d (Max. number of sectors currently set to transfer on READ/WRITE MULTIPLE commands)\n",
            w[59] & 0xFF);
}

} // namespace

void show_ata_identify(UWORD *words) {
    Say("-------------------ATA device information-------------------\n");
    Identity(words, true);
    Capacity(words);
    Features(words, false);
    Modes(words);
}

void show_atapi_identify(UWORD *words) {
    Say("------------------ATAPI device information------------------\n");
    Identity(words, false);
    // No capacity is printed before this, since the words Capacity reads describe a fixed disk.
    Features(words, true);
    Modes(words);
}

} // namespace atatool
