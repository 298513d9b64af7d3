// The drive models through a SiI0680 card, reached as a driver reaches them (the "pci"
// interface's I/O calls and the bus master over main memory): IDENTIFY data that hdparm
// decodes as the description says, sense data that sg_decode_sense reads, an ISO image
// made by genisoimage read back through READ(10), the task file's resets and signatures,
// PIO block protocols and the PRD walker.
#include <hw_fixture.h>
#include <ata/ata_disk.h>
#include <ata/atapi_drive.h>
#include <sii0680/sii0680_card.h>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using tavro::testing::HardwareTest;
using namespace tavro::hw;

namespace {

// Returns the tool's output with its error messages mixed in. A tool that exits with an error
// gives text starting with "(failed: ", and so does one that isn't installed, since the shell
// itself then exits with an error.
std::string HostCommand(const std::string &command) {
    FILE *pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return "(did not start)";
    std::string out;
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, pipe)) out.append(buf, n);
    int status = pclose(pipe);
    return status == 0 ? out : "(failed: " + out + ")";
}

// Aligns the physical address as well as the virtual one, because the bus master works with
// physical addresses and 64 KiB boundaries. The result may be null, and the caller frees it with
// FreeVec.
UBYTE *Aligned(ULONG size, ULONG alignment) {
    const TagItem tags[] = {{AVT_Type, MEMF_SHARED}, {AVT_Alignment, alignment}, {AVT_PhysicalAlignment, alignment},
                            {TAG_DONE, 0}};
    return static_cast<UBYTE *>(IExec->AllocVecTagList(size, tags));
}

std::string Scratch(const std::string &name) { return tavro::testing::TreeRoot() + "/" + name; }

// Fits one SiI0680 card for each test and keeps its BAR bases. The helpers take a channel and a
// drive number and turn them into port accesses; each test attaches the drives it needs.
class AtaDrives : public HardwareTest {
protected:
    void SetUp() override {
        HardwareTest::SetUp();
        card_ = std::make_unique<Sii0680Card>("sii0680", Sii0680Card::Placement{0, 5, 0, 0});
        ASSERT_NE(card_->Pci(), nullptr);
        dev_ = pci_->FindDeviceTags(FDT_VendorID, SII0680_VENDOR_ID, FDT_DeviceID, SII0680_DEVICE_ID, FDT_Index, 0,
                                    TAG_DONE);
        ASSERT_NE(dev_, nullptr);
        // BARs 0 and 1 are channel 0's command and control blocks, 2 and 3 are channel 1's, and 4
        // is the bus master shared by both. Cmd, Ctl and Bm rely on this order.
        for (int bar = 0; bar < 5; bar++) {
            PCIResourceRange *r = pci_->GetResourceRange(dev_, ULONG(bar));
            ASSERT_NE(r, nullptr);
            bars_[bar] = r->BaseAddress;
            pci_->FreeResourceRange(r);
        }
        // The ports and the bus master answer only once the command register enables them, so this
        // comes before any drive access.
        pci_->WriteConfigWord(dev_, PCI_COMMAND, PCI_COMMAND_IO | PCI_COMMAND_MEMORY | PCI_COMMAND_MASTER);
    }
    void TearDown() override {
        // Needs a live dev_, so a test that swaps the card must leave a new handle in dev_, as the
        // clock test does.
        pci_->FreeDevice(dev_);
        card_.reset();
        HardwareTest::TearDown();
    }
    ULONG Cmd(int ch, ULONG reg) const { return bars_[ch * 2] + reg; }
    // The alternate status and device control share offset 2 of the control block: channel 1 uses
    // bars_[3] + 2.
    ULONG Ctl(int ch) const { return bars_[ch * 2 + 1] + 2; }
    ULONG Bm(int ch) const { return bars_[4] + ULONG(ch) * BM_CHANNEL_STRIDE; }
    // Polls the alternate status until BSY clears; the status then, or 0xFF after the bound.
    UBYTE WaitReady(int ch) {
        for (int i = 0; i < 200000; i++) {
            UBYTE st = pci_->InByte(Ctl(ch));
            if (!(st & ATA_SR_BSY)) return st;
        }
        // 0xFF has the error bit set, so a timeout also fails the checks that expect ERR to be
        // clear.
        return 0xFF;
    }
    void Select(int ch, int drive) {
        pci_->OutByte(Cmd(ch, ATA_REG_DEVICE), UBYTE(ATA_DEV_LBA | (drive ? ATA_DEV_DEV : 0)));
    }
    // Loads the registers of the selected drive and starts the command. The drive is selected
    // first because the later writes are meant for it, and the command register comes last because
    // writing it starts execution with whatever the others hold.
    void TaskFile(int ch, int drive, UBYTE command, UQUAD lba, ULONG count, UBYTE features = 0, bool lba48 = false) {
        Select(ch, drive);
        // In 48-bit commands each register takes two writes, the high-order byte first: count bits
        // 8 to 15 and LBA bits 24 to 47 go in here, and the common writes below then supply the
        // low bytes.
        if (lba48) {
            pci_->OutByte(Cmd(ch, ATA_REG_COUNT), UBYTE(count >> 8));
            pci_->OutByte(Cmd(ch, ATA_REG_LBA_LOW), UBYTE(lba >> 24));
            pci_->OutByte(Cmd(ch, ATA_REG_LBA_MID), UBYTE(lba >> 32));
            pci_->OutByte(Cmd(ch, ATA_REG_LBA_HIGH), UBYTE(lba >> 40));
        }
        pci_->OutByte(Cmd(ch, ATA_REG_FEATURES), features);
        pci_->OutByte(Cmd(ch, ATA_REG_COUNT), UBYTE(count));
        pci_->OutByte(Cmd(ch, ATA_REG_LBA_LOW), UBYTE(lba));
        pci_->OutByte(Cmd(ch, ATA_REG_LBA_MID), UBYTE(lba >> 8));
        pci_->OutByte(Cmd(ch, ATA_REG_LBA_HIGH), UBYTE(lba >> 16));
        // A 28-bit address keeps its top four bits in the device register. LBA 0x01020304 is sent
        // as 0x04, 0x03, 0x02 and a device nibble of 1.
        if (!lba48) pci_->OutByte(Cmd(ch, ATA_REG_DEVICE), UBYTE(ATA_DEV_LBA | (drive ? ATA_DEV_DEV : 0) | ((lba >> 24) & 0x0F)));
        pci_->OutByte(Cmd(ch, ATA_REG_COMMAND), command);
    }
    // PIO data-in of n bytes; counts the DRQ blocks. False on an error status.
    bool ReadPio(int ch, UBYTE *to, ULONG bytes, ULONG *blocks = nullptr) {
        // The transfer goes in steps of 512 bytes, so the byte count must be a multiple of 512 or
        // the last step would write beyond the buffer.
        ULONG got = 0, n = 0;
        while (got < bytes) {
            UBYTE st = WaitReady(ch);
            // DRQ must be set and ERR clear; an aborted command shows ERR, and a timeout's 0xFF
            // shows both, so either ends the read here.
            if ((st & (ATA_SR_ERR | ATA_SR_DRQ)) != ATA_SR_DRQ) return false;
            // Reading the status acknowledges the block's interrupt. The inner loop then polls the
            // alternate status.
            pci_->InByte(Cmd(ch, ATA_REG_STATUS));
            // A block is what the device offers before it drops DRQ.
            while (got < bytes && (pci_->InByte(Ctl(ch)) & (ATA_SR_DRQ | ATA_SR_BSY)) == ATA_SR_DRQ) {
                pci_->InWords(Cmd(ch, ATA_REG_DATA), reinterpret_cast<UWORD *>(to + got), 256);
                got += 512;
            }
            // Counts one for each pass through the wait, whatever number of sectors it brought, so
            // 40 sectors in blocks of 16 count as 3.
            n++;
        }
        if (blocks) *blocks = n;
        // A drive can still report an error after the last block, so the final status decides the
        // result.
        return !(WaitReady(ch) & ATA_SR_ERR);
    }
    std::vector<UBYTE> Identify(int ch, int drive, UBYTE command = ATA_CMD_IDENTIFY) {
        std::vector<UBYTE> id(512);
        TaskFile(ch, drive, command, 0, 0);
        // A failure is recorded but does not stop the test; the caller then gets a buffer that may
        // still hold zeros.
        EXPECT_TRUE(ReadPio(ch, id.data(), 512)) << "IDENTIFY failed";
        return id;
    }
    // One packet command by PIO: its status, data-in into `in`.
    UBYTE Packet(int ch, int drive, std::vector<UBYTE> cdb, std::vector<UBYTE> &in, ULONG limit = 0xFFFE) {
        // The drive takes packets of 12 bytes, so shorter commands are padded with zeros. The
        // vector is passed by value and the caller's copy stays as it was.
        cdb.resize(12);
        Select(ch, drive);
        pci_->OutByte(Cmd(ch, ATA_REG_FEATURES), 0);
        // The LBA mid and high registers carry the byte-count limit for one DRQ block. A limit of
        // 0x800 goes out as 0x00 and 0x08 and makes a long reply arrive in pieces of at most 2048
        // bytes.
        pci_->OutByte(Cmd(ch, ATA_REG_LBA_MID), UBYTE(limit));
        pci_->OutByte(Cmd(ch, ATA_REG_LBA_HIGH), UBYTE(limit >> 8));
        pci_->OutByte(Cmd(ch, ATA_REG_COMMAND), ATA_CMD_PACKET);
        UBYTE st = WaitReady(ch);
        EXPECT_EQ(st & ATA_SR_DRQ, ATA_SR_DRQ);
        // The interrupt reason with only the command bit set means that the drive waits for the
        // packet itself, not for data.
        EXPECT_EQ(pci_->InByte(Cmd(ch, ATA_REG_COUNT)), ATAPI_IR_COD) << "the packet is due";
        pci_->OutWords(Cmd(ch, ATA_REG_DATA), reinterpret_cast<const UWORD *>(cdb.data()), 6);
        in.clear();
        // Each pass handles one DRQ block or the end of the command. A command that returns no
        // data leaves on the first pass with `in` empty.
        for (;;) {
            st = WaitReady(ch);
            pci_->InByte(Cmd(ch, ATA_REG_STATUS));
            if (!(st & ATA_SR_DRQ)) break;
            // The IO bit set means data towards the host. Without this check a data-out command
            // would be drained as if it were a read.
            if (!(pci_->InByte(Cmd(ch, ATA_REG_COUNT)) & ATAPI_IR_IO)) {
                ADD_FAILURE() << "the drive wants data this helper does not send";
                break;
            }
            // The drive puts the size of this block in the same two registers that held the limit:
            // 0x08 in high and 0x00 in mid mean 2048 bytes.
            ULONG n = ULONG(pci_->InByte(Cmd(ch, ATA_REG_LBA_HIGH))) << 8 | pci_->InByte(Cmd(ch, ATA_REG_LBA_MID));
            size_t at = in.size();
            in.resize(at + n);
            pci_->InWords(Cmd(ch, ATA_REG_DATA), reinterpret_cast<UWORD *>(in.data() + at), (n + 1) / 2);
        }
        // At the end of a command both reason bits are set, which marks the status phase.
        EXPECT_EQ(pci_->InByte(Cmd(ch, ATA_REG_COUNT)), ATAPI_IR_IO | ATAPI_IR_COD) << "the command is over";
        return st;
    }
    std::unique_ptr<Sii0680Card> card_;
    PCIDevice *dev_ = nullptr;
    ULONG bars_[5] = {};
};

