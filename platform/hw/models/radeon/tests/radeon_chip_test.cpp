// The chip around the queue: configuration space and apertures, aliased video memory and
// the ROM, the PLL pair, the frame clock and its interrupt, the cursor's lock, the overlay
// load lock, the palette, the busy bits and the fault switches, the microcode upload, the
// BIOS builder and the card line of the machine description.
#include "radeon_fixture.h"
#include <machine/machine_description.h>
#include <radeon/radeon_bios.h>
#include <radeon/radeon_card.h>
#include <tavro/host.h>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

using tavro::testing::RadeonTest;
using namespace tavro::hw;

namespace {

class RadeonChipTest : public RadeonTest {
protected:
    // The tests give a device found here back with FreeDevice once they are done with it.
    PCIDevice *Find(UWORD device, ULONG index = 0) {
        return pci_->FindDeviceTags(FDT_VendorID, RADEON_VENDOR_ID, FDT_DeviceID, device, FDT_Index, index, TAG_DONE);
    }
    // Points straight at the model's video memory, bypassing the register helpers. Offsets beyond
    // the fitted memory are used too, to test how it repeats through the aperture.
    ULONG *Memory(ULONG offset) { return reinterpret_cast<ULONG *>(chip_->VideoMemory() + offset); }
    // Stores only the low byte of the index register, so the fields in bits 8-31 keep their value.
    // Bit 7 (0x80) is what lets a following store to the data register reach the PLL register.
    void SelectPll(UBYTE index, bool write) { HwWrite8(regs_ + RADEON_PLL_INDEX, UBYTE(index | (write ? 0x80 : 0))); }
};

TEST_F(RadeonChipTest, ConfigurationSpaceApertureRegistersAndAliasedMemory) {
    RadeonChip::Config config;
    config.family = RadeonFamily::R100;
    config.deviceId = 0x5159;
    // The memory is deliberately smaller than the 64 MB aperture, so that the repetition can be
    // seen below.
    config.memoryBytes = 16 << 20;
    config.apertureBytes = 64 << 20;
    config.multiFunction = true;
    RadeonChip &chip = Plug(config);
    PCIDevice *dev = Find(0x5159);
    ASSERT_NE(dev, nullptr);
    // The long at the revision ID holds the class code in its upper 24 bits; the shift drops the
    // revision byte.
    EXPECT_EQ(pci_->ReadConfigLong(dev, PCI_REVISION_ID) >> 8, ULONG(RADEON_CLASS_DISPLAY));
    EXPECT_TRUE(pci_->ReadConfigByte(dev, PCI_HEADER_TYPE) & PCI_HEADER_MULTIFUNCTION);
    EXPECT_EQ(chip.Pci()->BarSize(0), 64u << 20);
    EXPECT_EQ(chip.Pci()->BarSize(1), 256u);
    EXPECT_EQ(chip.Pci()->BarSize(2), 0x10000u);
    EXPECT_TRUE(pci_->ReadConfigLong(dev, PCI_BASE_ADDRESS_1) & PCI_BASE_ADDRESS_SPACE_IO);
    pci_->FreeDevice(dev);

    ULONG base = chip.Pci()->BarAddress(0);
    EXPECT_EQ(Read(RADEON_CONFIG_MEMSIZE), 16u << 20);
    EXPECT_EQ(Read(RADEON_CONFIG_APER_SIZE), 64u << 20);
    EXPECT_EQ(Read(RADEON_CONFIG_APER_0_BASE), base);
    // The low half is the start address >> 16, the high half that of the last byte. With a base of
    // 0x80000000 and 16 MB the last byte is at 0x80FFFFFF and the register reads 0x80FF8000.
    EXPECT_EQ(Read(RADEON_MC_FB_LOCATION), ((base + (16 << 20) - 1) & 0xFFFF0000) | base >> 16);
    // The memory repeats through the aperture: the probe's two words meet.
    *Memory((16 << 20) - 4) = 0;
    *Memory((32 << 20) - 4) = 0xAA55AA55;
    // 32 MB - 4 lies exactly one memory size above 16 MB - 4, so both offsets name the same word
    // and the later store is the one seen.
    EXPECT_EQ(*Memory((16 << 20) - 4), 0xAA55AA55u);
    *Memory((8 << 20) - 4) = 0;
    // The word at 8 MB - 4 is a different one: if the memory repeated every 8 MB, the zero just
    // stored would show up here.
    EXPECT_EQ(*Memory((16 << 20) - 4), 0xAA55AA55u);
    // The I/O BAR shows the first registers, little-endian.
    Write(0x0030, 0x01020304);
    // The value goes in through the register aperture and comes out of the I/O BAR at the same
    // offset, 0x30, without its bytes swapped.
    EXPECT_EQ(pci_->InLong(chip.Pci()->BarAddress(1) + 0x30), 0x01020304u);
}

TEST_F(RadeonChipTest, LegacyVgaMiscOutputAnswersAtThePortAndBothMachineIoBases) {
    RadeonChip &chip = Plug();
    // Plugged while the first board is present, so both could claim the legacy ports; the checks
    // below show which one answers.
    RadeonChip second("second", {0, 6, 0, 0}, {});
    auto *a = reinterpret_cast<UBYTE *>(uintptr_t(RADEON_VGA_IO_BASE_A));
    auto *b = reinterpret_cast<UBYTE *>(uintptr_t(RADEON_VGA_IO_BASE_B));
    EXPECT_EQ(HwRead8(a + 0x3CC, HWB_EIEIO), 0x63);
    // Clears bit 1, the legacy memory decode, through base B: 0x63 becomes 0x61. The next lines
    // read it back through the port and from the chip itself, which shows that all routes reach
    // one register.
    HwWrite8(b + 0x3C2, UBYTE(HwRead8(b + 0x3CC) & ~0x02), HWB_EIEIO);
    EXPECT_EQ(pci_->InByte(0x3CC), 0x61);
    EXPECT_EQ(chip.VgaMiscOutput(), 0x61);
    EXPECT_EQ(second.VgaMiscOutput(), 0x63) << "the first board has the legacy ports";
    // The other direction: a store to the port has to be visible at base A.
    pci_->OutByte(0x3C2, 0x67);
    EXPECT_EQ(HwRead8(a + 0x3CC), 0x67);
}

TEST_F(RadeonChipTest, UnpostedBoardHasNoMemorySizeUntilItsSetUpIsDone) {
    RadeonChip::Config config;
    // Starts the board as if no firmware had set up its memory, so the size register holds 0 until
    // the test writes it.
    config.postedByFirmware = false;
    Plug(config);
    EXPECT_EQ(Read(RADEON_CONFIG_MEMSIZE), 0u);
    EXPECT_EQ(Read(RADEON_MEM_STATUS) & RADEON_MEM_SETUP_DONE, 0u);
    Write(RADEON_MEM_SDRAM_MODE, 0x2A001234);
    // The first status read after the mode write still shows the set-up running and the second
    // shows it done. The reads themselves count, so an extra one before this line would break the
    // test.
    EXPECT_EQ(Read(RADEON_MEM_STATUS) & RADEON_MEM_SETUP_DONE, 0u);
    EXPECT_NE(Read(RADEON_MEM_STATUS) & RADEON_MEM_SETUP_DONE, 0u);
    // The chip does not fill in the size when the set-up ends; it has to be stored.
    Write(RADEON_CONFIG_MEMSIZE, 32 << 20);
    EXPECT_EQ(Read(RADEON_CONFIG_MEMSIZE), 32u << 20);
}

TEST_F(RadeonChipTest, BiosTablesLandWhereTheHeaderSaysAndTheRomShowsOverTheMemoryBar) {
    RadeonBios bios;
    // Covers each kind of entry once: a plain write, a masked write, a skip and the end mark. The
    // offsets checked below follow from this order, so a change here moves them.
    bios.registerTable1.Write(0x0030, 0x1234).Masked(0x0158, 0xFFFF0000, 0x10).Skip(0, 0x5555).End();
    bios.pllTable.PllWrite(0x02, 0x00030001).PllMasked(0x03, 1, 0x0F, 0x12).Command(2).End();
    bios.memorySetup.Entry(0x2A, 0x1234).WaitDone().EndMemorySetup();
    bios.memorySizes = {64, 32};
    bios.pll.referenceDivider = 60;
    RadeonBiosLayout at;
    std::vector<UBYTE> rom = BuildRadeonBios(bios, &at);
    // ROM fields are little-endian and are put together byte by byte, so the check does not depend
    // on the host's byte order.
    auto u16 = [&](size_t o) { return UWORD(rom[o] | rom[o + 1] << 8); };
    auto u32 = [&](size_t o) { return ULONG(u16(o) | ULONG(u16(o + 2)) << 16); };
    ASSERT_EQ(rom.size() % 512, 0u);
    EXPECT_EQ(u16(0), 0xAA55);
    // Byte 2 of a PCI expansion ROM gives its length in units of 512 bytes.
    EXPECT_EQ(rom[2], rom.size() / 512);
    UBYTE sum = 0;
    for (UBYTE b : rom) sum = UBYTE(sum + b);
    // The image carries a checksum byte that brings the sum of its bytes to 0 modulo 256.
    EXPECT_EQ(sum, 0);
    UWORD header = u16(0x48);
    EXPECT_EQ(header, at.header);
    EXPECT_EQ(memcmp(&rom[u16(0x18)], "PCIR", 4), 0);
    // The header holds 16-bit offsets from the start of the ROM to the tables; the checks follow
    // these and not the layout the builder reports.
    UWORD t1 = u16(header + 0x0C), pll = u16(header + 0x30), pt = u16(header + 0x46), sizes = u16(header + 0x48);
    EXPECT_EQ(u16(t1), 0x0030);
    EXPECT_EQ(u32(t1 + 2), 0x1234u);
    // Bit 0x4000 on the register offset marks a masked entry, which carries two longs, the mask
    // and the value. It takes 2 + 4 + 4 = 10 bytes, so the next entry starts at t1 + 16.
    EXPECT_EQ(u16(t1 + 6), 0x4000 | 0x0158);
    EXPECT_EQ(u32(t1 + 8), 0xFFFF0000u);
    EXPECT_EQ(u32(t1 + 12), 0x10u);
    // A skip entry is marked by 0x8000 and takes 4 bytes, which puts the end mark at t1 + 20.
    EXPECT_EQ(u16(t1 + 16), 0x8000);
    EXPECT_EQ(u16(t1 + 20), 0);
    // Only the reference divider, 60, was set above; the other three numbers are the builder's
    // defaults.
    EXPECT_EQ(u16(pll + 14), 2700);
    EXPECT_EQ(u16(pll + 16), 60);
    EXPECT_EQ(u32(pll + 18), 20000u);
    EXPECT_EQ(u32(pll + 22), 40000u);
    // The plain write is its index and four value bytes, lowest first. The masked one sets 0x40 on
    // the index (0x43) and adds byte number, mask and value; the command sets 0x80 (0x82); 0 ends
    // the table.
    const UBYTE pllTable[] = {0x02, 0x01, 0x00, 0x03, 0x00, 0x43, 1, 0x0F, 0x12, 0x82, 0};
    EXPECT_EQ(memcmp(&rom[pt], pllTable, sizeof pllTable), 0);
    EXPECT_EQ(u16(header + 0x4E), at.registerTable2);
    EXPECT_EQ(u16(at.registerTable2), 0) << "an empty table is its end mark";
    // The size entries are two bytes apart and a 0 ends the list.
    EXPECT_EQ(rom[sizes], 64);
    EXPECT_EQ(rom[sizes + 2], 32);
    EXPECT_EQ(rom[sizes + 4], 0);
    // The memory set-up table is found from the size list: the byte three before the list holds
    // the distance from the list to the table.
    size_t setup = sizes + rom[sizes - 3];
    // Entry 0x2A with 0x1234 stored low byte first, then 0x0F for the wait and 0xFF as the end
    // mark.
    const UBYTE setupTable[] = {0x2A, 0x34, 0x12, 0x0F, 0xFF};
    EXPECT_EQ(memcmp(&rom[setup], setupTable, sizeof setupTable), 0);

    // As the card driver copies it: the memory BAR moved away, the ROM enabled at its address.
    RadeonChip::Config config;
    config.rom = rom;
    RadeonChip &chip = Plug(config);
    PCIDevice *dev = Find(config.deviceId);
    ASSERT_NE(dev, nullptr);
    *Memory(0) = 0x11223344;
    ULONG bar0 = pci_->ReadConfigLong(dev, PCI_BASE_ADDRESS_0);
    // The usual PCI size probe: write ones to the address bits and see which stay set. A readback
    // of 0xFFFE0000 would mean 0x20000 bytes. Bit 0 is left clear, so the ROM is not enabled
    // meanwhile.
    pci_->WriteConfigLong(dev, PCI_ROM_ADDRESS, 0xFFFFF800);
    ULONG size = ~(pci_->ReadConfigLong(dev, PCI_ROM_ADDRESS) & 0xFFFFF800) + 1;
    EXPECT_GE(size, rom.size());
    // The memory BAR leaves first, because the ROM is about to take over its address.
    pci_->WriteConfigLong(dev, PCI_BASE_ADDRESS_0, 0);
    // Bit 0 is the enable bit of the ROM address register.
    pci_->WriteConfigLong(dev, PCI_ROM_ADDRESS, bar0 | 1);
    // The address that showed video memory now shows the ROM's bytes.
    EXPECT_EQ(memcmp(chip.VideoMemory(), rom.data(), rom.size()), 0);
    // Undone in the reverse order: the ROM goes off before the memory BAR returns to the address
    // they shared.
    pci_->WriteConfigLong(dev, PCI_ROM_ADDRESS, 0);
    pci_->WriteConfigLong(dev, PCI_BASE_ADDRESS_0, bar0);
    // The word stored before the swap is still there, so showing the ROM did not overwrite the
    // memory under it.
    EXPECT_EQ(*Memory(0), 0x11223344u);
    pci_->FreeDevice(dev);
}

TEST_F(RadeonChipTest, PllIndexTakesByteStoresAndWholeWordSavesAndItsUpdateBitSettles) {
    RadeonChip &chip = Plug();
    SelectPll(0x12, true);
    Write(RADEON_PLL_DATA, 0x003F1234);
    EXPECT_EQ(chip.Pll(0x12), 0x003F1234u);
    // A whole-word save and restore keeps the other fields beside the index.
    Write(RADEON_PLL_INDEX, 0x00000300 | 0x0D);
    // The byte at offset 0x0008 is the low byte of the word just stored, 0x30D.
    EXPECT_EQ(HwRead8(regs_ + RADEON_PLL_INDEX), 0x0D);
    SelectPll(0x12, false);
    // The byte store changed only the index, from 0x0D to 0x12; 0x300 from the whole-word store
    // remains, which gives 0x312.
    EXPECT_EQ(Read(RADEON_PLL_INDEX), 0x00000312u);
    EXPECT_EQ(Read(RADEON_PLL_DATA), 0x003F1234u);
    Write(RADEON_PLL_DATA, 0xDEAD);
    EXPECT_EQ(chip.Pll(0x12), 0x003F1234u) << "without the write bit the data register only reads";
    // The refused store must not be logged either, so the one entry is the first write.
    ASSERT_EQ(chip.PllWrites().size(), 1u);
    EXPECT_EQ(chip.PllWrites()[0].index, 0x12);

    struct Case {
        const char *name;
        UBYTE index;
        ULONG bit;
        bool stuck;
        // How many reads in a row still show the bit. 500 is the cap of the loop below, so that
        // value means it never cleared.
        ULONG readsSet;
    };
    const Case cases[] = {{"atomic update", RADEON_PLL_PPLL_REF_DIV, RADEON_PLL_ATOMIC_UPDATE, false, 3},
                          {"clock busy", RADEON_PLL_CLK_PWRMGT, RADEON_PLL_CLK_BUSY, false, 3},
                          {"atomic update stuck", RADEON_PLL_PPLL_REF_DIV, RADEON_PLL_ATOMIC_UPDATE, true, 500}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Set for each case, so no case inherits the switch from the one before.
        chip.SetPllUpdateStuck(c.stuck);
        SelectPll(c.index, true);
        // 0x3C goes along with the update bit to show that the value's low byte stays when the bit
        // settles.
        Write(RADEON_PLL_DATA, c.bit | 0x3C);
        // The write bit is dropped before polling, so the loop runs with the index set for
        // reading.
        SelectPll(c.index, false);
        ULONG set = 0;
        while (set < 500 && (Read(RADEON_PLL_DATA) & c.bit)) set++;
        EXPECT_EQ(set, c.readsSet);
        EXPECT_EQ(chip.Pll(c.index) & 0xFF, 0x3Cu);
    }
}

TEST_F(RadeonChipTest, VerticalBlankComesEachFrameOfVirtualTimeAndInterruptsWhenEnabled) {
    RadeonChip::Config config;
    config.frameMicros = 10000;
    RadeonChip &chip = Plug(config);
    Write(RADEON_GEN_INT_STATUS, RADEON_INT_VBLANK | RADEON_INT_VSYNC);
    // The wait for vertical sync: clear the bit, poll it.
    Write(RADEON_GEN_INT_STATUS, RADEON_INT_VSYNC);
    UQUAD from = Model::Now();
    EXPECT_EQ(Read(RADEON_GEN_INT_STATUS) & RADEON_INT_VSYNC, 0u);
    // The loop does nothing but read the status register: those reads must move virtual time on
    // for the next frame to come. The cap keeps a stopped clock from hanging the test.
    ULONG reads = 0;
    while (reads < 100000 && !(Read(RADEON_GEN_INT_STATUS) & RADEON_INT_VSYNC)) reads++;
    UQUAD waited = Model::Now() - from;
    EXPECT_LT(reads, 100000u);
    EXPECT_GT(waited, 0u);
    // A wait can last at most one frame of 10000 microseconds; the 10 on top is slack for the step
    // in which the frame arrives.
    EXPECT_LE(waited, 10000u + 10) << "the status comes with the next frame";
    EXPECT_FALSE(chip.LineHigh()) << "the interrupt is not enabled";

    // Enabled: the line rises at the next frame and falls at the acknowledgement.
    Write(RADEON_GEN_INT_STATUS, RADEON_INT_VBLANK);
    // The old status is cleared before the enable is set; a blank already latched would raise the
    // line at once and fail the next check.
    Write(RADEON_GEN_INT_CNTL, RADEON_INT_VBLANK);
    EXPECT_FALSE(chip.LineHigh());
    while (!chip.LineHigh() && Model::Now() - from < 100000) Read(RADEON_CRTC_GEN_CNTL);
    EXPECT_TRUE(chip.LineHigh());
    EXPECT_TRUE(Read(RADEON_GEN_INT_STATUS) & RADEON_INT_VBLANK);
    Write(RADEON_GEN_INT_STATUS, RADEON_INT_VBLANK);
    // Writing 1 clears the status bit and with it the line, while the enable stays set.
    EXPECT_FALSE(chip.LineHigh());
    Write(RADEON_GEN_INT_CNTL, 0);
}

// A vertical-blank server as the chip driver's: it claims only its board's enabled blank,
// which it makes one-shot.
struct BlankServer {
    // The registers of the one board this server answers for. calls counts how often it was asked
    // and claimed how often the interrupt was its own.
    UBYTE *regs;
    ULONG calls = 0, claimed = 0;
};

// Returns 0 to let the next server on the line be asked, and 1 when its own board raised the
// interrupt.
ULONG ServeBlank(ExceptionContext *, ExecBase *, APTR data) {
    auto *s = static_cast<BlankServer *>(data);
    s->calls++;
    ULONG enable = HwRead32(s->regs + RADEON_GEN_INT_CNTL), status = HwRead32(s->regs + RADEON_GEN_INT_STATUS);
    // Both the enable and the status bit must be set: a board latches its blank even when the
    // interrupt is off, and such a blank must not be claimed.
    if (!(enable & status & RADEON_INT_VBLANK)) return 0;
    // The enable goes before the acknowledgement, so a frame that starts between the two stores
    // cannot raise the line again.
    HwWrite32(s->regs + RADEON_GEN_INT_CNTL, enable & ~RADEON_INT_VBLANK, HWB_SYNC);
    HwWrite32(s->regs + RADEON_GEN_INT_STATUS, RADEON_INT_VBLANK, HWB_SYNC);
    s->claimed++;
    return 1;
}

TEST_F(RadeonChipTest, BlankInterruptReachesTheServersOfALineTwoBoardsShare) {
    RadeonChip::Config config;
    config.frameMicros = 10000;
    // 77 is the interrupt line; the second board gets the same one.
    RadeonChip &first = Plug(config, {0, 5, 0, 77});
    // Kept in a local so that the server's registers stay those of the first board.
    UBYTE *firstRegs = regs_;
    RadeonChip second("second", {0, 6, 0, 77}, config);
    ASSERT_NE(second.Pci(), nullptr);
    // BAR 2 is the register aperture; the second board is not made by Plug(), so its address is
    // taken from its configuration.
    BlankServer a{firstRegs}, b{reinterpret_cast<UBYTE *>(uintptr_t(second.Pci()->BarAddress(2)))};
    Interrupt na{}, nb{};
    for (auto [node, server] : {std::pair{&na, &a}, std::pair{&nb, &b}}) {
        node->is_Node.ln_Type = NT_EXTINTERRUPT;
        node->is_Data = server;
        node->is_Code = reinterpret_cast<APTR>(ServeBlank);
    }
    nb.is_Node.ln_Pri = 10; // asked first, and declines
    PCIDevice *dev = Find(config.deviceId, 0);
    ASSERT_NE(dev, nullptr);
    ULONG line = pci_->MapInterrupt(dev);
    pci_->FreeDevice(dev);
    EXPECT_EQ(line, 77u);
    IExec->AddIntServer(line, &na);
    IExec->AddIntServer(line, &nb);
    // Written for the first board only; the second one's interrupt is never enabled in this test.
    Write(RADEON_GEN_INT_STATUS, RADEON_INT_VBLANK);
    Write(RADEON_GEN_INT_CNTL, RADEON_INT_VBLANK);
    UQUAD from = Model::Now();
    while (!a.claimed && Model::Now() - from < 50000) Read(RADEON_CRTC_GEN_CNTL);
    while (Model::Now() - from < 60000) Read(RADEON_CRTC_GEN_CNTL); // five frames more
    // The extra frames would have brought more claims if the server had left the enable bit set.
    EXPECT_EQ(a.claimed, 1u) << "the server made the blank one-shot";
    EXPECT_EQ(b.claimed, 0u) << "the second board's blank is not enabled";
    // Shows that the second server really was asked, so its zero claims mean that it declined.
    EXPECT_GE(b.calls, 1u);
    EXPECT_FALSE(first.LineHigh());
    // Both nodes and their data are locals of this test and must be off the server list before it
    // returns.
    IExec->RemIntServer(line, &na);
    IExec->RemIntServer(line, &nb);
}

TEST_F(RadeonChipTest, WithoutAFrameClockOnlyATriggeredBlankSetsTheStatus) {
    RadeonChip::Config config;
    // A frame length of 0 switches the frame clock off.
    config.frameMicros = 0;
    RadeonChip &chip = Plug(config);
    Write(RADEON_GEN_INT_CNTL, RADEON_INT_VBLANK);
    // Repeated reads would run into a frame if the clock were on, as they do in the tests above.
    for (int i = 0; i < 200; i++) EXPECT_EQ(Read(RADEON_GEN_INT_STATUS), 0u);
    chip.TriggerVerticalBlank();
    EXPECT_EQ(Read(RADEON_GEN_INT_STATUS), RADEON_INT_VBLANK | RADEON_INT_VSYNC);
    EXPECT_TRUE(chip.LineHigh());
    Write(RADEON_GEN_INT_STATUS, RADEON_INT_VBLANK);
    // Only the blank is enabled, so acknowledging it lowers the line although the vertical-sync
    // bit is still set, as the next check shows.
    EXPECT_FALSE(chip.LineHigh());
    EXPECT_EQ(Read(RADEON_GEN_INT_STATUS), RADEON_INT_VSYNC);
    Write(RADEON_GEN_INT_CNTL, 0);
}

TEST_F(RadeonChipTest, CursorRegistersTakeEffectTogetherWhenOneIsWrittenUnlocked) {
    RadeonChip &chip = Plug();
    // Bit 31 set in a store holds the cursor registers back: the new offset and hot spot wait, and
    // the state below still shows the old offset and no update.
    Write(RADEON_CUR_OFFSET, RADEON_CURSOR_LOCK | 0x400);
    Write(RADEON_CUR_HORZ_VERT_OFF, RADEON_CURSOR_LOCK | 0x000F0005);
    RadeonChip::Cursor c = chip.CursorState();
    EXPECT_TRUE(c.locked);
    EXPECT_EQ(c.offset, 0u);
    EXPECT_EQ(c.updates, 0u);
    // This store has bit 31 clear, so it releases the lock and all three values take effect as one
    // update.
    Write(RADEON_CUR_HORZ_VERT_POSN, 0x00200010);
    c = chip.CursorState();
    EXPECT_FALSE(c.locked);
    EXPECT_EQ(c.offset, 0x400u);
    EXPECT_EQ(c.hotSpot, 0x000F0005u);
    EXPECT_EQ(c.position, 0x00200010u);
    EXPECT_EQ(c.updates, 1u);
    EXPECT_FALSE(c.on);
    // 0x00310000 sets bit 16, cursor on, and bits 20-21 to 3, the ARGB cursor.
    Write(RADEON_CRTC_GEN_CNTL, 0x00310000);
    c = chip.CursorState();
    EXPECT_TRUE(c.on);
    EXPECT_TRUE(c.argb);
}

TEST_F(RadeonChipTest, OverlayLoadLockPaletteAndMicrocode) {
    RadeonChip &chip = Plug();
    Write(RADEON_OV0_REG_LOAD_CNTL, 1);
    // Bit 0x8 is the chip's answer that the lock is held; overlay registers are to be written only
    // after it shows.
    EXPECT_TRUE(Read(RADEON_OV0_REG_LOAD_CNTL) & 0x8);
    Write(0x0400, 0x00100010);
    // 0x407F0600 contains bit 0x40000000, which shows the overlay.
    Write(RADEON_OV0_SCALE_CNTL, 0x407F0600);
    Write(RADEON_OV0_REG_LOAD_CNTL, 0);
    EXPECT_FALSE(Read(RADEON_OV0_REG_LOAD_CNTL) & 0x8);
    // The two stores under the lock count as one load, made when the lock is released.
    EXPECT_EQ(chip.OverlayLoads(), 1u);
    EXPECT_EQ(chip.OverlayWritesOutsideLock(), 0u);
    EXPECT_TRUE(chip.OverlayShown());
    // The lock is already released here, so this store counts as one outside it.
    Write(0x0404, 1);
    EXPECT_EQ(chip.OverlayWritesOutsideLock(), 1u);

    for (ULONG i = 0; i < 256; i++) {
        Write(RADEON_PALETTE_INDEX, i | i << 16);
        // Entries have 24 bits: the 0xFF on top is dropped, and the reads below compare without
        // it. Each colour byte differs, so swapped channels would be noticed.
        Write(RADEON_PALETTE_DATA, 0xFF000000 | i << 16 | (255 - i) << 8 | (i ^ 0x5A));
    }
    // Sets only the read index, which sits in bits 16-23; the write index becomes 0.
    Write(RADEON_PALETTE_INDEX, 200 << 16);
    EXPECT_EQ(Read(RADEON_PALETTE_DATA), 200u << 16 | 55u << 8 | (200u ^ 0x5A));
    EXPECT_EQ(Read(RADEON_PALETTE_DATA), 201u << 16 | 54u << 8 | (201u ^ 0x5A)) << "the read index steps";
    EXPECT_EQ(chip.PaletteEntry(7), 7u << 16 | 248u << 8 | (7u ^ 0x5A));

    // The address is set once; the 256 pairs that follow rely on it stepping by itself. In each
    // pair the high word is stored first.
    Write(RADEON_CP_ME_RAM_ADDR, 0);
    for (ULONG i = 0; i < 256; i++) {
        Write(RADEON_CP_ME_RAM_DATAH, 0x1000 + i);
        Write(RADEON_CP_ME_RAM_DATAL, 0x2000 + i);
    }
    ASSERT_EQ(chip.Microcode().size(), 256u);
    EXPECT_EQ(chip.Microcode()[0], std::make_pair(ULONG(0x1000), ULONG(0x2000)));
    EXPECT_EQ(chip.Microcode()[255], std::make_pair(ULONG(0x10FF), ULONG(0x20FF)));
}

TEST_F(RadeonChipTest, EngineStatusFaultSwitchesAndTheFifoPacing) {
    RadeonChip &chip = Plug();
    // Compares the whole register, so an idle engine shows 64 free entries and no other bit.
    EXPECT_EQ(Read(RADEON_RBBM_STATUS), ULONG(RADEON_ENGINE_FIFO_ENTRIES));
    chip.faults.stuckBusy = true;
    for (int i = 0; i < 100; i++) ASSERT_TRUE(Read(RADEON_RBBM_STATUS) & RADEON_RBBM_BUSY);
    chip.faults.stuckBusy = false;
    EXPECT_FALSE(Read(RADEON_RBBM_STATUS) & RADEON_RBBM_BUSY);

    // The destination-cache flush reads busy for a while after it is asked for.
    Write(RADEON_RB2D_DSTCACHE_CTLSTAT, 0xF);
    // Counts the reads that still show busy: there must be at least one, so that code which does
    // not wait is noticed, and the bit must clear before the cap.
    ULONG busy = 0;
    while (busy < 100 && (Read(RADEON_RB2D_DSTCACHE_CTLSTAT) & 0x80000000u)) busy++;
    EXPECT_GT(busy, 0u);
    EXPECT_LT(busy, 100u);

    // Direct stores of engine registers beyond the free entries read are overruns.
    chip.SetEngineFifoReadings({3, 2});
    EXPECT_EQ(Read(RADEON_RBBM_STATUS) & RADEON_RBBM_FIFO_MASK, 3u);
    for (int i = 0; i < 3; i++) Write(RADEON_DP_BRUSH_FRGD_CLR, ULONG(i));
    // Three entries were read as free and three stores made, so all of them fit.
    EXPECT_EQ(chip.FifoOverruns(), 0u);
    EXPECT_EQ(Read(RADEON_RBBM_STATUS) & RADEON_RBBM_FIFO_MASK, 2u);
    for (int i = 0; i < 3; i++) Write(RADEON_DP_BRUSH_FRGD_CLR, ULONG(i));
    // The latest reading was 2, so the third of these stores is one too many. The count restarts
    // with each status read, which is why reads and stores must stay in this order.
    EXPECT_EQ(chip.FifoOverruns(), 1u);
    EXPECT_EQ(Read(RADEON_RBBM_STATUS) & RADEON_RBBM_FIFO_MASK, ULONG(RADEON_ENGINE_FIFO_ENTRIES));
}

TEST_F(RadeonChipTest, MachineDescriptionPutsTheBoardOnTheBus) {
    AddCardKind(RadeonCardKind()); // as the boot program does
    std::string file = tavro::testing::TreeRoot() + "/radeon.cards";
    {
        // The stream lives in its own block so that the file is flushed and closed before it is
        // loaded. The refusals below quote line numbers of this text, so adding a line shifts
        // them.
        std::ofstream out(file);
        out << "card radeon 6 r100 16 5159\n"
               "monitor dvi 1280x1024\n"
               "monitor hdmi 640x480\n"
               "monitor vga none\n"
               "card radeon 6\n"
               "card radeon 7 r400\n"
               "card radeon 8 r200 48\n"
               "card radeon 9 r100 32 5144 extra\n"
               "card radeon 10 r200 32 FFFF\n"
               "card radeon 11 r200 32 51480\n"
               "card radeon 12 r300 32 0\n"
               "monitor vga 640x480 extra\n"
               "monitor vga none extra\n";
    }
    MachineReport report = LoadMachineDescription(file);
    const std::vector<std::string> built = {"radeon card in PCI slot 6", "monitor on dvi: 1280x1024", "no monitor on vga",
                                            "radeon card in PCI slot 12"};
    EXPECT_EQ(report.built, built);
    // Matched as parts of the messages, in file order; each starts with the line number.
    const char *const kRefusals[] = {":3: monitor needs a bus",
                                     ":5: PCI slot 6 is taken",
                                     ":6: radeon is \"r100\"",
                                     ":7: radeon memory is",
                                     ":8: unexpected \"extra\" at the end of the line",
                                     ":9: radeon device ID FFFF names no device (it is what an empty PCI slot reads)",
                                     ":10: radeon device ID is up to four hex digits, not \"51480\"",
                                     ":12: unexpected \"extra\" at the end of the line",
                                     ":13: unexpected \"extra\" at the end of the line"};
    // Must be an ASSERT: with fewer errors than expected the loop below would index past the end
    // of the list.
    ASSERT_EQ(report.errors.size(), std::size(kRefusals));
    for (size_t k = 0; k < std::size(kRefusals); k++)
        EXPECT_NE(report.errors[k].find(kRefusals[k]), std::string::npos) << report.errors[k];
    EXPECT_EQ(Find(0x5144), nullptr) << "the card of the refused line is off the bus";
    // Two cards were built, but each module is listed once.
    const std::vector<std::string> modules = {"LIBS:vidcore.library", "LIBS:Ombra/pcicard.card"};
    EXPECT_EQ(report.bootModules, modules);
    EXPECT_EQ(report.bootCommands, std::vector<std::string>{"C:OMBLoadDefaultMonitor QUIET"});
    PCIDevice *dev = Find(0x5159);
    ASSERT_NE(dev, nullptr);
    UBYTE bus, device, function;
    pci_->GetAddress(dev, &bus, &device, &function);
    EXPECT_EQ(device, 6);
    pci_->FreeDevice(dev);
    // Dropping the machine has to take its boards off the bus as well.
    DropMachine();
    EXPECT_EQ(Find(0x5159), nullptr);
}

// A screenmode line puts its file in place as the run's stored screen mode; a missing,
// empty or oversized file is refused and leaves the one before.
TEST_F(RadeonChipTest, MachineDescriptionStoresTheDesktopsScreenMode) {
    const std::string folder = tavro::testing::TreeRoot();
    // The length is given because the text contains zero bytes: without it the string would end
    // after "FORM". The 12 bytes are 4 of name, 4 of size and 4 of type.
    const std::string settings("FORM\0\0\0\x04PREF", 12);
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // description is loaded.
    std::ofstream(folder + "/mode.prefs", std::ios::binary) << settings;
    std::ofstream(folder + "/empty.prefs").close();
    std::ofstream(folder + "/huge.prefs", std::ios::binary) << std::string(5000, 'x');
    std::ofstream(folder + "/machine.cards") << "screenmode mode.prefs\nscreenmode\nscreenmode missing.prefs\n"
                                                "screenmode empty.prefs\nscreenmode huge.prefs\n";
    MachineReport report = LoadMachineDescription(folder + "/machine.cards");
    // The first line is the one that succeeds, so the four refusals after it each had a chance to
    // disturb the stored file.
    EXPECT_EQ(report.built, std::vector<std::string>{"stored screen mode from mode.prefs"});
    const char *const kRefusals[] = {":2: screenmode needs a screen-mode settings file", ":3: missing.prefs: not a file",
                                     ":4: empty.prefs: empty", ":5: huge.prefs: too large for screen-mode settings"};
    ASSERT_EQ(report.errors.size(), std::size(kRefusals));
    for (size_t k = 0; k < std::size(kRefusals); k++)
        EXPECT_NE(report.errors[k].find(kRefusals[k]), std::string::npos) << report.errors[k];
    std::ifstream stored(tavro::HostPath(kScreenModeSettings), std::ios::binary);
    // Compared byte for byte, zero bytes included: still the first file's contents after the
    // refusals.
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(stored)), std::istreambuf_iterator<char>()), settings);
}

