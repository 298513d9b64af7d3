// Tests of a disk driver opened by name against the drive and controller models. Each
// test runs in a process of its own (the driver never unloads, and its start-up reads
// the settings once), so a test puts its cards on the bus and its settings in the
// non-volatile store, then starts the driver with its first OpenDevice.
#include <hw_fixture.h>
#include <tavro/host.h>
#include <ata/ata_disk.h>
#include <ata/atapi_drive.h>
#include <sii0680/sii0680_card.h>
#include <machine/machine_description.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <devices/scsidisk.h>
#include <fstream>
#include <ide/ide_records.h>
#include <iterator>
#include <exec/resident.h>
#include <memory>
#include <string>
#include <vector>

namespace ata_test {

using namespace tavro::hw;

inline std::unique_ptr<AtaDisk> Disk(UQUAD sectors = 0x4000, UBYTE udma = 0x3F) {
    DriveDescription d;
    d.sectors = sectors;
    d.udmaModes = udma;
    auto disk = std::make_unique<AtaDisk>(d);
    // Each sector starts with its number, so a test sees which sectors arrived where.
    std::vector<UBYTE> s(512);
    for (ULONG n = 0; n < sectors && n < 512; n++) {
        s[0] = UBYTE(n >> 8);
        s[1] = UBYTE(n);
        disk->Image().Write(n, 1, s.data());
    }
    return disk;
}

// A host command's output, or "(failed n: output)".
inline std::string Host(const std::string &command) {
    FILE *pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return "(did not start)";
    std::string out;
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, pipe)) out.append(buf, n);
    int status = pclose(pipe);
    return status == 0 ? out : "(failed " + std::to_string(status) + ": " + out + ")";
}

inline std::vector<UBYTE> FileBytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<UBYTE>(std::istreambuf_iterator<char>(in), {});
}

// A FAT image of `blocks` 512-byte blocks made by mkfs.fat (with `options`) in the host
// folder `dir`, holding NOTE.TXT with `note`; its host path.
inline std::string MakeFatImage(const std::string &dir, const std::string &name, ULONG blocks, const std::string &note,
                                const std::string &options = "") {
    std::string image = dir + "/" + name, notePath = dir + "/note.txt";
    std::ofstream(notePath) << note;
    EXPECT_EQ(Host("rm -f " + image + " && mkfs.fat -C " + options + image + " " + std::to_string(blocks / 2) +
                   " >/dev/null && mcopy -i " + image + " " + notePath + " ::/NOTE.TXT"),
              "");
    return image;
}

// BlockCopy run from the shell of the system whose tree is `root`: its return code, and
// what it printed in `said`.
inline long RunBlockCopy(const std::string &root, const std::string &args, std::string &said) {
    long rc = tavro::RunShellLine("BlockCopy >SYS:said " + args);
    std::vector<UBYTE> printed = FileBytes(root + "/said");
    said.assign(printed.begin(), printed.end());
    return rc;
}

inline UBYTE *Aligned(ULONG size, ULONG alignment = 64) {
    const TagItem tags[] = {{AVT_Type, MEMF_SHARED}, {AVT_Contiguous, TRUE}, {AVT_Alignment, alignment},
                            {AVT_PhysicalAlignment, alignment}, {TAG_DONE, 0}};
    return static_cast<UBYTE *>(IExec->AllocVecTagList(size, tags));
}