// ---- IDENTIFY through hdparm

std::string HdparmOf(const std::vector<UBYTE> &id, const std::string &file) {
    std::ofstream out(file);
    char word[8];
    for (int i = 0; i < 256; i++) {
        // Builds each word from its low byte at the even index and its high byte after it, then
        // prints it as four hex digits, eight words to a line.
        snprintf(word, sizeof word, "%04x", id[size_t(2 * i)] | id[size_t(2 * i + 1)] << 8);
        out << word << (i % 8 == 7 ? "\n" : " ");
    }
    // Closing flushes the dump, so hdparm reads the complete file.
    out.close();
    return HostCommand("hdparm --Istdin < '" + file + "'");
}

// One drive description with the text fragments that hdparm's output must contain. Fragments are
// searched for separately, so their order doesn't matter.
struct IdentifyCase {
    const char *name;
    DriveDescription drive;
    UBYTE mode; // transfer mode set before IDENTIFY (0: none)
    std::vector<std::string> lines;
};

TEST_F(AtaDrives, HdparmDecodesEachIdentifyFixtureAsDescribed) {
    DriveDescription small;
    small.model = "TAVRO SMALL DISK";
    small.serial = "SMALL-0001";
    small.sectors = 0x10000;
    small.udmaModes = 0x3F;
    DriveDescription big;
    big.model = "TAVRO BIG DISK";
    // 0x10000000 sectors is one more than a 28-bit capacity can state, so the expected text shows
    // 268435455 for LBA28 and 268435456 for LBA48.
    big.sectors = 0x10000000;
    big.lba48 = true;
    big.udmaModes = 0x7F;
    // With 0 here the loop below skips SET MULTIPLE for this drive, and hdparm is expected to
    // report a maximum of 0.
    big.multiple = 0;
    big.writeCache = false;
    DriveDescription flash;
    flash.compactFlash = true;
    flash.dma = false;
    flash.pioModes = 0;
    flash.sectors = 4096;
    DriveDescription cd;
    cd.model = "TAVRO CD";
    cd.packet = true;
    cd.udmaModes = 0x07;
    const IdentifyCase cases[] = {
        {"LBA28 disk in UDMA 5", small, ATA_XFER_UDMA(5),
         {"Model Number:       TAVRO SMALL DISK", "Serial Number:      SMALL-0001", "Firmware Revision:  1.0",
          "LBA    user addressable sectors:       65536", "udma0 udma1 udma2 udma3 udma4 *udma5",
          "PIO: pio0 pio1 pio2 pio3 pio4", "R/W multiple sector transfer: Max = 16\tCurrent = 16",
          "*\tWrite cache", "Checksum: correct"}},
        {"LBA48 disk of 2^28 sectors", big, ATA_XFER_PIO(4),
         {"LBA    user addressable sectors:   268435455", "LBA48  user addressable sectors:   268435456",
          "*\t48-bit Address feature set", "udma6", "R/W multiple sector transfer: Max = 0\t", "Checksum: correct"}},
        {"compact flash without DMA", flash, 0,
         {"CompactFlash ATA device", "LBA    user addressable sectors:        4096", "PIO: pio0 pio1 pio2",
          "Checksum: correct"}},
        {"ATAPI CD drive", cd, 0,
         {"ATAPI CD-ROM, with removable media", "Model Number:       TAVRO CD", "Packet size: 12 bytes",
          "udma0 udma1 udma2"}},
    };
    // Numbers the dump files so that each case leaves its own behind.
    int n = 0;
    for (const IdentifyCase &c : cases) {
        SCOPED_TRACE(c.name);
        bool packet = c.drive.packet;
        if (packet) card_->Attach(0, 0, std::make_unique<AtapiDrive>(c.drive));
        else card_->Attach(0, 0, std::make_unique<AtaDisk>(c.drive));
        // The expected "Current = 16" appears only after the drive has been told the multiple
        // count, so this runs before IDENTIFY.
        if (c.drive.multiple && !packet) {
            TaskFile(0, 0, ATA_CMD_SET_MULTIPLE, 0, c.drive.multiple);
            EXPECT_EQ(WaitReady(0) & ATA_SR_ERR, 0);
        }
        if (c.mode) {
            // SET FEATURES takes the mode in the count register and the subcommand in features.
            // The selected mode is the one hdparm marks with a star, as in "*udma5".
            TaskFile(0, 0, ATA_CMD_SET_FEATURES, 0, c.mode, ATA_SF_XFER_MODE);
            EXPECT_EQ(WaitReady(0) & ATA_SR_ERR, 0);
        }
        // Packet drives are identified by a command of their own, so the command follows the drive
        // type.
        std::string text = HdparmOf(Identify(0, 0, packet ? ATA_CMD_IDENTIFY_PACKET : ATA_CMD_IDENTIFY),
                                    Scratch("identify" + std::to_string(n++) + ".txt"));
        for (const std::string &line : c.lines) EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    }
}

