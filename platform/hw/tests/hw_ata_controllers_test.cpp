// The controller personalities without a bus master of their own kind: the VIA 686B's IDE
// function (compatibility addresses or BARs, a fixed interrupt per channel, the ISA bridge
// beside it) and the PPC460EX's memory-mapped task file, each with the same drive models
// behind it, reached as their drivers reach them.
#include <hw_fixture.h>
#include <ata/ata_disk.h>
#include <ata/atapi_drive.h>
#include <ppc460sata/ppc460_sata.h>
#include <ppc460sata/ppc460sata_regs.h>
#include <via686/via686_card.h>
#include <cstring>
#include <memory>

using tavro::testing::HardwareTest;
using namespace tavro::hw;

namespace {

// The interrupt numbers raised in a stretch of the log.
std::vector<ULONG> Raised(const std::vector<LogEntry> &log) {
    // An interrupt entry carries its number in offset. Entries with a value other than 1 are left
    // out, so a line is counted when it is raised and not when it drops.
    std::vector<ULONG> lines;
    for (const LogEntry &e : log)
        if (e.kind == LogEntry::Kind::Interrupt && e.value == 1) lines.push_back(e.offset);
    return lines;
}

DriveDescription Disk(const char *model) {
    DriveDescription d;
    d.model = model;
    d.sectors = 4096;
    return d;
}

class ViaIde : public HardwareTest {
protected:
    // Each test calls this first to choose whether the compatibility addresses decode. A failed
    // ASSERT here ends only this function, so dev_ can still be null in TearDown.
    void Fit(bool legacy) {
        card_ = std::make_unique<Via686Card>("via686", PciIdeCard::Placement{0, 7, 1, 0},
                                             Via686Card::Options{legacy, true, 6});
        ASSERT_NE(card_->Pci(), nullptr);
        dev_ = pci_->FindDeviceTags(FDT_VendorID, VIA_VENDOR_ID, FDT_DeviceID, VIA_IDE_DEVICE_ID, TAG_DONE);
        ASSERT_NE(dev_, nullptr);
        pci_->WriteConfigWord(dev_, PCI_COMMAND, PCI_COMMAND_IO | PCI_COMMAND_MASTER);
        card_->Attach(0, 0, std::make_unique<AtaDisk>(Disk("VIA PRIMARY")));
        card_->Attach(1, 0, std::make_unique<AtapiDrive>(Disk("VIA CD")));
    }
    // The device handle goes back while the card still exists, and the card goes before the base
    // fixture that it was built on.
    void TearDown() override {
        if (dev_) pci_->FreeDevice(dev_);
        card_.reset();
        HardwareTest::TearDown();
    }
    // Gives 0 when the function has no such range, which is why tests check a base before they use
    // it.
    ULONG Bar(int n) {
        PCIResourceRange *r = pci_->GetResourceRange(dev_, ULONG(n));
        ULONG base = r ? r->BaseAddress : 0;
        if (r) pci_->FreeResourceRange(r);
        return base;
    }
    // Polls the alternate status because reading it does not acknowledge the interrupt. After the
    // bound it gives 0xFF, which has the error bit set and so fails the callers' checks.
    UBYTE WaitReady(ULONG alt) {
        for (int i = 0; i < 100000; i++)
            if (UBYTE st = pci_->InByte(alt); !(st & ATA_SR_BSY)) return st;
        return 0xFF;
    }
    // Soft reset on a channel; its device 0's signature (count, low, mid, high).
    std::vector<UBYTE> Signature(ULONG cmd, ULONG alt) {
        pci_->OutByte(alt, ATA_DC_NIEN | ATA_DC_SRST);
        pci_->OutByte(alt, ATA_DC_NIEN);
        WaitReady(alt);
        // The signature registers are read for the selected device, so device 0 has to be chosen
        // after the reset and before the four reads.
        pci_->OutByte(cmd + ATA_REG_DEVICE, 0);
        return {pci_->InByte(cmd + ATA_REG_COUNT), pci_->InByte(cmd + ATA_REG_LBA_LOW),
                pci_->InByte(cmd + ATA_REG_LBA_MID), pci_->InByte(cmd + ATA_REG_LBA_HIGH)};
    }
    std::vector<UBYTE> Identify(ULONG cmd, ULONG alt) {
        std::vector<UBYTE> id(512);
        // Clears nIEN, which Signature leaves set; otherwise the command would finish without
        // raising the interrupt that the tests look for.
        pci_->OutByte(alt, 0);
        pci_->OutByte(cmd + ATA_REG_DEVICE, ATA_DEV_LBA);
        pci_->OutByte(cmd + ATA_REG_COMMAND, ATA_CMD_IDENTIFY);
        EXPECT_EQ(WaitReady(alt) & (ATA_SR_DRQ | ATA_SR_ERR), ATA_SR_DRQ);
        pci_->InByte(cmd + ATA_REG_STATUS);
        pci_->InWords(cmd + ATA_REG_DATA, reinterpret_cast<UWORD *>(id.data()), 256);
        WaitReady(alt);
        pci_->InByte(cmd + ATA_REG_STATUS);
        return id;
    }
    std::unique_ptr<Via686Card> card_;
    PCIDevice *dev_ = nullptr;
};

std::string ModelText(const std::vector<UBYTE> &id) {
    std::string s;
    // The model name fills words 27 to 46 with the first character of each pair in the high byte.
    // The buffer holds low bytes first, so word 27 is read as id[55], then id[54].
    for (int w = 27; w <= 46; w++) s += char(id[size_t(2 * w + 1)]), s += char(id[size_t(2 * w)]);
    // Cuts the padding spaces. For a name of spaces only, find_last_not_of gives npos, npos + 1
    // wraps to 0 and the result is empty.
    return s.substr(0, s.find_last_not_of(' ') + 1);
}

TEST_F(ViaIde, TheCompatibilityAddressesReachEachChannelAndEachInterruptsOnItsOwnLine) {
    Fit(true);
    EXPECT_EQ(Signature(VIA_LEGACY_CMD(0), VIA_LEGACY_ALT(0)), (std::vector<UBYTE>{1, 1, 0x00, 0x00}));
    EXPECT_EQ(Signature(VIA_LEGACY_CMD(1), VIA_LEGACY_ALT(1)), (std::vector<UBYTE>{1, 1, 0x14, 0xEB}));
    // Throws away what the resets logged, so the lines collected next belong to the IDENTIFY
    // alone.
    TakeLog();
    EXPECT_EQ(ModelText(Identify(VIA_LEGACY_CMD(0), VIA_LEGACY_ALT(0))), "VIA PRIMARY");
    std::vector<ULONG> lines = Raised(TakeLog());
    // The loop below would pass on an empty list, so the presence of an interrupt is checked on
    // its own.
    ASSERT_FALSE(lines.empty());
    for (ULONG n : lines) EXPECT_EQ(n, ULONG(VIA_IRQ(0))) << "the primary channel interrupts on 30 only";

    // Signature left this channel masked by nIEN; without this write the packet IDENTIFY would
    // raise nothing.
    pci_->OutByte(VIA_LEGACY_ALT(1), 0);
    pci_->OutByte(VIA_LEGACY_CMD(1) + ATA_REG_DEVICE, 0);
    pci_->OutByte(VIA_LEGACY_CMD(1) + ATA_REG_COMMAND, ATA_CMD_IDENTIFY_PACKET);
    WaitReady(VIA_LEGACY_ALT(1));
    lines = Raised(TakeLog());
    ASSERT_FALSE(lines.empty());
    for (ULONG n : lines) EXPECT_EQ(n, ULONG(VIA_IRQ(1))) << "the secondary channel interrupts on 31 only";
    std::vector<UWORD> id(256);
    pci_->InWords(VIA_LEGACY_CMD(1) + ATA_REG_DATA, id.data(), 256);
    // Acknowledges the drive's interrupt. The bus master keeps its own latched bit, which the last
    // check of this test still finds set.
    pci_->InByte(VIA_LEGACY_CMD(1) + ATA_REG_STATUS);
    EXPECT_EQ(id[0] & 0x8000, 0x8000) << "a packet device";

    // The bus master is BAR 4 as on any PCI IDE function, channel 1 at +8.
    ULONG bm = Bar(4);
    ASSERT_NE(bm, 0u);
    EXPECT_EQ(pci_->InByte(bm + BM_STATUS) & BM_SR_DMA0, BM_SR_DMA0) << "primary device 0 DMA-capable";
    EXPECT_EQ(pci_->InByte(bm + BM_CHANNEL_STRIDE + BM_STATUS) & BM_SR_INTERRUPT, BM_SR_INTERRUPT)
        << "the secondary channel's interrupt latched in its own bus master";
}

TEST_F(ViaIde, ABoardWithoutCompatibilityDecodingShowsTheChannelsOnlyThroughTheBars) {
    Fit(false);
    // With no window at the port the read gives the floating bus, all ones.
    EXPECT_EQ(pci_->InByte(VIA_LEGACY_CMD(0) + ATA_REG_LBA_LOW), 0xFF) << "nothing answers at 0x1F0";
    // The control block's alternate status sits at offset 2 of its BAR, hence the added 2.
    ULONG cmd1 = Bar(2), alt1 = Bar(3) + 2;
    ASSERT_NE(cmd1, 0u);
    EXPECT_EQ(Signature(cmd1, alt1), (std::vector<UBYTE>{1, 1, 0x14, 0xEB}));
    TakeLog();
    EXPECT_EQ(ModelText(Identify(Bar(0), Bar(1) + 2)), "VIA PRIMARY");
    for (ULONG n : Raised(TakeLog())) EXPECT_EQ(n, ULONG(VIA_IRQ(0))) << "still the fixed line, not the PCI one";
}

TEST_F(ViaIde, TheTimingRegistersAndTheIsaBridgeKeepWhatIsWritten) {
    Fit(true);
    PCIDevice *isa = pci_->FindDeviceTags(FDT_VendorID, VIA_VENDOR_ID, FDT_DeviceID, VIA_ISA_DEVICE_ID, TAG_DONE);
    ASSERT_NE(isa, nullptr);
    pci_->WriteConfigByte(isa, VIA_ISA_CFG_46, 0x62);
    pci_->WriteConfigByte(isa, VIA_ISA_CFG_4A, 0x84);
    pci_->FreeDevice(isa);
    EXPECT_EQ(card_->IsaConfig(VIA_ISA_CFG_46), 0x62u);
    EXPECT_EQ(card_->IsaConfig(VIA_ISA_CFG_4A), 0x84u);
    // All four bytes are equal, so the check of one timing register holds whichever byte of the
    // long it is.
    pci_->WriteConfigLong(dev_, 0x48, 0xA8A8A8A8);
    pci_->WriteConfigByte(dev_, VIA_CFG_UDMA_TIMING(2), 0xE4);
    EXPECT_EQ(card_->Config(VIA_CFG_DATA_TIMING(0)), 0xA8u);
    EXPECT_EQ(pci_->ReadConfigByte(dev_, 0x51), 0xE4) << "drive 2's UDMA timing is register 0x53 - 2";
}

class Ppc460 : public HardwareTest {
protected:
    void SetUp() override {
        HardwareTest::SetUp();
        sata_ = std::make_unique<Ppc460Sata>("ppc460sata");
        // The accessors below go to fixed addresses, so the tests can't go on unless the
        // controller is mapped there.
        ASSERT_TRUE(sata_->Mapped());
    }
    void TearDown() override {
        sata_.reset();
        HardwareTest::TearDown();
    }
    static APTR At(ULONG offset) { return reinterpret_cast<APTR>(uintptr_t(PPC460SATA_BASE + offset)); }
    static UBYTE Reg(int n) { return HwRead8(At(PPC460SATA_REG(n)), HWB_SYNC); }
    static void SetReg(int n, UBYTE v) { HwWrite8(At(PPC460SATA_REG(n)), v, HWB_SYNC | HWB_ISYNC); }
    static UBYTE Alt() { return HwRead8(At(PPC460SATA_ALTSTATUS), HWB_SYNC); }
    static ULONG Pending() { return HwRead32(At(PPC460SATA_INTPENDING), HWB_SYNC); }
    static UBYTE WaitReady() {
        for (int i = 0; i < 100000; i++)
            if (UBYTE st = Alt(); !(st & ATA_SR_BSY)) return st;
        return 0xFF;
    }
    std::unique_ptr<Ppc460Sata> sata_;
};

// 0x7F has the busy bit clear, so WaitReady returns at once on an empty port and does not run to
// its bound.
TEST_F(Ppc460, AnEmptyPortFloatsAtSevenF) { EXPECT_EQ(Alt(), 0x7F); }

TEST_F(Ppc460, TheTaskFileIsFourBytesApartAndDataMovesUnreversed) {
    DriveDescription d = Disk("PPC460 SATA DISK");
    sata_->Attach(std::make_unique<AtaDisk>(d));
    // One address serves two registers: a write reaches device control, a read gives the alternate
    // status. The reset bit is set here and released by the next write.
    HwWrite8(At(PPC460SATA_ALTSTATUS), ATA_DC_NIEN | ATA_DC_SRST, HWB_SYNC);
    HwWrite8(At(PPC460SATA_ALTSTATUS), ATA_DC_NIEN, HWB_SYNC);
    WaitReady();
    EXPECT_EQ(Reg(ATA_REG_COUNT), 1);
    EXPECT_EQ(Reg(ATA_REG_LBA_LOW), 1);
    EXPECT_EQ(Reg(ATA_REG_LBA_MID), 0);
    EXPECT_EQ(Reg(ATA_REG_LBA_HIGH), 0);
    SetReg(ATA_REG_COUNT, 0x55);
    SetReg(ATA_REG_LBA_LOW, 0xAA);
    EXPECT_EQ(Reg(ATA_REG_COUNT), 0x55);
    EXPECT_EQ(Reg(ATA_REG_LBA_LOW), 0xAA);

    // Lets interrupts through again after the masked reset, in time for the IDENTIFY below.
    HwWrite8(At(PPC460SATA_ALTSTATUS), 0, HWB_SYNC);
    TakeLog();
    SetReg(ATA_REG_DEVICE, ATA_DEV_LBA);
    SetReg(ATA_REG_COMMAND, ATA_CMD_IDENTIFY);
    EXPECT_EQ(WaitReady() & ATA_SR_DRQ, ATA_SR_DRQ);
    EXPECT_EQ(Pending() & PPC460SATA_INT_DRIVE, ULONG(PPC460SATA_INT_DRIVE));
    // Comparing the whole list also proves that the command interrupted exactly once.
    EXPECT_EQ(Raised(TakeLog()), std::vector<ULONG>{PPC460SATA_IRQ});
    Reg(ATA_REG_STATUS);
    EXPECT_EQ(Pending() & PPC460SATA_INT_DRIVE, 0u) << "reading the status acknowledges it";
    UWORD words[256];
    // A plain 16-bit read without byte reversal, so storing each word puts the drive's two bytes
    // in memory in the order sent.
    for (UWORD &w : words) w = HwRead16(At(PPC460SATA_REG(ATA_REG_DATA)), HWB_SYNC);
    auto expect = IdentifyBytes(BuildIdentify(d));
    // 54 bytes are words 0 to 26, the part of the IDENTIFY block that ends just before the model
    // name at word 27.
    EXPECT_EQ(memcmp(words, expect.data(), 54), 0) << "bytes land in the order the drive sends them";
}

} // namespace