// An env line puts a variable in the run's ENV: before anything runs; a name that leaves
// ENV: (a device, a parent, an empty part) or a line without a value is refused.
TEST_F(RadeonChipTest, MachineDescriptionSetsVariablesFromTheStart) {
    const std::string folder = tavro::testing::TreeRoot();
    // The second line has a space in its value, which tells whether the value is the rest of the
    // line or just the next word.
    std::ofstream(folder + "/machine.cards") << "env Ombra/EnableBootVGA yes\nenv Greeting two words\nenv NoValue\n"
                                                "env ../outside x\nenv SYS:C/x y\nenv a//b z\nenv /lead z\n";
    MachineReport report = LoadMachineDescription(folder + "/machine.cards");
    EXPECT_EQ(report.built, (std::vector<std::string>{"variable Ombra/EnableBootVGA", "variable Greeting"}));
    const char *const kRefusals[] = {":3: env needs a variable's name and its value", ":4: ../outside: not a variable's name",
                                     ":5: SYS:C/x: not a variable's name", ":6: a//b: not a variable's name",
                                     ":7: /lead: not a variable's name"};
    ASSERT_EQ(report.errors.size(), std::size(kRefusals));
    for (size_t k = 0; k < std::size(kRefusals); k++)
        EXPECT_NE(report.errors[k].find(kRefusals[k]), std::string::npos) << report.errors[k];
    // Reads the variable through the host file behind its name, in binary mode, so an added line
    // end would fail the comparisons.
    auto read = [](const char *name) {
        std::ifstream in(tavro::HostPath(name), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    // The name has a folder part, so ENV:Ombra must have been created for it.
    EXPECT_EQ(read("ENV:Ombra/EnableBootVGA"), "yes");
    EXPECT_EQ(read("ENV:Greeting"), "two words");
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(tavro::HostPath("ENV:")).parent_path() / "outside"));
}

} // namespace