// ---- Sense through sg_decode_sense

TEST_F(AtaDrives, SgDecodeSenseReadsTheTargetCoresSense) {
    DriveDescription d;
    d.model = "TAVRO CD";
    card_->Attach(1, 1, std::make_unique<AtapiDrive>(d));
    // The cast is valid because an AtapiDrive was attached at this position on the line before.
    auto *cd = static_cast<AtapiDrive *>(card_->Channel(1).Device(1));
    struct Case {
        const char *name;
        std::function<void()> prepare;
        std::vector<UBYTE> cdb;
        const char *expect;
    } cases[] = {
        {"no medium", [] {}, {0x00}, "Medium not present"},
        {"medium changed", [&] { cd->Target().InsertMedium(std::make_unique<DiskImage>(100, 2048)); }, {0x00},
         "Not ready to ready change, medium may have changed"},
        {"6-byte read refused", [] {}, {0x08, 0, 0, 0, 1, 0}, "Invalid command operation code"},
        {"read past the end", [] {}, {0x28, 0, 0, 0, 0, 200, 0, 0, 1, 0}, "Logical block address out of range"},
    };
    for (Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        std::vector<UBYTE> in;
        UBYTE st = Packet(1, 1, c.cdb, in);
        ASSERT_EQ(st & ATA_SR_ERR, ATA_SR_ERR);
        // A failed packet command leaves the sense key in the top four bits of the error register,
        // so 0x20 means key 2. It is read before the next packet command can replace it.
        UBYTE key = pci_->InByte(Cmd(1, ATA_REG_ERROR)) >> 4;
        std::vector<UBYTE> sense;
        // Fetches 18 bytes of fixed-format sense. This has to be the next command after the
        // failure, since sense data describes the command before it.
        EXPECT_EQ(Packet(1, 1, {0x03, 0, 0, 0, 18, 0}, sense) & ATA_SR_ERR, 0);
        ASSERT_EQ(sense.size(), 18u);
        EXPECT_EQ(sense[2] & 0x0F, key) << "the error register carries the sense key";
        std::string hex;
        // Room for two hex digits, a space and the terminating zero.
        char b[4];
        for (UBYTE v : sense) {
            snprintf(b, sizeof b, "%02x ", v);
            hex += b;
        }
        std::string text = HostCommand("sg_decode_sense " + hex);
        EXPECT_NE(text.find("Fixed format, current"), std::string::npos) << text;
        EXPECT_NE(text.find(c.expect), std::string::npos) << text;
    }
}

// ---- An ISO image through READ(10), by PIO and by DMA

