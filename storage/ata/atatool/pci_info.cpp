// PCI configuration and I/O bytes of any device, the register decoders of the disk
// controllers the drivers serve, and the processor.
#include "atatool.h"
#include <interfaces/expansion.h>
#include <tavro/hw.h>
#include <proto/exec.h>

namespace atatool {

namespace {

// Finds a PCI device by its vendor and device ID and prints its configuration, I/O or
// memory-mapped registers through Say, as single bytes, as a grid or decoded into modes and
// timings. A Device object holds the card while a function runs, so an early return releases it
// too. The functions return 0 when done and -1 when an ID is out of range or the card is not
// found. The two patch functions also write a byte and read it back. cpu_info touches no card and
// asks the expansion and exec interfaces instead.
constexpr ULONG kVia = 0x1106, kViaIsa = 0x0686, kViaIde = 0x0571;
constexpr ULONG kSii = 0x1095;

// The first device with the IDs, released when this goes.
class Device {
public:
    // dev_ stays null when nothing matches. Byte, Long and Bar do not check it, so test the object
    // before using them.
    Device(ULONG vendor, ULONG device) : dev_(pci->FindDeviceTags(FDT_VendorID, vendor, FDT_DeviceID, device, TAG_DONE)) {}
    ~Device() {
        if (dev_) pci->FreeDevice(dev_);
    }
    // A copy would free the same device a second time in its destructor.
    Device(const Device &) = delete;
    Device &operator=(const Device &) = delete;
    PCIDevice *get() const { return dev_; }
    explicit operator bool() const { return dev_ != nullptr; }
    UBYTE Byte(ULONG reg) const { return pci->ReadConfigByte(dev_, reg); }
    ULONG Long(ULONG reg) const { return pci->ReadConfigLong(dev_, reg); }
    // The processor address of a memory-mapped base address register, 0 when there is none.
    ULONG Bar(ULONG n) const {
        PCIResourceRange *r = pci->GetResourceRange(dev_, n);
        if (!r) return 0;
        // The address is taken out first because the range must not be used once it is given back.
        ULONG base = r->BaseAddress;
        pci->FreeResourceRange(r);
        return base;
    }

private:
    PCIDevice *dev_;
};

// Names the missing IDs for the functions where the user typed them; the fixed chip dumps test the
// Device themselves and return -1 without a message.
bool Located(const Device &d, ULONG vendor, ULONG device) {
    if (!d) Say("Could not locate PCI device %04lX / %04lX\n", (unsigned long)vendor, (unsigned long)device);
    return bool(d);
}

// PCI vendor and device IDs are 16 bits wide.
bool Ids(ULONG vendor, ULONG device) { return vendor <= 0xFFFF && device <= 0xFFFF; }

bool Bit(ULONG value, int bit) { return (value >> bit) & 1; }

// One 16-byte row of a grid: " %03X |" or " %02X |" and sixteen bytes, a blank after the
// eighth; a byte the reader refuses shows " **".
template <typename Read> void Row(const char *offset_format, ULONG offset, Read read) {
    Say(offset_format, (unsigned)offset);
    for (ULONG i = 0; i < 16; i++) {
        // The reader returns an int so that a refusal, any negative number, stays apart from the
        // byte values 0 to 255.
        int b = read(offset + i);
        if (b < 0) Say(" **");
        else Say(" %02X", b);
        if (i == 7) Say(" ");
    }
    Say("\n");
}

void SiiCommon(const Device &d) {
    Say("PCI Revision          : $%x\n", d.Byte(0x08));
    // The long at 0x08 has the revision in its low byte and the class code in the 24 bits above:
    // 0x01018A07 prints as $1018a.
    Say("PCI Class code        : $%lx\n", (unsigned long)(d.Long(0x08) >> 8));
    Say("PCI Cacheline size    : $%x\n", d.Byte(0x0C));
}

// The MMIO byte at an offset of BAR 5, read after a barrier.
UBYTE Mmio8(ULONG base, ULONG offset) {
    HwBarrier(HWB_SYNC);
    return HwRead8(reinterpret_cast<CONST_APTR>(base + offset));
}
UWORD Mmio16(ULONG base, ULONG offset) {
    HwBarrier(HWB_SYNC);
    return HwRead16Rev(reinterpret_cast<CONST_APTR>(base + offset));
}

// Splits a timing word into bits 15-12, 11-6 and 5-0. For example, 0x328A gives setup 3, active 10
// and recovery 10.
void SiiTiming(UWORD t) {
    Say("        Addr Setup Count : %d\n", (t >> 12) & 0xF);
    Say("        Active Count     : %d\n", (t >> 6) & 0x3F);
    Say("        Recovery Count   : %d\n", t & 0x3F);
}

} // namespace

int pci_cfg_tell(ULONG vendor, ULONG device, ULONG reg) {
    // Conventional configuration space is 256 bytes, so 0xFF is the last register.
    if (!Ids(vendor, device) || reg > 0xFF) {
        Say("Vendor %04lX / Device %04lX / Register %02lX : illegal values\n", (unsigned long)vendor,
            (unsigned long)device, (unsigned long)reg);
        return -1;
    }
    Device d(vendor, device);
    if (!Located(d, vendor, device)) return -1;
    Say("PCI device %04lX / %04lX configspace byte $%02lX has value $%02X\n", (unsigned long)vendor,
        (unsigned long)device, (unsigned long)reg, d.Byte(reg));
    return 0;
}

int pci_cfg_patch(ULONG vendor, ULONG device, ULONG reg, ULONG val) {
    // A value above 0xFF is refused here; otherwise the UBYTE cast below would silently cut it and
    // write another number.
    if (!Ids(vendor, device) || reg > 0xFF || val > 0xFF) {
        Say("Vendor %04lX / Device %04lX / Register %02lX / Value %02lX : illegal values\n", (unsigned long)vendor,
            (unsigned long)device, (unsigned long)reg, (unsigned long)val);
        return -1;
    }
    Device d(vendor, device);
    if (!Located(d, vendor, device)) return -1;
    Say("Patching PCI device %04lX / %04lX configspace byte $%02lX with value $%02lX\n", (unsigned long)vendor,
        (unsigned long)device, (unsigned long)reg, (unsigned long)val);
    // Nothing here restores the old byte, so this line is the user's only record of it.
    Say(" - previous value was $%02X\n", d.Byte(reg));
    pci->WriteConfigByte(d.get(), reg, UBYTE(val));
    // Read back from the device instead of repeating val, so read-only bits show up as a
    // difference.
    Say(" - patch done, now value is $%02X\n", d.Byte(reg));
    return 0;
}

int pci_io_tell(ULONG vendor, ULONG device, ULONG reg) {
    if (!Ids(vendor, device)) {
        Say("Vendor %04lX / Device %04lX / Register %02lX : illegal values\n", (unsigned long)vendor,
            (unsigned long)device, (unsigned long)reg);
        return -1;
    }
    Device d(vendor, device);
    if (!Located(d, vendor, device)) return -1;
    // reg goes to InByte as it stands, with no base address of the device added; the lookup only
    // decides whether the access takes place.
    Say("PCI device %04lX / %04lX I/O byte $%lX has value $%02X\n", (unsigned long)vendor, (unsigned long)device,
        (unsigned long)reg, pci->InByte(reg));
    return 0;
}

int pci_io_patch(ULONG vendor, ULONG device, ULONG reg, ULONG val) {
    if (!Ids(vendor, device) || val > 0xFF) {
        Say("Vendor %04lX / Device %04lX / Register %02lX / Value %02lX : illegal values\n", (unsigned long)vendor,
            (unsigned long)device, (unsigned long)reg, (unsigned long)val);
        return -1;
    }
    Device d(vendor, device);
    if (!Located(d, vendor, device)) return -1;
    Say("Patching PCI device %04lX / %04lX I/O byte $%lX with value $%02lX\n", (unsigned long)vendor,
        (unsigned long)device, (unsigned long)reg, (unsigned long)val);
    // The port is read before and after the write, so a register that changes when read is
    // affected by that as well.
    Say(" - previous value was $%02X\n", pci->InByte(reg));
    pci->OutByte(reg, UBYTE(val));
    Say(" - patch done, now value is $%02X\n", pci->InByte(reg));
    return 0;
}

int pci_cfg_dump(ULONG vendor, ULONG device) {
    if (!Ids(vendor, device)) {
        Say("Vendor %04lX / Device %04lX : illegal values\n", (unsigned long)vendor, (unsigned long)device);
        return -1;
    }
    Device d(vendor, device);
    if (!Located(d, vendor, device)) return -1;
    Say("----------Vendor %04lX / Device %04lX ConfigSpace Dump -------\n", (unsigned long)vendor,
        (unsigned long)device);
    Say("      00 01 02 03 04 05 06 07  08 09 0A 0B 0C 0D 0E 0F\n");
    Say("    + -- -- -- -- -- -- -- --  -- -- -- -- -- -- -- --\n");
    // This reader never returns a negative number, so no byte of this grid shows as refused.
    for (ULONG row = 0; row < 256; row += 16) Row(" %02X |", row, [&](ULONG r) { return int(d.Byte(r)); });
    Say("\n");
    return 0;
}

int via_dump() {
    Device isa(kVia, kViaIsa), ide(kVia, kViaIde);
    // Both functions of the south bridge must be present, although the ISA one supplies only its
    // revision.
    if (!isa || !ide) return -1;
    // Drops the I/O flag in bit 0 and keeps a 16-bit port address: 0xCC01 becomes 0xCC00.
    ULONG bm = ide.Long(0x20) & 0xFFFE;
    Say("----------VIA BusMastering IDE Configuration----------------\n");
    Say("South Bridge:                       VIA 686b\n");
    Say("Revision:                           ISA $%x IDE $%x\n", isa.Byte(0x08), ide.Byte(0x08));
    Say("Highest DMA rate:                   UDMA100\n");
    Say("BM-DMA base:                        %08lX\n", (unsigned long)bm);
    // Fixed text, not a measurement. The 30 ns clock and the rate constants further down rest on
    // the same 33.3 MHz.
    Say("PCI clock:                          %ld.%ldMHz\n", 33L, 3L);
    UBYTE b44 = ide.Byte(0x44), b46 = ide.Byte(0x46), b41 = ide.Byte(0x41), b42 = ide.Byte(0x42), b40 = ide.Byte(0x40);
    Say("Master Read  Cycle IRDY:            %dws\n", Bit(b44, 6));
    Say("Master Write Cycle IRDY:            %dws\n", Bit(b44, 5));
    Say("BM IDE Status Register Read Retry:  %s\n", YesNo(Bit(b44, 3)));
    static const char *const kDrdy[] = {"No limit", "64", "128", "192"};
    Say("Max DRDY Pulse Width:               %s%s\n", kDrdy[b46 & 3], (b46 & 3) ? " PCI clocks" : "");
    Say("\n-----------------------Primary IDE-------Secondary IDE------\n");
    // In these register pairs the primary channel has the higher bit: 7 and 5 for prefetch, 6 and
    // 4 for post write, 1 and 0 for enabled.
    Say("Read DMA FIFO flush:   %10s%20s\n", YesNo(Bit(b46, 7)), YesNo(Bit(b46, 6)));
    Say("End Sector FIFO flush: %10s%20s\n", YesNo(Bit(b46, 5)), YesNo(Bit(b46, 4)));
    Say("Prefetch Buffer:       %10s%20s\n", YesNo(Bit(b41, 7)), YesNo(Bit(b41, 5)));
    Say("Post Write Buffer:     %10s%20s\n", YesNo(Bit(b41, 6)), YesNo(Bit(b41, 4)));
    Say("Operation mode :       %10s%20s\n", Bit(b42, 7) ? "native" : "compat", Bit(b42, 6) ? "native" : "compat");
    Say("Enabled:               %10s%20s\n", YesNo(Bit(b40, 1)), YesNo(Bit(b40, 0)));
    // The bus master registers take eight bytes a channel, with the status byte at offset 2 of
    // each block.
    UBYTE status[2] = {pci->InByte(bm + 2), pci->InByte(bm + 0x0A)};
    Say("Simplex only:          %10s%20s\n", YesNo(Bit(status[0], 7)), YesNo(Bit(status[1], 7)));

    struct Drive {
        bool dma, udma;
        ULONG setup, cmd_active, cmd_recovery, data_active, data_recovery, cycle, rate;
    } drives[4];
    // The timing registers run backwards: drive 0 has the highest address and drive 3 the lowest.
    static const UBYTE kData[] = {0x4B, 0x4A, 0x49, 0x48}, kUdma[] = {0x53, 0x52, 0x51, 0x50};
    UBYTE setup = ide.Byte(0x4C);
    for (int n = 0; n < 4; n++) {
        Drive &v = drives[n];
        // Command timing belongs to a channel, so drives 0 and 1 share 0x4F, and 2 and 3 share
        // 0x4E.
        UBYTE data = ide.Byte(kData[n]), udma = ide.Byte(kUdma[n]), cmd = ide.Byte(n < 2 ? 0x4F : 0x4E);
        // Status bits 5 and 6 mark the channel's first and second drive as DMA capable; drive 3 is
        // bit 6 of status[1].
        v.dma = Bit(status[n / 2], 5 + (n & 1));
        // Without the DMA bit the drive counts as PIO, whatever its UDMA register holds.
        v.udma = v.dma && Bit(udma, 5);
        // Two bits a drive, drive 0 on top, stored as clocks less one: 0xE4 gives 4, 3, 2 and 1
        // clocks.
        v.setup = ((setup >> (6 - 2 * n)) & 3) + 1;
        v.cmd_active = (cmd >> 4) + 1;
        v.cmd_recovery = (cmd & 0xF) + 1;
        v.data_active = (data >> 4) + 1;
        v.data_recovery = (data & 0xF) + 1;
        if (v.udma) {
            // The field counts 10 ns steps beyond 20 ns, and the rate is in kB/s for two bytes a
            // cycle: 0 gives 20 ns and 99.9 MB/s, 4 gives 60 ns and 33.3 MB/s.
            v.cycle = ((udma & 7) + 2) * 10;
            v.rate = 199998 / ((udma & 7) + 2);
        } else {
            v.cycle = (v.data_active + v.data_recovery) * 30;
            // Two bytes a cycle at 33.3 MHz. Data timing 0x20 means 3 active and 1 recovery
            // clocks, so 120 ns and 16.6 MB/s.
            v.rate = 66666 / (v.data_active + v.data_recovery);
        }
    }
    Say("-------------------drive0----drive1----drive2----drive3-----\n");
    Say("Transfer Mode: ");
    for (const Drive &v : drives) Say("%10s", !v.dma ? "PIO" : v.udma ? "UDMA" : "DMA");
    Say("\n");
    // Pairs a label with a Drive member so that one loop prints all the clock counts, turned into
    // nanoseconds. cycle and rate are already in their own units and are printed separately.
    struct Clocks {
        const char *label;
        ULONG Drive::*field;
    } rows[] = {{"Address Setup: ", &Drive::setup},     {"Cmd Active:    ", &Drive::cmd_active},
                {"Cmd Recovery:  ", &Drive::cmd_recovery}, {"Data Active:   ", &Drive::data_active},
                {"Data Recovery: ", &Drive::data_recovery}};
    for (const Clocks &r : rows) {
        Say("%s", r.label);
        for (const Drive &v : drives) Say("%8ldns", long(v.*r.field * 30));
        Say("\n");
    }
    Say("Cycle Time:    ");
    for (const Drive &v : drives) Say("%8dns", int(v.cycle));
    Say("\n");
    Say("Transfer Rate: ");
    // The tenths digit is cut, not rounded: 66666 prints as 66.6.
    for (const Drive &v : drives) Say("%4d.%dMB/s", int(v.rate / 1000), int((v.rate / 100) % 10));
    Say("\n");
    return 0;
}

int sii0680_dump() {
    Device d(kSii, 0x0680);
    if (!d) return -1;
    ULONG mmio = d.Bar(5) & ~0xFFu;
    Say("----------SiI0680(A) PCI IDE Configuration-----------------\n");
    SiiCommon(d);
    static const char *const kClock[] = {"100 MHz", "133 MHz", "PCI Clock x 2 (66 MHz)", "Disabled"};
    Say("IDE clock             : %s\n", kClock[(d.Byte(0x8A) >> 4) & 3]);
    Say("IDE0 prim IO base     : $%08lX\n", (unsigned long)(d.Long(0x10) & ~7u));
    // The low two bits of an I/O base register are flags, and the alternate status register sits 2
    // bytes into the control block: 0xD001 prints as D002.
    Say("IDE0 alt. IO base     : $%08lX\n", (unsigned long)((d.Long(0x14) & ~3u) + 2));
    Say("IDE1 prim IO  base    : $%08lX\n", (unsigned long)(d.Long(0x18) & ~7u));
    Say("IDE1 alt. IO Revision : $%08lX\n", (unsigned long)((d.Long(0x1C) & ~3u) + 2));
    Say("Busmater cntr. IO base: $%08lX\n", (unsigned long)(d.Long(0x20) & ~0xFu));
    Say("Mem. mapped reg. base : $%08lX\n", (unsigned long)mmio);
    static const char *const kMode[] = {"PIO without IORDY", "PIO with IORDY", "Multiword DMA", "Ultra DMA"};
    for (int unit = 0; unit < 4; unit++) {
        // Units 0 and 1 use the channel registers at 0xA0, units 2 and 3 those at 0xE0. Unit 3
        // thus has its PIO timing at 0xE6 and its UDMA timing at 0xEE.
        ULONG ch = (unit >> 1) ? 0xE0 : 0xA0, drive = unit & 1;
        Say(" -> Unit %d configuration :\n", unit);
        // One mode byte serves a channel, with drive 0 in the low nibble and drive 1 in the high
        // one: 0x32 means Multiword DMA and Ultra DMA.
        Say("    Transfer mode : %s\n", kMode[(Mmio8(mmio, ch + 0x14) >> (drive ? 4 : 0)) & 3]);
        Say("    Taskfile timing (# of 33 MHz PCI clock) :\n");
        // Taskfile timing, like the IORDY bit below, is read per channel, so both units of a
        // channel print the same values.
        SiiTiming(Mmio16(mmio, ch + 0x02));
        Say("    PIO timing (# of 33 MHz PCI clock) :\n");
        SiiTiming(Mmio16(mmio, ch + 0x04 + 2 * drive));
        Say("        Wait for IORDY   : %s\n", YesNo(Bit(Mmio8(mmio, ch + 0x01), 0)));
        Say("    UDMA timing (# of IDE clock) : %02X\n", Mmio16(mmio, ch + 0x0C + 2 * drive) & 0x3F);
    }
    return 0;
}

int sii311x_dump(ULONG device) {
    Device d(kSii, device);
    if (!d) return -1;
    // The ID picks the title as well as the card: 0x3112 prints as SiI3112, any other as SiI3115.
    Say("----------SiI311%c(A) PCI IDE Configuration-----------------\n", device == 0x3112 ? '2' : '5');
    SiiCommon(d);
    return 0;
}

int sii3114_dump() {
    Device d(kSii, 0x3114);
    if (!d) return -1;
    ULONG mmio = d.Bar(5);
    Say("----------SiI3114 PCI IDE Configuration--------------------\n");
    SiiCommon(d);
    Say("\nMMIO area dump:\n");
    Say("%s\n%s\n", kGridColumns, kGridRule);
    // The data registers and the FIFO window would lose data when read: left alone.
    auto read = [&](ULONG offset) {
        bool hole = offset == 0x80 || offset == 0xC0 || offset == 0x280 || offset == 0x2C0 ||
                    (offset >= 0x250 && offset <= 0x25F);
        // A refused offset is not touched at all; the -1 makes Row print asterisks in its place.
        return hole ? -1 : int(Mmio8(mmio, offset));
    };
    // Covers 0x000 to 0x3FF in 64 rows. Row 0x250 consists of asterisks only, as all its offsets
    // are in the refused range.
    for (ULONG row = 0; row < 0x400; row += 16) Row(" %03X |", row, read);
    Say("\n");
    return 0;
}

int cpu_info() {
    CONST_STRPTR machine = nullptr;
    // The tag carries the variable's address as a ULONG, and the call stores its answer through
    // it.
    expansion->GetMachineInfoTags(GMIT_MachineString, ULONG(&machine), TAG_DONE);
    Say("-----------------%s CPU Configuration-----------------\n", machine ? machine : "");
    // Preset so that an answer the call does not supply prints as empty text or 0.
    CONST_STRPTR family = nullptr, version = nullptr, extensions = nullptr;
    ULONG vector = 0, cpu_hz = 0, bus_hz = 0, l1 = 0, l2 = 0, l3 = 0;
    IExec->GetCPUInfoTags(GCIT_ModelString, ULONG(&family), GCIT_VersionString, ULONG(&version), GCIT_Extensions,
                          ULONG(&extensions), GCIT_VectorUnit, ULONG(&vector), GCIT_ProcessorSpeed, ULONG(&cpu_hz),
                          GCIT_FrontsideSpeed, ULONG(&bus_hz), GCIT_L1CacheSize, ULONG(&l1), GCIT_L2CacheSize,
                          ULONG(&l2), GCIT_L3CacheSize, ULONG(&l3), TAG_DONE);
    Say("CPU Type %s\n    Version %s\n    Extensions %s%s\n    Freq %lu MHz\n    FSB %lu MHz\n    L1 Cache %lu "
        "bytes\n    L2 Cache %lu bytes\n    L3 Cache %lu bytes\n",
        family ? family : "", version ? version : "", extensions ? extensions : "",
        vector == VECTORTYPE_ALTIVEC ? " (AltiVec)" : "", (unsigned long)(cpu_hz / 1000000),
        (unsigned long)(bus_hz / 1000000), (unsigned long)l1, (unsigned long)l2, (unsigned long)l3);
    return 0;
}

} // namespace atatool