class DriverTest : public tavro::testing::HardwareTest {
protected:
    static void SetUpTestSuite() {
        tavro::testing::InstallModule(SII0680ATA_FILE, "Devs/sii0680ata.device");
        tavro::testing::InstallModule(NONVOLATILE_FILE, "Libs/nonvolatile.library");
    }
    void SetUp() override {
        HardwareTest::SetUp();
        tavro::DebugCapture(true);
        tavro::DebugTake();
        port_ = IExec->CreateMsgPort();
        ASSERT_NE(port_, nullptr);
    }
    void TearDown() override {
        for (IOStdReq *io : requests_) {
            if (io->io_Device && io->io_Device != reinterpret_cast<Device *>(-1))
                IExec->CloseDevice(reinterpret_cast<IORequest *>(io));
            IExec->DeleteIORequest(reinterpret_cast<IORequest *>(io));
        }
        IExec->DeleteMsgPort(port_);
        tavro::DebugCapture(false);
        HardwareTest::TearDown();
    }
    // The store's text, one "name=value" a line; set before the driver starts.
    void Settings(const std::string &text) {
        settings_ = text;
        resident_ = {RTC_MATCHWORD, &resident_, &resident_ + 1, 0, 1, NT_UNKNOWN, 0, const_cast<char *>("nvram.config"),
                     const_cast<char *>("nvram.config 1.0"), const_cast<char *>(settings_.c_str())};
        tavro::AddResident(&resident_);
    }
    Sii0680Card &Card(UBYTE device, const Sii0680Card::Options &options = Sii0680Card::Options()) {
        cards_.push_back(std::make_unique<Sii0680Card>(("sii0680 card " + std::to_string(device)).c_str(),
                                                       Sii0680Card::Placement{0, device, 0, 0}, options));
        EXPECT_NE(cards_.back()->Pci(), nullptr);
        return *cards_.back();
    }
    IOStdReq *Request() {
        auto *io = reinterpret_cast<IOStdReq *>(IExec->CreateIORequest(port_, sizeof(IOStdReq)));
        requests_.push_back(io);
        return io;
    }
    // Opens a unit. The driver's records stay for ever: what its start-up allocated is
    // not the test's to give back.
    BYTE Open(IOStdReq *io, ULONG unit, ULONG flags = 0) {
        long before = tavro::LiveAllocations();
        BYTE err = IExec->OpenDevice(device_, unit, reinterpret_cast<IORequest *>(io), flags);
        if (!started_ && Loaded()) {
            started_ = true;
            liveAtStart_ += tavro::LiveAllocations() - before;
        }
        return err;
    }
    bool Loaded() const {
        IExec->Forbid();
        bool found = IExec->FindName(&SysBase->DeviceList, device_) != nullptr;
        IExec->Permit();
        return found;
    }
    IOStdReq *Opened(ULONG unit, ULONG flags = 0) {
        IOStdReq *io = Request();
        EXPECT_EQ(Open(io, unit, flags), 0) << "unit " << unit << "\n" << tavro::DebugTake();
        return io;
    }
    static ide_unit *UnitOf(IOStdReq *io) { return reinterpret_cast<ide_unit *>(io->io_Unit); }
    BYTE Do(IOStdReq *io, UWORD command, APTR data = nullptr, ULONG length = 0, ULONG offset = 0, ULONG actual = 0) {
        io->io_Command = command;
        io->io_Data = data;
        io->io_Length = length;
        io->io_Offset = offset;
        io->io_Actual = actual;
        io->io_Flags = 0;
        return IExec->DoIO(reinterpret_cast<IORequest *>(io));
    }
    // FAT images made by the host's tools: `filled` (8192 blocks) holds the note file at the
    // root and in a directory, `empty` (4096 blocks) nothing, `second` is a copy of empty
    // with the note added.
    static void MakeFatImages(const std::string &filled, const std::string &empty, const std::string &second,
                              const std::string &note) {
        ASSERT_EQ(Host("mkfs.fat -C -i 1234abcd -n FILLED " + filled + " 8192 >/dev/null && mcopy -i " + filled + " " +
                       note + " ::/NOTE.TXT && mmd -i " + filled + " ::/DIR && mcopy -i " + filled + " " + note +
                       " ::/DIR/AGAIN.TXT"),
                  "");
        ASSERT_EQ(Host("mkfs.fat -C -i 5678abcd -n EMPTY " + empty + " 4096 >/dev/null && cp " + empty + " " + second +
                       " && mcopy -i " + second + " " + note + " ::/NOTE.TXT"),
                  "");
    }
    // Reads the image file's bytes through the unit in 96 KiB requests and expects them back.
    void ExpectReadsBack(IOStdReq *io, const std::string &image, const char *what) {
        std::vector<UBYTE> want = FileBytes(image), got(want.size());
        const ULONG chunk = 96 * 1024;
        for (ULONG at = 0; at < want.size(); at += chunk) {
            ULONG n = std::min<ULONG>(chunk, ULONG(want.size()) - at);
            ASSERT_EQ(Do(io, CMD_READ, got.data() + at, n, at), 0) << "at " << at;
        }
        EXPECT_TRUE(got == want) << what;
    }
    // Writes through the unit each block in which the image file differs from `wanted`, then
    // CMD_UPDATE; the image file must then hold wanted's bytes.
    void WriteDifferingBlocks(IOStdReq *io, const std::string &image, const std::string &wanted) {
        std::vector<UBYTE> from = FileBytes(image), to = FileBytes(wanted);
        ASSERT_EQ(from.size(), to.size());
        ULONG written = 0;
        for (ULONG b = 0; b < to.size() / 512; b++) {
            if (!memcmp(&from[b * 512], &to[b * 512], 512)) continue;
            ASSERT_EQ(Do(io, CMD_WRITE, &to[b * 512], 512, b * 512), 0) << "block " << b;
            written++;
        }
        EXPECT_GT(written, 0u);
        EXPECT_EQ(Do(io, CMD_UPDATE), 0);
        EXPECT_TRUE(FileBytes(image) == to) << written << " blocks written";
    }
    // HD_SCSICMD with a command block.
    BYTE Scsi(IOStdReq *io, SCSICmd &cmd) { return Do(io, HD_SCSICMD, &cmd, sizeof cmd); }
    static SCSICmd Cdb(std::vector<UBYTE> &cdb, APTR data, ULONG length, UBYTE flags = SCSIF_READ) {
        SCSICmd c{};
        c.scsi_Command = cdb.data();
        c.scsi_CmdLength = UWORD(cdb.size());
        c.scsi_Data = static_cast<UWORD *>(data);
        c.scsi_Length = length;
        c.scsi_Flags = flags;
        return c;
    }
    // READ(12) and WRITE(12) through the pass-through whose block counts disagree with
    // the caller's 2048-byte buffer, on a medium of 2048-byte blocks: nothing lands past
    // the buffer, a write that could not take all its blocks fails and leaves the block as
    // it was, and a huge count is refused without taking the machine down. `overrun` is
    // the driver's answer when the drive's data phase is longer than the buffer.
    void ExpectTransfersBoundByTheBuffer(IOStdReq *io, DiskImage &medium, BYTE overrun) {
        constexpr ULONG kBlock = 2048, kGuard = 64;
        struct Case {
            const char *what;
            UBYTE opcode;
            ULONG count;
            bool data;
            BYTE error;
        } cases[] = {
            {"READ(12) of one block", 0xA8, 1, true, 0},
            {"READ(12) of two blocks into one", 0xA8, 2, true, overrun},
            {"READ(12) of 2^21 + 1 blocks into one", 0xA8, 0x200001, true, HFERR_BadStatus},
            {"READ(12) of 2^32 - 1 blocks into one", 0xA8, 0xFFFFFFFF, true, HFERR_BadStatus},
            {"WRITE(12) of one block", 0xAA, 1, true, 0},
            {"WRITE(12) of two blocks from one", 0xAA, 2, true, overrun},
            {"WRITE(12) of 2^21 + 1 blocks (4 GiB + 2048 bytes) from one", 0xAA, 0x200001, true, HFERR_BadStatus},
            {"READ(12) with a length and no buffer", 0xA8, 1, false, IOERR_BADLENGTH},
            {"WRITE(12) with a length and no buffer", 0xAA, 1, false, IOERR_BADLENGTH},
        };
        UBYTE *buf = Aligned(kBlock + kGuard);
        ASSERT_NE(buf, nullptr);
        std::vector<UBYTE> pattern(kBlock), back(kBlock);
        for (ULONG i = 0; i < kBlock; i++) pattern[i] = UBYTE(i * 5 + 1);
        ULONG lba = 100;
        for (const Case &c : cases) {
            SCOPED_TRACE(c.what);
            lba += 4;
            bool write = c.opcode == 0xAA;
            std::vector<UBYTE> cdb = {c.opcode, 0, UBYTE(lba >> 24), UBYTE(lba >> 16), UBYTE(lba >> 8), UBYTE(lba),
                                      UBYTE(c.count >> 24), UBYTE(c.count >> 16), UBYTE(c.count >> 8), UBYTE(c.count), 0, 0};
            std::vector<UBYTE> stored(kBlock, UBYTE(lba));
            ASSERT_TRUE(medium.Write(lba, 1, stored.data()));
            if (write) memcpy(buf, pattern.data(), kBlock);
            else memset(buf, 0xEE, kBlock);
            memset(buf + kBlock, 0x5A, kGuard);
            SCSICmd cmd = Cdb(cdb, c.data ? buf : nullptr, kBlock, write ? SCSIF_WRITE : SCSIF_READ);
            EXPECT_EQ(Scsi(io, cmd), c.error);
            EXPECT_TRUE(std::all_of(buf + kBlock, buf + kBlock + kGuard, [](UBYTE b) { return b == 0x5A; }))
                << "nothing lands past the buffer";
            ASSERT_TRUE(medium.Read(lba, 1, back.data()));
            if (write) {
                EXPECT_TRUE(back == (c.error ? stored : pattern)) << "the block holds what the write left";
            } else if (c.error == 0) {
                EXPECT_TRUE(std::equal(buf, buf + kBlock, stored.begin()));
            }
            if (c.error == 0) {
                EXPECT_EQ(cmd.scsi_Actual, kBlock);
            }
        }
        std::vector<UBYTE> tur = {0, 0, 0, 0, 0, 0};
        SCSICmd cmd = Cdb(tur, nullptr, 0);
        EXPECT_EQ(Scsi(io, cmd), 0) << "the drive takes commands after all of them";
        IExec->FreeVec(buf);
    }
    // CMDIDE_CUSTOM with a direct ATA command; the record comes back filled.
    BYTE Direct(IOStdReq *io, ide_direct_cmd &rec, ULONG kind, APTR buffer, ULONG length) {
        ide_custom_args args{};
        args.subcommand = CMDIDE_DIRECTATA;
        args.arg1 = ULONG(&rec);
        args.arg2 = kind;
        args.arg3 = ULONG(buffer);
        io->io_Command = CMDIDE_CUSTOM;
        io->io_Data = &args;
        io->io_Length = length;
        io->io_Flags = 0;
        return IExec->DoIO(reinterpret_cast<IORequest *>(io));
    }
    BYTE Custom(IOStdReq *io, UBYTE subcommand, ULONG arg1) {
        ide_custom_args args{};
        args.subcommand = subcommand;
        args.arg1 = arg1;
        io->io_Command = CMDIDE_CUSTOM;
        io->io_Data = &args;
        io->io_Length = 0;
        io->io_Flags = 0;
        return IExec->DoIO(reinterpret_cast<IORequest *>(io));
    }
    static ide_direct_cmd Command(UBYTE command, ULONG count = 0, ULONG lba = 0, ULONG blocks = 0, ULONG features = 0) {
        ide_direct_cmd rec{};
        rec.command = command;
        rec.count = count;
        rec.lba = lba;
        rec.blocks = blocks;
        rec.features = features;
        return rec;
    }
    // Virtual seconds since `from` (an E-clock count).
    double Seconds(UQUAD from) {
        ULONG f = 0;
        UQUAD now = EClock(&f);
        return double(now - from) / f;
    }
    static bool Has(const std::string &log, const std::string &line) { return log.find(line) != std::string::npos; }

    const char *device_ = "sii0680ata.device"; // the driver under test
    MsgPort *port_ = nullptr;
    std::vector<IOStdReq *> requests_;
    std::vector<std::unique_ptr<Sii0680Card>> cards_;
    std::string settings_;
    Resident resident_{};
    bool started_ = false;
};

} // namespace ata_test