TEST_F(AtaDrives, AnIsoImageMadeByGenisoimageReadsBackThroughRead10) {
    std::string dir = Scratch("isotree");
    mkdir(dir.c_str(), 0755);
    std::string content;
    for (int i = 0; i < 3000; i++) content += "line " + std::to_string(i) + " of the sample file\n";
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // when genisoimage reads the directory.
    std::ofstream(dir + "/SAMPLE.TXT") << content;
    std::string iso = Scratch("sample.iso");
    // rfind with position 0 matches only at the start of the text, so npos here means that the
    // output does not begin with the failure mark.
    ASSERT_EQ(HostCommand("genisoimage -quiet -V TAVRO_SAMPLE -o '" + iso + "' '" + dir + "'").rfind("(failed", 0),
              std::string::npos);
    std::string error;
    auto image = DiskImage::OpenFile(iso, 2048, true, &error);
    ASSERT_NE(image, nullptr) << error;
    std::ifstream f(iso, std::ios::binary);
    // A second copy of the image, read past the drive model, serves as the reference for sizes and
    // positions.
    std::vector<UBYTE> whole((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());

    card_->Attach(0, 1, std::make_unique<AtapiDrive>(DriveDescription()));
    auto *cd = static_cast<AtapiDrive *>(card_->Channel(0).Device(1));
    cd->Target().InsertMedium(std::move(image));
    std::vector<UBYTE> in;
    Packet(0, 1, {0x00}, in); // takes the unit attention

    ASSERT_EQ(Packet(0, 1, {0x25}, in) & ATA_SR_ERR, 0);
    ASSERT_EQ(in.size(), 8u);
    // The drive reports the address of the last block, not the number of blocks, so the expected
    // value is one less than the size in blocks. Both fields are big-endian.
    EXPECT_EQ(ULONG(in[0]) << 24 | in[1] << 16 | in[2] << 8 | in[3], whole.size() / 2048 - 1);
    EXPECT_EQ(ULONG(in[4]) << 24 | in[5] << 16 | in[6] << 8 | in[7], 2048u);

    // The volume descriptor and the file's blocks by PIO, in chunks the host's limit allows.
    ASSERT_EQ(Packet(0, 1, {0x28, 0, 0, 0, 0, 16, 0, 0, 1, 0}, in, 0x800) & ATA_SR_ERR, 0);
    ASSERT_EQ(in.size(), 2048u);
    EXPECT_EQ(std::string(in.begin() + 1, in.begin() + 6), "CD001");
    EXPECT_EQ(std::string(in.begin() + 40, in.begin() + 52), "TAVRO_SAMPLE");
    // Finds the sample file by its first line in the raw image. File data starts on a block
    // boundary, so the division below gives its first block exactly.
    size_t at = std::string(whole.begin(), whole.end()).find("line 0 of the sample file");
    ASSERT_NE(at, std::string::npos);
    // Rounds up to whole blocks: the 3000 lines make 85890 bytes, which need 42 blocks or 86016
    // bytes.
    ULONG first = ULONG(at / 2048), blocks = ULONG((content.size() + 2047) / 2048);
    // The command is built with two address bytes and one count byte, enough for this small image.
    // The limit of 0x1000 lets at most two blocks through per DRQ phase.
    ASSERT_EQ(Packet(0, 1, {0x28, 0, 0, 0, UBYTE(first >> 8), UBYTE(first), 0, 0, UBYTE(blocks)}, in, 0x1000) & ATA_SR_ERR, 0);
    // Only the file's own bytes are compared; the rest of the last block is padding.
    EXPECT_EQ(std::string(in.begin(), in.begin() + long(content.size())), content);

    // The same blocks by DMA through a two-entry descriptor table.
    auto *buf = Aligned(0x20000, 0x10000);
    auto *prd = Aligned(64, 64);
    ASSERT_TRUE(buf && prd);
    memset(buf, 0, 0x20000);
    ULONG phys = ULONG(reinterpret_cast<uintptr_t>(mmu_->GetPhysicalAddress(buf)));
    // 42 blocks split into two runs of 43008 bytes, which fit the 16-bit count of an entry. The
    // second run goes 0x10000 into the buffer, so the halves are not adjacent.
    ULONG half = blocks * 2048 / 2;
    const ULONG entries[2][2] = {{phys, half}, {phys + 0x10000, blocks * 2048 - half}};
    for (int i = 0; i < 2; i++) {
        ULONG a = entries[i][0], n = entries[i][1];
        // An entry is a little-endian physical address, a 16-bit byte count and a last byte in
        // which 0x80 marks the end of the table. Building it byte by byte keeps it independent of
        // the CPU's byte order.
        UBYTE e[8] = {UBYTE(a), UBYTE(a >> 8), UBYTE(a >> 16), UBYTE(a >> 24), UBYTE(n), UBYTE(n >> 8), 0, UBYTE(i ? 0x80 : 0)};
        memcpy(prd + 8 * i, e, 8);
    }
    pci_->OutLong(Bm(0) + BM_PRD, ULONG(reinterpret_cast<uintptr_t>(mmu_->GetPhysicalAddress(prd))));
    // Sets the direction, from drive to memory, while the engine is still stopped; the start bit
    // follows after the packet.
    pci_->OutByte(Bm(0) + BM_COMMAND, BM_CMD_TO_MEMORY);
    std::vector<UBYTE> cdb = {0x28, 0, 0, 0, UBYTE(first >> 8), UBYTE(first), 0, 0, UBYTE(blocks), 0, 0, 0};
    // The packet is sent by hand because Packet() collects its data through the data port and
    // would wait for DRQ blocks that a DMA command does not offer.
    Select(0, 1);
    pci_->OutByte(Cmd(0, ATA_REG_FEATURES), 0x01); // data by DMA
    pci_->OutByte(Cmd(0, ATA_REG_COMMAND), ATA_CMD_PACKET);
    WaitReady(0);
    pci_->OutWords(Cmd(0, ATA_REG_DATA), reinterpret_cast<const UWORD *>(cdb.data()), 6);
    // The direction bit is written again with the start bit, since the write replaces the whole
    // command register.
    pci_->OutByte(Bm(0) + BM_COMMAND, BM_CMD_TO_MEMORY | BM_CMD_START);
    EXPECT_EQ(WaitReady(0) & ATA_SR_ERR, 0);
    // A finished transfer shows the interrupt bit alone: still active would mean descriptors left
    // over, and an error a refused transfer.
    EXPECT_EQ(pci_->InByte(Bm(0) + BM_STATUS) & (BM_SR_ACTIVE | BM_SR_ERROR | BM_SR_INTERRUPT), BM_SR_INTERRUPT);
    EXPECT_EQ(memcmp(buf, content.data(), half), 0);
    EXPECT_EQ(memcmp(buf + 0x10000, content.data() + half, content.size() - half), 0);
    IExec->FreeVec(buf);
    IExec->FreeVec(prd);
}

// ---- Task file

TEST_F(AtaDrives, ResetShowsEachDevicesSignatureAndAnAbsentDeviceFloats) {
    card_->Attach(0, 0, std::make_unique<AtaDisk>(DriveDescription()));
    card_->Attach(0, 1, std::make_unique<AtapiDrive>(DriveDescription()));
    card_->Attach(1, 0, std::make_unique<AtapiDrive>(DriveDescription()));
    // Resets both channels with interrupts masked. Releasing SRST lets the drives finish, and the
    // signatures are read only after BSY has cleared.
    for (int ch : {0, 1}) {
        pci_->OutByte(Ctl(ch), ATA_DC_NIEN | ATA_DC_SRST);
        EXPECT_EQ(pci_->InByte(Ctl(ch)) & ATA_SR_BSY, ATA_SR_BSY) << "busy while reset is held";
        pci_->OutByte(Ctl(ch), ATA_DC_NIEN);
        WaitReady(ch);
    }
    // Device, count and address values after reset: 0x00 0x00 marks a disk, 0x14 0xEB a packet
    // drive. The last row is the empty position, where each register floats at 0xFF.
    struct Expect {
        int ch, drive;
        UBYTE count, low, mid, high;
    } expect[] = {{0, 0, 1, 1, 0x00, 0x00}, {0, 1, 1, 1, 0x14, 0xEB}, {1, 0, 1, 1, 0x14, 0xEB}, {1, 1, 0xFF, 0xFF, 0xFF, 0xFF}};
    for (const Expect &e : expect) {
        SCOPED_TRACE(std::to_string(e.ch) + "/" + std::to_string(e.drive));
        pci_->OutByte(Cmd(e.ch, ATA_REG_DEVICE), UBYTE(e.drive ? ATA_DEV_DEV : 0));
        EXPECT_EQ(pci_->InByte(Cmd(e.ch, ATA_REG_COUNT)), e.count);
        EXPECT_EQ(pci_->InByte(Cmd(e.ch, ATA_REG_LBA_LOW)), e.low);
        EXPECT_EQ(pci_->InByte(Cmd(e.ch, ATA_REG_LBA_MID)), e.mid);
        EXPECT_EQ(pci_->InByte(Cmd(e.ch, ATA_REG_LBA_HIGH)), e.high);
    }
    // The loop's last rows leave device 1 selected on both channels: a packet drive on channel 0
    // and nothing on channel 1. This check and the presence test below depend on that.
    EXPECT_EQ(pci_->InByte(Cmd(1, ATA_REG_STATUS)), 0x00) << "the present device 0 answers for an absent device 1";
    // The presence test: a device keeps what is written, a missing one does not.
    pci_->OutByte(Cmd(0, ATA_REG_COUNT), 0x55);
    pci_->OutByte(Cmd(0, ATA_REG_LBA_LOW), 0xAA);
    pci_->OutByte(Cmd(1, ATA_REG_COUNT), 0x55);
    pci_->OutByte(Cmd(1, ATA_REG_LBA_LOW), 0xAA);
    EXPECT_EQ(pci_->InByte(Cmd(0, ATA_REG_COUNT)), 0x55);
    EXPECT_EQ(pci_->InByte(Cmd(0, ATA_REG_LBA_LOW)), 0xAA);
    EXPECT_EQ(pci_->InByte(Cmd(1, ATA_REG_COUNT)), 0xFF);
}

TEST_F(AtaDrives, InterruptsFollowTheSelectedDeviceAndNien) {
    card_->Attach(0, 0, std::make_unique<AtaDisk>(DriveDescription()));
    pci_->OutByte(Ctl(0), 0);
    // A command without data, so the only interrupt it raises is the one for its completion.
    TaskFile(0, 0, ATA_CMD_IDLE_IMMEDIATE, 0, 0);
    WaitReady(0);
    EXPECT_TRUE(card_->LineHigh());
    EXPECT_EQ(pci_->InByte(Bm(0) + BM_STATUS) & BM_SR_INTERRUPT, BM_SR_INTERRUPT) << "latched by the bus master";
    pci_->InByte(Ctl(0));
    EXPECT_TRUE(card_->LineHigh()) << "the alternate status leaves it pending";
    pci_->InByte(Cmd(0, ATA_REG_STATUS));
    EXPECT_FALSE(card_->LineHigh()) << "the status register acknowledges it";
    // The bus master's interrupt bit is cleared by writing a one to it; acknowledging the drive is
    // a separate step.
    pci_->OutByte(Bm(0) + BM_STATUS, BM_SR_INTERRUPT);
    EXPECT_EQ(pci_->InByte(Bm(0) + BM_STATUS) & BM_SR_INTERRUPT, 0);

    pci_->OutByte(Ctl(0), ATA_DC_NIEN);
    // The command completes while masked. Its interrupt stays pending in the drive, which is why
    // clearing nIEN alone raises the line below.
    TaskFile(0, 0, ATA_CMD_IDLE_IMMEDIATE, 0, 0);
    WaitReady(0);
    EXPECT_FALSE(card_->LineHigh()) << "nIEN masks INTRQ";
    pci_->OutByte(Ctl(0), 0);
    EXPECT_TRUE(card_->LineHigh()) << "and unmasking shows the pending one";
    pci_->InByte(Cmd(0, ATA_REG_STATUS));
}

// ---- PIO protocols

TEST_F(AtaDrives, ReadMultipleGivesBlocksOfTheMultipleCountAndWritesReachTheImageFile) {
    std::string path = Scratch("disk.img");
    {
        std::ofstream img(path, std::ios::binary);
        std::vector<char> zeros(512 * 64, 0);
        // Marks each sector with its own number in the first byte, so a read shows which sectors
        // it really delivered.
        for (int s = 0; s < 64; s++) zeros[size_t(s) * 512] = char(s);
        img.write(zeros.data(), long(zeros.size()));
    }
    std::string error;
    auto image = DiskImage::OpenFile(path, 512, false, &error);
    ASSERT_NE(image, nullptr) << error;
    DriveDescription d;
    d.sectors = 64;
    card_->Attach(0, 0, std::make_unique<AtaDisk>(d, std::move(image)));
    pci_->OutByte(Ctl(0), ATA_DC_NIEN);

    // Aborted because no multiple count has been set yet, so this has to come before the SET
    // MULTIPLE below.
    TaskFile(0, 0, ATA_CMD_READ_MULTIPLE, 0, 40);
    EXPECT_EQ(WaitReady(0) & ATA_SR_ERR, ATA_SR_ERR) << "READ MULTIPLE before SET MULTIPLE MODE is aborted";
    TaskFile(0, 0, ATA_CMD_SET_MULTIPLE, 0, 16);
    EXPECT_EQ(WaitReady(0) & ATA_SR_ERR, 0);
    std::vector<UBYTE> data(40 * 512);
    ULONG blocks = 0;
    // Starts at sector 2, so sector s of the buffer must begin with s + 2.
    TaskFile(0, 0, ATA_CMD_READ_MULTIPLE, 2, 40);
    ASSERT_TRUE(ReadPio(0, data.data(), ULONG(data.size()), &blocks));
    EXPECT_EQ(blocks, 3u) << "16 + 16 + 8 sectors";
    for (int s = 0; s < 40; s++) EXPECT_EQ(data[size_t(s) * 512], s + 2);

    // Sectors 60 to 67 are asked of a 64-sector disk: the start is valid but the end is not.
    TaskFile(0, 0, ATA_CMD_READ_SECTORS, 60, 8);
    EXPECT_EQ(WaitReady(0) & ATA_SR_ERR, ATA_SR_ERR) << "past the end";
    EXPECT_EQ(pci_->InByte(Cmd(0, ATA_REG_ERROR)), 0x10) << "IDNF";

    std::vector<UBYTE> sector(1024, 0xA5);
    TaskFile(0, 0, ATA_CMD_WRITE_SECTORS, 10, 2);
    // WRITE SECTORS takes one sector per DRQ block, so the host waits for DRQ before each 256
    // words.
    for (int b = 0; b < 2; b++) {
        UBYTE st = WaitReady(0);
        ASSERT_EQ(st & ATA_SR_DRQ, ATA_SR_DRQ);
        pci_->OutWords(Cmd(0, ATA_REG_DATA), reinterpret_cast<const UWORD *>(sector.data() + 512 * b), 256);
    }
    // After the last sector the drive must ask for no more data and report no error.
    EXPECT_EQ(WaitReady(0) & (ATA_SR_ERR | ATA_SR_DRQ), 0);
    card_->Attach(0, 0, nullptr); // closes the file
    std::ifstream back(path, std::ios::binary);
    // Sector 10 starts at byte 5120 of the image file.
    back.seekg(512 * 10);
    std::vector<char> got(1024);
    back.read(got.data(), 1024);
    EXPECT_EQ(memcmp(got.data(), sector.data(), 1024), 0);
}

// A string at the data port moves the block's bytes in the drive's order, whatever the
// unit width; past the block it reads the floating bus as single reads would, a frozen
// data register keeps answering its value word by word, and the log shows one entry of
// the whole string.
TEST_F(AtaDrives, DataPortStringsMoveTheBlockInOrderAndEndWhereTheBlockEnds) {
    std::string path = Scratch("strings.img");
    std::vector<UBYTE> bytes(512 * 8);
    // The i / 512 term is needed because 512 * 7 is a multiple of 256: without it all sectors
    // would hold the same bytes and a read of the wrong one would pass.
    for (size_t i = 0; i < bytes.size(); i++) bytes[i] = UBYTE((i * 7 + i / 512) & 0xFF);
    {
        std::ofstream img(path, std::ios::binary);
        img.write(reinterpret_cast<const char *>(bytes.data()), long(bytes.size()));
    }
    std::string error;
    auto image = DiskImage::OpenFile(path, 512, false, &error);
    ASSERT_NE(image, nullptr) << error;
    DriveDescription d;
    d.sectors = 8;
    card_->Attach(0, 0, std::make_unique<AtaDisk>(d, std::move(image)));
    pci_->OutByte(Ctl(0), ATA_DC_NIEN);
    ULONG data = Cmd(0, ATA_REG_DATA);
    const struct {
        const char *how;
        bool longs;
        ULONG first, extraWords; // words read beyond the 512-byte block
    } cases[] = {{"16-bit units", false, 1, 0}, {"32-bit units", true, 2, 0}, {"past the block", false, 3, 8},
                 {"past the block in 32-bit units", true, 5, 6}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.how);
        TaskFile(0, 0, ATA_CMD_READ_SECTORS, c.first, 1);
        ASSERT_EQ(WaitReady(0) & (ATA_SR_DRQ | ATA_SR_ERR), ATA_SR_DRQ);
        // Room for the sector and the words beyond it. The extra count is even in the 32-bit cases
        // so that it makes whole longs: 6 words give 524 bytes, or 131 longs.
        std::vector<UBYTE> got(512 + 2 * c.extraWords, 0);
        // Drops the status polls logged so far, so that the single entry expected below can only
        // be the string.
        tavro::hw::TakeLog();
        ULONG words = ULONG(got.size() / 2);
        if (c.longs) pci_->InLongs(data, reinterpret_cast<ULONG *>(got.data()), words / 2);
        else pci_->InWords(data, reinterpret_cast<UWORD *>(got.data()), words);
        std::vector<LogEntry> log = tavro::hw::TakeLog();
        EXPECT_EQ(memcmp(got.data(), bytes.data() + 512 * c.first, 512), 0);
        for (size_t i = 512; i < got.size(); i++) EXPECT_EQ(got[i], 0xFF) << "byte " << i;
        ASSERT_EQ(log.size(), 1u) << Describe(log);
        EXPECT_EQ(log[0].kind, LogEntry::Kind::Read);
        // The repeat count is in units of the access width, not in bytes.
        EXPECT_EQ(log[0].repeat, c.longs ? words / 2 : words);
        const UBYTE *b = bytes.data() + 512 * c.first;
        // The entry's value is the first unit with its lowest byte first. Sector 1 begins with 1
        // and 8, so the 16-bit case expects 0x0801.
        ULONG firstUnit = c.longs ? ULONG(b[0] | b[1] << 8 | b[2] << 16 | ULONG(b[3]) << 24) : ULONG(b[0] | b[1] << 8);
        EXPECT_EQ(log[0].value, firstUnit);
        EXPECT_EQ(WaitReady(0) & (ATA_SR_DRQ | ATA_SR_ERR), 0) << "the one-sector command is over";
    }

    TaskFile(0, 0, ATA_CMD_READ_SECTORS, 6, 1);
    ASSERT_EQ(WaitReady(0) & (ATA_SR_DRQ | ATA_SR_ERR), ATA_SR_DRQ);
    // A frozen register is refused by the one-call path, so this string runs as 256 single reads,
    // each answered with the frozen value.
    card_->FreezeRegister(0, ATA_REG_DATA);
    std::vector<UWORD> frozen(256, 0);
    pci_->InWords(data, frozen.data(), 256);
    card_->ThawRegisters();
    UWORD first;
    // Copied from memory rather than computed, so the comparison holds for any byte order of the
    // CPU.
    memcpy(&first, bytes.data() + 512 * 6, 2);
    for (size_t i = 0; i < frozen.size(); i++) ASSERT_EQ(frozen[i], first) << "word " << i;
    EXPECT_EQ(WaitReady(0) & ATA_SR_DRQ, ATA_SR_DRQ) << "a frozen register took one word of the block";
}

// ---- The PRD walker

// A DMA read puts each byte of the image where the descriptors send it, whatever the
// descriptors and the pages split (entries inside a block, an entry over a page that the
// scattered map moves elsewhere), from a file or from memory; an image file that shrank
// since it was opened ends the command with IDNF before anything moves.
TEST_F(AtaDrives, ADmaReadPutsEveryByteOfTheImageWhereTheDescriptorsSendIt) {
    constexpr ULONG kBlocks = 64, kFirst = 5, kCount = 8;
    // As 512 * 7 is a multiple of 256, the i / 512 term is what makes one sector differ from the
    // next.
    auto pattern = [](ULONG i) { return UBYTE(i * 7 + i / 512); };
    std::vector<UBYTE> bytes(kBlocks * 512);
    for (ULONG i = 0; i < bytes.size(); i++) bytes[i] = pattern(i);
    const std::string path = Scratch("dma_read.img");
    struct Case {
        const char *name;
        bool file;
        MmuMode mmu;
        bool shrink;
    } cases[] = {{"file, identity map", true, MmuMode::Identity, false},
                 {"file, scattered pages", true, MmuMode::ScatteredPages, false},
                 {"memory, scattered pages", false, MmuMode::ScatteredPages, false},
                 {"file cut short after opening", true, MmuMode::Identity, true}};
    auto *buf = Aligned(0x10000, 0x10000);
    auto *prd = Aligned(32, 32);
    ASSERT_TRUE(buf && prd);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<DiskImage> image;
        if (c.file) {
            // Written anew for each file case, so each starts from a full-length image; the stream
            // closes at the end of the statement, before the file is opened as a disk.
            std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
            std::string error;
            image = DiskImage::OpenFile(path, 512, false, &error);
            ASSERT_TRUE(image) << error;
        } else {
            image = std::make_unique<DiskImage>(kBlocks, 512);
            ASSERT_TRUE(image->Write(0, kBlocks, bytes.data()));
        }
        if (c.shrink) {
            // Leaves 3072 bytes: sector 5, the first one asked for, is still there and the seven
            // after it are gone. The command must fail as a whole and not deliver that one sector.
            ASSERT_EQ(truncate(path.c_str(), off_t(kFirst * 512 + 512)), 0);
        }
        DriveDescription d;
        d.sectors = kBlocks;
        card_->Attach(1, 0, std::make_unique<AtaDisk>(d, std::move(image)));
        // Must come before the physical addresses are taken, because the mode decides where the
        // pages lie.
        SetMmuMode(c.mmu);
        // A fill value that shows which bytes the transfer left alone.
        memset(buf, 0xEE, 0x10000);
        const ULONG p0 = ULONG(reinterpret_cast<uintptr_t>(mmu_->GetPhysicalAddress(buf)));
        // 0x100 + 0xE00 + 0x100 bytes: the first ends inside a block, the second crosses a page.
        const ULONG entries[3][2] = {{p0, 0x100}, {p0 + 0x300, 0xE00}, {p0 + 0x2000, 0x100}};
        for (int i = 0; i < 3; i++) {
            ULONG a = entries[i][0], n = entries[i][1];
            UBYTE e[8] = {UBYTE(a), UBYTE(a >> 8), UBYTE(a >> 16), UBYTE(a >> 24), UBYTE(n), UBYTE(n >> 8), 0, UBYTE(i == 2 ? 0x80 : 0)};
            memcpy(prd + 8 * i, e, 8);
        }
        // Pushes the fill out to memory and drops the cached copy, so the CPU later sees what the
        // device wrote. The table is only pushed out, since the device just reads it.
        IExec->CacheClearE(buf, 0x10000, CACRF_ClearD | CACRF_InvalidateD);
        IExec->CacheClearE(prd, 32, CACRF_ClearD);
        // Both bits are cleared by writing ones, which keeps an error or interrupt of the case
        // before from being taken for this one's.
        pci_->OutByte(Bm(1) + BM_STATUS, BM_SR_ERROR | BM_SR_INTERRUPT);
        pci_->OutLong(Bm(1) + BM_PRD, ULONG(reinterpret_cast<uintptr_t>(mmu_->GetPhysicalAddress(prd))));
        pci_->OutByte(Bm(1) + BM_COMMAND, BM_CMD_TO_MEMORY);
        TakeLog();
        // The drive gets its command first, and the bus master is started after it.
        TaskFile(1, 0, ATA_CMD_READ_DMA, kFirst, kCount);
        pci_->OutByte(Bm(1) + BM_COMMAND, BM_CMD_TO_MEMORY | BM_CMD_START);
        UBYTE st = WaitReady(1);
        UBYTE error = pci_->InByte(Cmd(1, ATA_REG_ERROR));
        pci_->InByte(Cmd(1, ATA_REG_STATUS));
        pci_->OutByte(Bm(1) + BM_COMMAND, 0);
        std::string log = Describe(TakeLog());
        // The checks and reports below run under the identity map again; the loop that follows
        // switches back only while it reads the target bytes.
        SetMmuMode(MmuMode::Identity);
        if (c.shrink) {
            EXPECT_EQ(st & ATA_SR_ERR, ATA_SR_ERR);
            EXPECT_EQ(error, 0x10) << "IDNF";
            EXPECT_EQ(log.find("dma write"), std::string::npos) << log;
            EXPECT_EQ(buf[0], 0xEE) << "nothing moved";
            continue;
        }
        EXPECT_EQ(st & (ATA_SR_ERR | ATA_SR_DRQ | ATA_SR_BSY), 0) << log;
        // `at` runs on through the image across all entries, while each entry restarts at its own
        // address. It must end at 13 * 512 = 6656, which proves that all 4096 bytes were compared.
        ULONG at = kFirst * 512, wrong = 0;
        for (const auto &e : entries) {
            // PhysicalToVirtual has to see the map under which the transfer ran, or it would look
            // at other pages.
            SetMmuMode(c.mmu);
            for (ULONG k = 0; k < e[1]; k++, at++)
                if (*static_cast<UBYTE *>(PhysicalToVirtual(e[0] + k)) != pattern(at)) wrong++;
            SetMmuMode(MmuMode::Identity);
        }
        EXPECT_EQ(wrong, 0u);
        EXPECT_EQ(at, (kFirst + kCount) * 512);
        // 0x100 is the first byte after the first entry, so a transfer that ran on past the
        // entry's length would overwrite it.
        EXPECT_EQ(buf[0x100], 0xEE) << "a byte between two entries was written";
    }
    IExec->FreeVec(buf);
    IExec->FreeVec(prd);
}

TEST_F(AtaDrives, TheBusMasterRefusesADescriptorOverA64KiBBoundary) {
    DriveDescription d;
    d.sectors = 1024;
    card_->Attach(1, 0, std::make_unique<AtaDisk>(d));
    auto *buf = Aligned(0x20000, 0x10000);
    auto *prd = Aligned(16, 16);
    ASSERT_TRUE(buf && prd);
    memset(buf, 0x77, 0x20000);
    ULONG phys = ULONG(reinterpret_cast<uintptr_t>(mmu_->GetPhysicalAddress(buf)));
    struct Case {
        const char *name;
        ULONG address, bytes;
        bool refused;
    } cases[] = {{"one entry up to the boundary", phys + 0xFC00, 0x400, false},
                 {"one entry over the boundary", phys + 0xFE00, 0x400, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Refilled for each case, because the first case really writes into the buffer.
        memset(buf, 0x77, 0x20000);
        // A single entry with the end mark. The first case ends at 0xFC00 + 0x400 = 0x10000,
        // exactly on the boundary, and is allowed; the second ends at 0x10200 and is over it.
        UBYTE e[8] = {UBYTE(c.address), UBYTE(c.address >> 8), UBYTE(c.address >> 16), UBYTE(c.address >> 24),
                      UBYTE(c.bytes), UBYTE(c.bytes >> 8), 0, 0x80};
        memcpy(prd, e, 8);
        pci_->OutByte(Bm(1) + BM_STATUS, BM_SR_ERROR | BM_SR_INTERRUPT);
        pci_->OutLong(Bm(1) + BM_PRD, ULONG(reinterpret_cast<uintptr_t>(mmu_->GetPhysicalAddress(prd))));
        pci_->OutByte(Bm(1) + BM_COMMAND, BM_CMD_TO_MEMORY);
        TakeLog();
        // Two sectors are 0x400 bytes, the same length as the entry, so the boundary is the only
        // thing that differs between the cases.
        TaskFile(1, 0, ATA_CMD_READ_DMA, 0, 2);
        pci_->OutByte(Bm(1) + BM_COMMAND, BM_CMD_TO_MEMORY | BM_CMD_START);
        UBYTE st = WaitReady(1);
        pci_->InByte(Cmd(1, ATA_REG_STATUS));
        pci_->OutByte(Bm(1) + BM_COMMAND, 0);
        UBYTE bm = pci_->InByte(Bm(1) + BM_STATUS);
        // The interrupt is expected in both cases: a refused transfer also ends with one, and the
        // error bits tell the two apart.
        EXPECT_EQ(bm & BM_SR_INTERRUPT, BM_SR_INTERRUPT);
        EXPECT_EQ(bool(bm & BM_SR_ERROR), c.refused);
        EXPECT_EQ(bool(st & ATA_SR_ERR), c.refused);
        std::string log = Describe(TakeLog());
        EXPECT_EQ(log.find("crosses a 64 KiB boundary") != std::string::npos, c.refused) << log;
        UBYTE *at = static_cast<UBYTE *>(PhysicalToVirtual(c.address));
        // The disk was attached without an image and reads as zeros, so a moved byte is 0x00 and
        // an untouched one is still 0x77.
        EXPECT_EQ(at[0], c.refused ? 0x77 : 0x00) << "nothing moved when refused";
    }
    IExec->FreeVec(buf);
    IExec->FreeVec(prd);
}

// ---- The card

TEST_F(AtaDrives, TheClockSelectTakesWritesUnlessStuckAndTimingRegistersAreLittleEndian) {
    pci_->WriteConfigByte(dev_, SII_CFG_CLOCK, 0x10);
    EXPECT_EQ(pci_->ReadConfigByte(dev_, SII_CFG_CLOCK), 0x10);
    PCIResourceRange *r = pci_->GetResourceRange(dev_, 5);
    ASSERT_NE(r, nullptr);
    auto *mmio = reinterpret_cast<UBYTE *>(r->BaseAddress);
    // Only the range description is given back; the base address taken from it stays in use.
    pci_->FreeResourceRange(r);
    // The reversed write stores the low byte at the lower address: 0x1234 leaves 0x34 first, which
    // the byte read below confirms.
    HwWrite16Rev(mmio + 0xE0 + SII_MMIO_UDMA_TIMING(1), 0x1234, HWB_EIEIO);
    EXPECT_EQ(card_->Timing(0xE0 + SII_MMIO_UDMA_TIMING(1)), 0x1234u);
    EXPECT_EQ(HwRead8(mmio + 0xE0 + SII_MMIO_UDMA_TIMING(1)), 0x34) << "low byte first";
    // The second card takes the same slot, so the first one and its handle have to go before it is
    // built.
    pci_->FreeDevice(dev_);
    card_.reset();

    Sii0680Card::Options stuck;
    stuck.clock = 0x20;
    stuck.clockStuck = true;
    card_ = std::make_unique<Sii0680Card>("stuck", Sii0680Card::Placement{0, 5, 0, 0}, stuck);
    // Replaces the freed handle, so that TearDown has a valid one to release.
    dev_ = pci_->FindDeviceTags(FDT_VendorID, SII0680_VENDOR_ID, FDT_Index, 0, TAG_DONE);
    ASSERT_NE(dev_, nullptr);
    pci_->WriteConfigByte(dev_, SII_CFG_CLOCK, 0x10);
    // The write of 0x10 has no effect, and the value given in the options is read back.
    EXPECT_EQ(pci_->ReadConfigByte(dev_, SII_CFG_CLOCK), 0x20);
}

} // namespace

namespace {

// ---- Personalities

TEST_F(AtaDrives, EachPersonalityShowsItsIdentityAndItsDevicePositions) {
    struct Case {
        const char *name;
        UWORD vendor, device;
        bool slave;
    } cases[] = {{"sii3114", 0x1095, 0x3114, false},
                 {"sii3512", 0x1095, 0x3512, false},
                 {"sii3112", 0x1095, 0x3112, false},
                 {"it8212", 0x1283, 0x8212, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const IdePersonality *p = FindIdePersonality(c.name);
        ASSERT_NE(p, nullptr);
        // A local card in slot 9, beside the fixture's in slot 5. It is destroyed at the end of
        // each pass, which frees the slot for the next personality.
        PciIdeCard card(c.name, *p, PciIdeCard::Placement{0, 9, 0, 0});
        ASSERT_NE(card.Pci(), nullptr);
        PCIDevice *dev = pci_->FindDeviceTags(FDT_VendorID, c.vendor, FDT_DeviceID, c.device, TAG_DONE);
        ASSERT_NE(dev, nullptr);
        EXPECT_TRUE(card.Attach(1, 0, std::make_unique<AtaDisk>(DriveDescription())));
        // Attach reports whether the position exists, so device 1 is accepted only by the
        // personality that has two devices per channel.
        EXPECT_EQ(card.Attach(1, 1, std::make_unique<AtaDisk>(DriveDescription())), c.slave);
        // BAR 2 is channel 1's command block, the channel the drives were attached to.
        PCIResourceRange *cmd = pci_->GetResourceRange(dev, 2);
        PCIResourceRange *regs = pci_->GetResourceRange(dev, 5);
        ASSERT_TRUE(cmd && regs);
        // Selects device 1 and tries to store a value: it reads back as 0x55 only where a device 1
        // is there to keep it.
        pci_->OutByte(cmd->BaseAddress + ATA_REG_DEVICE, ATA_DEV_DEV);
        pci_->OutByte(cmd->BaseAddress + ATA_REG_COUNT, 0x55);
        EXPECT_EQ(pci_->InByte(cmd->BaseAddress + ATA_REG_COUNT) == 0x55, c.slave) << "device 1 answers";
        pci_->OutByte(cmd->BaseAddress + ATA_REG_DEVICE, 0);
        EXPECT_EQ(pci_->InByte(cmd->BaseAddress + ATA_REG_LBA_LOW), 1) << "device 0's signature";
        auto *r = reinterpret_cast<UBYTE *>(regs->BaseAddress);
        HwWrite8(r + 4, 0x3C, HWB_EIEIO);
        EXPECT_EQ(HwRead8(r + 4), 0x3C) << "BAR 5 keeps what is written";
        pci_->FreeResourceRange(cmd);
        pci_->FreeResourceRange(regs);
        // Handed back while the card still exists, as the card goes out of scope right after this.
        pci_->FreeDevice(dev);
    }
}

} // namespace

namespace {

// ---- The target core's medium and mode commands, through the packet protocol

TEST_F(AtaDrives, TheCdDriveEjectsLoadsLocksAndReportsItsTocAndModePages) {
    card_->Attach(0, 0, std::make_unique<AtapiDrive>(DriveDescription()));
    auto *cd = static_cast<AtapiDrive *>(card_->Channel(0).Device(0));
    cd->Target().InsertMedium(std::make_unique<DiskImage>(1000, 2048));
    std::vector<UBYTE> in;
    auto sense = [&]() {
        std::vector<UBYTE> s;
        Packet(0, 0, {0x03, 0, 0, 0, 18, 0}, s);
        // Packs the sense key, code and qualifier into one number: 6, 0x28 and 0x00 become
        // 0x062800. A reply of the wrong length gives 0xFFFFFFFF, which no packed value can equal.
        return s.size() == 18 ? (ULONG(s[2] & 0x0F) << 16 | ULONG(s[12]) << 8 | s[13]) : 0xFFFFFFFFu;
    };
    EXPECT_EQ(Packet(0, 0, {0x00}, in) & ATA_SR_ERR, ATA_SR_ERR);
    EXPECT_EQ(sense(), 0x062800u) << "unit attention once after the disc went in";
    // The same command now succeeds, because the attention is reported once and then dropped.
    EXPECT_EQ(Packet(0, 0, {0x00}, in) & ATA_SR_ERR, 0);

    // READ TOC, MSF: track 1 at 00:02:00, the lead-out after 1000 blocks (00:15:25).
    ASSERT_EQ(Packet(0, 0, {0x43, 0x02, 0, 0, 0, 0, 0, 0, 100}, in) & ATA_SR_ERR, 0);
    // The first two bytes give the length of what follows them, 18 of 20 bytes. Times include the
    // two-second lead of 150 frames: 1000 + 150 = 1150 frames, and at 75 per second that is 15
    // seconds and 25 frames.
    EXPECT_EQ(in, (std::vector<UBYTE>{0, 18, 1, 1, 0, 0x14, 1, 0, 0, 0, 2, 0, 0, 0x14, 0xAA, 0, 0, 0, 15, 25}));
    // MODE SENSE(10) of the CD capabilities page: header of 8 bytes, then the page.
    ASSERT_EQ(Packet(0, 0, {0x5A, 0, 0x2A, 0, 0, 0, 0, 0, 64}, in) & ATA_SR_ERR, 0);
    // Makes sure that the header and the start of the page are there before they are indexed.
    ASSERT_GE(in.size(), 10u);
    EXPECT_EQ(in[8], 0x2A);
    // The length field doesn't count its own two bytes, so 2 is added to get the size of the whole
    // reply.
    EXPECT_EQ(size_t(in[0] << 8 | in[1]) + 2, in.size());
    EXPECT_EQ(Packet(0, 0, {0x1A, 0, 0x2A, 0, 64, 0}, in) & ATA_SR_ERR, ATA_SR_ERR) << "no 6-byte MODE SENSE";
    EXPECT_EQ(sense(), 0x052000u);

    // Locked, the disc stays; unlocked, it comes out and goes back in on load.
    EXPECT_EQ(Packet(0, 0, {0x1E, 0, 0, 0, 1, 0}, in) & ATA_SR_ERR, 0);
    EXPECT_EQ(Packet(0, 0, {0x1B, 0, 0, 0, 0x02, 0}, in) & ATA_SR_ERR, ATA_SR_ERR);
    EXPECT_EQ(sense(), 0x055302u) << "medium removal prevented";
    EXPECT_TRUE(cd->Target().HasMedium());
    EXPECT_EQ(Packet(0, 0, {0x1E, 0, 0, 0, 0, 0}, in) & ATA_SR_ERR, 0);
    // The same eject command that was refused above now works, because the lock was released in
    // between.
    EXPECT_EQ(Packet(0, 0, {0x1B, 0, 0, 0, 0x02, 0}, in) & ATA_SR_ERR, 0);
    EXPECT_FALSE(cd->Target().HasMedium());
    EXPECT_EQ(Packet(0, 0, {0x00}, in) & ATA_SR_ERR, ATA_SR_ERR);
    EXPECT_EQ(sense(), 0x023A00u) << "medium not present";
    // Differs from the eject only in the lowest bit of byte 4, which turns it into a load; the
    // drive kept the disc it had ejected.
    EXPECT_EQ(Packet(0, 0, {0x1B, 0, 0, 0, 0x03, 0}, in) & ATA_SR_ERR, 0);
    EXPECT_TRUE(cd->Target().HasMedium());
    // Any ordinary command can meet the attention. Here a capacity request fails with it, although
    // the disc is in.
    EXPECT_EQ(Packet(0, 0, {0x25}, in) & ATA_SR_ERR, ATA_SR_ERR);
    EXPECT_EQ(sense(), 0x062800u) << "the loaded disc is news again";
}

} // namespace
