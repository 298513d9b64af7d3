// atatool run from the shell against the SiI0680 driver and its model, with the card put
// in by a machine description line: the unit records, IDENTIFY decoded as Debian's
// hdparm decodes the same block, the configuration space as the model holds it, and the
// messages of bad arguments and absent units; and against the SCSI host adapter's driver,
// which takes fewer of the commands.
#include "driver_fixture.h"
#include <machine/machine_description.h>
#include <via686/via686_card.h>
#include <proto/dos.h>
#include <interfaces/expansion.h>
#include <tavro/library_interface.h>
#include <tavro/host.h>
#include <cstdio>
#include <map>
#include <regex>
#include <sstream>

// The DOS calls go through this global. SetUp fills it for each test and TearDown drops the
// interface.
struct DOSIFace *IDOS = nullptr;

namespace {

using namespace ata_test;

// Fixture for running the real tool as a shell command. Machine builds the hardware from a text
// description, Run returns what the tool printed, and ConfigByte reads the card independently so
// that the tool's figures can be checked against the bus.
class AtatoolTest : public DriverTest {
protected:
    static void SetUpTestSuite() {
        DriverTest::SetUpTestSuite();
        tavro::testing::InstallModule(ATATOOL_PROGRAM_FILE, "C/atatool");
        tavro::testing::InstallModule(LSI8XXSCSI_FILE, "Devs/lsi8xxscsi.device");
        IExec->CloseLibrary(IExec->OpenLibrary("dos.library", 36));
    }
    void SetUp() override {
        DriverTest::SetUp();
        dos_ = IExec->OpenLibrary("dos.library", 36);
        ASSERT_NE(dos_, nullptr);
        IDOS = reinterpret_cast<DOSIFace *>(IExec->GetInterface(dos_, "main", 1, nullptr));
        // The host directory that the emulated system sees as SYS:. This is how Run can have the
        // tool write SYS:said and then read root_ + "/said" from outside.
        root_ = tavro::testing::TreeRoot();
    }
    void TearDown() override {
        // The machine goes before the DOS interface and library, and the interface before the
        // library it came from.
        DropMachine();
        IExec->DropInterface(reinterpret_cast<Interface *>(IDOS));
        IExec->CloseLibrary(dos_);
        DriverTest::TearDown();
    }
    // The card of a machine description line with blank disks of the sizes given.
    void Machine(const std::string &lines, const std::vector<std::pair<std::string, ULONG>> &blanks = {}) {
        // The result is ignored on purpose: the directory may exist already.
        mkdir((root_ + "/disks").c_str(), 0755);
        for (const auto &[name, bytes] : blanks)
            ASSERT_EQ(Host("truncate -s " + std::to_string(bytes) + " " + root_ + "/" + name), "");
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before LoadMachineDescription reads it. A named stream would need an explicit
        // close.
        std::ofstream(root_ + "/Machine.cards") << lines;
        MachineReport report = LoadMachineDescription(root_ + "/Machine.cards");
        // A fatal assertion returns only from this helper, not from the test that called it, so
        // callers wrap Machine in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(report.errors.empty()) << report.errors[0];
    }
    // What atatool printed for the arguments; its result is always 0.
    std::string Run(const std::string &args) {
        // Each call overwrites the same output file, so the text has to be taken before the next
        // run. EXPECT is used because ASSERT can't be placed in a function that returns a value.
        EXPECT_EQ(tavro::RunShellLine("atatool >SYS:said " + args), 0) << args;
        std::vector<UBYTE> said = FileBytes(root_ + "/said");
        return std::string(said.begin(), said.end());
    }
    // A configuration byte of the SiI0680 the description put in, through the platform's bus.
    UBYTE ConfigByte(ULONG offset) {
        tavro::LibraryInterface<PCIIFace> pci("expansion.library", 50, "pci");
        PCIDevice *dev = pci->FindDeviceTags(FDT_VendorID, 0x1095, FDT_DeviceID, 0x0680, TAG_DONE);
        EXPECT_NE(dev, nullptr);
        // The expectation above has already recorded the failure; returning 0 only avoids reading
        // through a null device.
        if (!dev) return 0;
        UBYTE b = pci->ReadConfigByte(dev, offset);
        pci->FreeDevice(dev);
        return b;
    }
    Library *dos_ = nullptr;
    std::string root_;
};

// hdparm's decoding of IDENTIFY words given as hex, eight to a line as the kernel shows them.
std::string Hdparm(const std::vector<UWORD> &words, const std::string &root) {
    std::ostringstream hex;
    for (size_t i = 0; i < words.size(); i++) {
        char w[8];
        snprintf(w, sizeof w, "%04x", words[i]);
        hex << w << ((i % 8 == 7) ? "\n" : " ");
    }
    // As in Machine, the temporary stream closes the file before hdparm opens it.
    std::ofstream(root + "/identify.hex") << hex.str();
    return Host("hdparm --Istdin < " + root + "/identify.hex");
}

// The words of atatool's raw grid.
std::vector<UWORD> RawWords(const std::string &said) {
    std::vector<UWORD> words;
    std::istringstream in(said);
    std::string line;
    while (std::getline(in, line)) {
        // A row of the grid has a space at position 4 and a bar at position 5, and headings and
        // other text are skipped by that test. Each row holds 16 bytes, so a full block of 256
        // words takes 32 rows.
        if (line.size() < 6 || line[5] != '|' || line[4] != ' ') continue;
        std::istringstream row(line.substr(6));
        unsigned b[16];
        for (unsigned &x : b) row >> std::hex >> x;
        // The first byte of a pair is the high half: 04 5A becomes 0x045A.
        for (int i = 0; i < 16; i += 2) words.push_back(UWORD(b[i] << 8 | b[i + 1]));
    }
    return words;
}

// Returns the first capture of the first match. A pattern that isn't found gives a text naming it,
// so a lost line shows up in the failure message and doesn't pass as empty. An optional group that
// took no part gives "": with "(not )?supported" an empty result means supported, "not " means
// unsupported.
std::string Field(const std::string &text, const std::string &pattern) {
    std::smatch m;
    return std::regex_search(text, m, std::regex(pattern)) ? std::string(m[1]) : "(missing " + pattern + ")";
}

// The tool's raw dump is the common source: its words are compared with the model's block, then
// fed to hdparm, and hdparm's reading is compared with the tool's own decoding of the same unit.
// An error in the expected values would therefore have to be shared by two independent decoders.
TEST_F(AtatoolTest, DecodedIdentifyAgreesWithHdparmFieldByField) {
    struct Case {
        const char *what;
        DriveDescription d;
    };
    std::vector<Case> cases(4);
    cases[0].what = "LBA48 disk, 20-character serial";
    cases[0].d.model = "TAVRO BIG DISK";
    cases[0].d.serial = "ABCDEFGHIJ0123456789";
    cases[0].d.firmware = "2.5a";
    // 268,437,504 sectors, just above what a 28-bit address reaches, so the right total can only
    // come from the 48-bit count.
    cases[0].d.sectors = 0x10000000 + 0x800;
    cases[0].d.lba48 = true;
    cases[0].d.acoustic = true;
    cases[1].what = "0x200000-sector disk without DMA";
    // 2,097,152 sectors are exactly 1 GiB, for which the tool's divisors give 1048 mbytes and 1
    // gbytes. With DMA and multiple transfers off, this case also checks that their lines
    // disappear from the output.
    cases[1].d.sectors = 0x200000;
    cases[1].d.dma = false;
    cases[1].d.udmaModes = 0;
    cases[1].d.multiple = 0;
    cases[1].d.pioModes = 0x01;
    cases[2].what = "UDMA 2 disk";
    cases[2].d.sectors = 0x4000;
    // Three bits set, for UDMA 0, 1 and 2; the loop over modes must then find "no" for 3 to 6.
    cases[2].d.udmaModes = 0x07;
    cases[3].what = "disk of 2^32 + 16 sectors";
    // A count cut to 32 bits would come out as 16 sectors, so this case shows whether the whole
    // width is carried through.
    cases[3].d.sectors = (UQUAD(1) << 32) + 16;
    cases[3].d.lba48 = true;
    // Four drives of one card: units 0-3 (channel 0 master and slave, then channel 1's).
    Sii0680Card &card = Card(4);
    // Unit number i sits at channel i / 2, position i % 2, so case 3 is the second drive of
    // channel 1. The disks must be attached before the driver is opened, because it looks for
    // drives during its start-up.
    for (size_t i = 0; i < cases.size(); i++) card.Attach(i / 2, i % 2, std::make_unique<AtaDisk>(cases[i].d));
    Opened(0);
    for (size_t i = 0; i < cases.size(); i++) {
        Case &c = cases[i];
        SCOPED_TRACE(c.what);
        std::string unit = "sii0680ata.device " + std::to_string(i);
        std::string raw = Run("-r " + unit);
        std::vector<UWORD> words = RawWords(raw);
        ASSERT_EQ(words.size(), 256u) << raw;
        // The words the drive sent are what the model was built to answer (current
        // settings aside, which the driver changed).
        IdentifyData built = BuildIdentify(c.d);
        // Words 60 and 61 hold the 28-bit sector count and 100 to 103 the 48-bit one. Words 63 and
        // 88 are left out because they also show the DMA mode currently selected, which the driver
        // sets.
        for (int w : {0, 1, 3, 6, 10, 27, 46, 47, 49, 53, 60, 61, 64, 65, 67, 68, 82, 83, 100, 101, 102, 103})
            EXPECT_EQ(words[w], built[w]) << "word " << w;
        std::string hd = Hdparm(words, root_);
        std::string said = Run("-d " + unit);
        EXPECT_EQ(Field(said, "Dev type  : (.*?) *\n"), Field(hd, "Model Number: +(.*?) *\n"));
        EXPECT_EQ(Field(said, "Serial #  : (.*?) *\n"), Field(hd, "Serial Number: +(.*?) *\n"));
        EXPECT_EQ(Field(said, "Revision  : (.*?) *\n"), Field(hd, "Firmware Revision: +(.*?) *\n"));
        std::string lba48 = Field(hd, "LBA48  user addressable sectors: +([0-9]+)");
        std::string lba = Field(hd, "LBA    user addressable sectors: +([0-9]+)");
        // hdparm prints a separate count for each address width. The 28-bit one can't hold the
        // size of the two large disks, so the case decides which line is the reference.
        EXPECT_EQ(Field(said, "Tot. Secs : ([0-9]+)\n"), c.d.lba48 ? lba48 : lba);
        EXPECT_EQ(Field(said, "LBA 48                    : (not )?supported") == "", hd.find("48-bit Address feature set") != std::string::npos && c.d.lba48);
        // hdparm: "device size with M = 1000*1000: N MBytes", from sectors * 512 / 10^6.
        ULONG mb = ULONG(std::stoull(Field(said, "Tot. Size : ([0-9]+) bytes")) / 1000000);
        // Both sides round down: 16384 sectors are 8,388,608 bytes, which gives 8.
        EXPECT_EQ(Field(hd, "device size with M = 1000\\*1000: +([0-9]+) MBytes"), std::to_string(mb));
        // The tool's megabytes and gigabytes are sectors / 2000 and / 2000000.
        UQUAD sectors = std::stoull(c.d.lba48 ? lba48 : lba);
        // For the same 16384 sectors the tool must say 8 mbytes and 0 gbytes.
        EXPECT_EQ(Field(said, "Tot. Size : [0-9]+ bytes, ([0-9]+ mbytes, [0-9]+ gbytes)\n"),
                  std::to_string(sectors / 2000) + " mbytes, " + std::to_string(sectors / 2000000) + " gbytes");
        std::string udma = c.d.dma ? Field(hd, "\tDMA: +(.*)\n") : "";
        for (int m = 0; m < 7; m++) {
            // hdparm puts an asterisk before the mode in use; the pattern accepts it, since only
            // the list of supported modes matters here.
            bool listed = std::regex_search(udma, std::regex("\\*?udma" + std::to_string(m) + "\\b"));
            // The tool numbers UDMA modes from 64, so UDMA 5 appears as mode 69, or 0x45 as the
            // driver stores it.
            std::string line = Field(said, "mode " + std::to_string(64 + m) + " \\([ 0-9]+MB/s\\) : (yes|no)\n");
            if (c.d.dma) EXPECT_EQ(line, listed ? "yes" : "no") << "udma" << m;
            else EXPECT_EQ(line.rfind("(missing", 0), 0u) << "no DMA lines";
        }
        std::string pio = Field(hd, "PIO: +(.*)\n");
        // PIO modes are numbered from 8, so PIO 3 and 4 are modes 11 and 12.
        EXPECT_EQ(Field(said, "mode 11 \\( 11 MB/s\\) : (yes|no)\n"), pio.find("pio3") != std::string::npos ? "yes" : "no");
        EXPECT_EQ(Field(said, "mode 12 \\( 16 MB/s\\) : (yes|no)\n"), pio.find("pio4") != std::string::npos ? "yes" : "no");
        std::string multi = Field(hd, "R/W multiple sector transfer: Max = ([0-9]+)");
        // A drive without multiple-sector transfers gets no such line at all, not one with a zero.
        if (c.d.multiple) EXPECT_EQ(Field(said, "Xfer S/IRQ: ([0-9]+) "), multi);
        else EXPECT_EQ(said.find("Xfer S/IRQ"), std::string::npos);
        EXPECT_EQ(Field(said, "LBA       : (yes|no)\n"), hd.find("LBA, ") != std::string::npos || hd.find("LBA    user") != std::string::npos ? "yes" : "no");
        EXPECT_EQ(Field(said, "Acoustic mgmt             : (not )?supported") == "", c.d.acoustic);
        EXPECT_EQ(Field(said, "Remov Med : (.*)\n"), "no (probably harddisk)");
    }
}

// On the SCSI host adapter's driver: what its unit records hold is shown and the power
// mode set; the commands it does not take (IDENTIFY, transfer and interrupt modes, the CD
// commands) are said as refused, neither decoded from an empty buffer nor taken for done.
TEST_F(AtatoolTest, AScsiUnitShowsItsRecordAndRefusesWhatItsDriverDoesNotTake) {
    ASSERT_NO_FATAL_FAILURE(
        Machine("card lsi53c8xx 6\ndisk 2 disks/s.img\ncdrom 3\n", {{"disks/s.img", 1u << 20}}));
    // Set before Opened so that the SCSI driver is opened in place of the fixture's usual one.
    device_ = "lsi8xxscsi.device";
    IOStdReq *io = Opened(2);
    ide_unit *unit = UnitOf(io);
    std::string said = Run("-u lsi8xxscsi.device 2");
    // Searching backwards from position 0 can only match at the start, so this is a prefix test;
    // the other tests use it the same way. The 1 MiB image gives the 2048 blocks of 512 bytes
    // expected below.
    EXPECT_EQ(said.rfind("-------------------Unit 2 information------------------------\n", 0), 0u) << said;
    EXPECT_TRUE(Has(said, "    Total blocks : 2048\n    Blocksize : 512\n    Power mode  : 2 / idle")) << said;
    EXPECT_EQ(Run("-p lsi8xxscsi.device 2 3 -y lsi8xxscsi.device 2"),
              "Unit 2 : power mode 3 returned 0\n\nUnit 2 : query_geom returned 0\n\n");
    // Read from the driver's own unit record, so the test doesn't rest on the "returned 0" that
    // the tool printed.
    EXPECT_EQ(unit->power_state, 0xE0);
    const std::string identify =
        "*** Error : device lsi8xxscsi.device / unit 2 takes no ATA commands: a SCSI unit has no IDENTIFY data\n\n";
    // One line without the empty line that ends a command's output; the cases add that themselves,
    // since -m prints its old settings first. Error -3 is IOERR_NOCMD.
    auto refused = [](int n) {
        return "*** Error : device lsi8xxscsi.device / unit " + std::to_string(n) +
               " does not take this command (error -3)\n";
    };
    // Taken after the accepted commands have run, so that the comparison at the end covers only
    // the refused ones.
    const ULONG flags = unit->flags;
    struct Case {
        const char *args;
        std::string said;
    } cases[] = {
        {"-d lsi8xxscsi.device 2", identify},
        {"-r lsi8xxscsi.device 2", identify},
        {"-x lsi8xxscsi.device 2 0x44", "Unit 2 : transfer mode 68 returned -3\n\n"},
        {"-i lsi8xxscsi.device 2 0", refused(2) + "\n"},
        {"-j lsi8xxscsi.device 3 e", refused(3) + "\n"},
        {"-m lsi8xxscsi.device 3 4 4", "Before : device lsi8xxscsi.device / unit 3 medium speed settings : R x65535, W "
                                       "x65535 (65535 stands for 'max.')\n" + refused(3) + "\n"},
    };
    // The -x case passes 0x44 and expects 68, because the tool prints the mode in decimal.
    for (const Case &c : cases) EXPECT_EQ(Run(c.args), c.said) << c.args;
    EXPECT_EQ(unit->flags, flags) << "the refused interrupt mode left the unit as it was";
}

TEST_F(AtatoolTest, IdentifyThatTheDriveAbortsIsSaidNotDecoded) {
    Sii0680Card &card = Card(4);
    card.Attach(0, 0, std::make_unique<AtaDisk>(DriveDescription{}));
    Opened(0);
    // Switched on only after the driver has started. With the fault present from the beginning the
    // probe itself would meet it, and the test is about a unit that opens normally and fails
    // later.
    card.Channel(0).Device(0)->faults.abortAll = true;
    for (const char *command : {"-d", "-r"}) {
        const std::string said = Run(std::string(command) + " sii0680ata.device 0");
        // The comparison stops before the error number, so the test doesn't depend on which code
        // the driver returns.
        EXPECT_EQ(said.rfind("*** Error : IDENTIFY of device sii0680ata.device / unit 0 failed with error ", 0), 0u)
            << said;
        // "Remov" begins a line of the decoded output and "Raw IDENTIFY" the raw one; finding
        // neither shows that no buffer was printed after the error.
        EXPECT_EQ(said.find("Remov"), std::string::npos) << said;
        EXPECT_EQ(said.find("Raw IDENTIFY"), std::string::npos) << said;
    }
}

// The unit record's block as the driver holds it, a chain of two commands, and the
// custom command reaching the drive.
TEST_F(AtatoolTest, UnitInformationAndAChainOfCommandsEachEndedByAnEmptyLine) {
    ASSERT_NO_FATAL_FAILURE(Machine("card sii0680 4\ndisk 0 0 disks/a.img\n", {{"disks/a.img", 8u << 20}}));
    IOStdReq *io = Opened(0);
    ide_unit *unit = UnitOf(io);
    ide_port *port = unit->port;
    // The expected addresses come from the port record, since they depend on where the card was
    // placed.
    char bases[128];
    snprintf(bases, sizeof bases, "    IO1 / IO2 / BMCR @ : $%lX / $%lX / $%lX\n", (unsigned long)port->io_base,
             (unsigned long)port->alt_base, (unsigned long)port->bmcr_base);
    // Formatted before the run because the chain ends by changing the mode: -u must still show the
    // old one. The current mode is taken from the unit, with text for the two modes it may start
    // in.
    char mode[160];
    snprintf(mode, sizeof mode, "    Xfer mode : best pio 12 (PIO 4, 16 MB/s) / best dma 69 (UDMA 5, 100 MB/s) / current %d (%s)\n",
             unit->xfer_mode, unit->xfer_mode == 0x45 ? "UDMA 5, 100 MB/s" : "PIO 4, 16 MB/s");
    std::string said = Run("-u sii0680ata.device 0 -X sii0680ata.device 0 0x44");
    // This text is formatted after the run, so it matches only if the -X command left the unit's
    // flags as -u had printed them.
    std::string want = "-------------------Unit 0 information------------------------\n"
                       "    Flags : $" + std::string([&] { char f[9]; snprintf(f, sizeof f, "%08lX", (unsigned long)unit->flags); return std::string(f); }()) + " - ";
    ASSERT_EQ(said.rfind(want, 0), 0u) << said;
    // The flags the drive of a blank 8 MiB disk brings: present, DMA, ATA, power
    // management and cache flush, interrupts on.
    EXPECT_TRUE(Has(said, " - present, supports DMA, ATA, supports power mgmt, supports cache flush, interrupts used, \n"))
        << said;
    EXPECT_TRUE(Has(said, mode)) << said;
    // 8 MiB divided by 512 gives the 16384 blocks.
    EXPECT_TRUE(Has(said, "    Total blocks : 16384\n    Blocksize : 512\n    Power mode  : 2 / idle (ready for operation)\n"))
        << said;
    EXPECT_TRUE(Has(said, bases)) << said;
    EXPECT_TRUE(Has(said, "    bounced non-contiguous buffer DMA requests: 0\n\nUnit 0 : transfer mode 68 returned 0\n\n")) << said;
    EXPECT_EQ(unit->xfer_mode, 0x44) << "UDMA 4 reached the unit";
    EXPECT_EQ(Run("-p sii0680ata.device 0 3 -i sii0680ata.device 0 0"),
              "Unit 0 : power mode 3 returned 0\n\nUnit 0 : interrupts off\n\n");
    EXPECT_EQ(unit->power_state, 0xE0);
    EXPECT_FALSE(unit->flags & UNITF_IRQ);
    // The second command runs although the first couldn't open its device: a failed open ends that
    // command, not the chain.
    EXPECT_EQ(Run("-o sii0680ata.device0 0 -y sii0680ata.device 0"),
              "*** Error opening device sii0680ata.device0 / unit 0\n\nUnit 0 : query_geom returned 0\n\n")
        << "a name continuing after a table entry is taken to the open";
    EXPECT_EQ(Run("-O sii0680ata.device 0"), "Device sii0680ata.device / unit 0 opened successfully\n");
}

TEST_F(AtatoolTest, BadArgumentsAbsentUnitsAndOtherVersionsGetTheirMessages) {
    ASSERT_NO_FATAL_FAILURE(Machine("card sii0680 4\ndisk 0 0 disks/a.img\n", {{"disks/a.img", 8u << 20}}));
    IOStdReq *io = Opened(0);
    // Kept for the table below, where bad arguments must print exactly this text.
    std::string usage = Run("-h");
    EXPECT_EQ(usage.rfind("atatool - usage :\n    atatool -<cmd1> [cmd arg1] ... [cmd arg n] -<cmd2> [cmd arg1] ... "
                          "[cmd arg n] ...\nWhere <cmd> is a command",
                          0),
              0u)
        << usage;
    EXPECT_TRUE(Has(usage, "\nGeneral commands :\n  -v (no args) : tell atatool version\n  -c (no args) : tell CPU "
                           "configuration\n\nTavroOS device unit commands :\n  -l devname : tell unit info for all "
                           "device units\n"));
    EXPECT_TRUE(Has(usage, "\nBeware : do not use this tool except if you really know what you are doing.\nNote on "
                           "inputting numeric values : if the first character is 0 and the second character is not "
                           "'x' or 'X', the string is interpreted as an octal integer"));
    // A null "said" stands for the complete usage text. "version then usage" is a marker, not
    // output: the loop replaces it with the first entry's text followed by the usage, so the plain
    // -v case has to stay first in the table.
    struct Case {
        const char *args, *said;
    } cases[] = {
        {"-v", "atatool 53.15 (19.2.2012)\r\n(made to work only with same version device drivers)\n\n"},
        {"", nullptr},
        {"-q", nullptr},
        {"u", nullptr},
        {"-v v", "version then usage"},
        {"-x sii0680ata.device 0", nullptr},
        {"-u", "atatool : command 'u' requires device name, aborting\n"},
        // The SCSI host adapter's driver is one of the family (no adapter in this machine).
        {"-u lsi8xxscsi.device 0", "*** Error opening device lsi8xxscsi.device / unit 0\n\n"},
        {"-u lsi8xxscsx.device 0", "atatool : device lsi8xxscsx.device doesn't support command, aborting\n"},
        {"-u scsi.device 0 -v", "atatool : device scsi.device doesn't support command, aborting\n"},
        {"-u sii0680ata.device 3", "*** Error opening device sii0680ata.device / unit 3\n\n"},
        {"-d sii0680ata.device 16", "*** Error opening device sii0680ata.device / unit 16\n\n"},
        {"-j sii0680ata.device 0 e", "*** Error : device sii0680ata.device / unit 0 is not ATAPI\n\n"},
        {"-m sii0680ata.device 0 4 4", "*** Error : device sii0680ata.device / unit 0 is not ATAPI\n\n"},
        {"-9 0x1095 0x0680 0x100 1", "Vendor 1095 / Device 0680 / Register 100 / Value 01 : illegal values\n\n"},
        {"-8 0x10000 0x0680 0", "Vendor 10000 / Device 0680 / Register 00 : illegal values\n\n"},
        {"-t 0x1095 0x10000", "Vendor 1095 / Device 10000 : illegal values\n\n"},
        {"-t 0x1234 0x5678", "Could not locate PCI device 1234 / 5678\n\n"},
        {"-b", "Could not locate PCI device 1095 / 3114\n\n"},
    };
    // The scsi.device case has -v behind it and expects no version text: an unsupported device
    // name aborts the rest of the chain, unlike a failed open.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args);
        std::string said = Run(c.args);
        if (c.said && c.said == std::string("version then usage")) EXPECT_EQ(said, std::string(cases[0].said) + usage);
        else if (c.said) EXPECT_EQ(said, c.said);
        else EXPECT_EQ(said, usage);
    }
    // Octal, hexadecimal and decimal registers: bytes 8, 16 and 10 of the card's space.
    std::string said = Run("-8 0x1095 0x0680 010 -8 4245 1664 0x10 -8 0x1095 0x0680 10");
    char want[400];
    // The register arguments 010, 0x10 and 10 must be read as 8, 16 and 10, and the decimal IDs
    // 4245 and 1664 are 0x1095 and 0x0680 again. ConfigByte supplies the values straight from the
    // bus.
    snprintf(want, sizeof want,
             "PCI device 1095 / 0680 configspace byte $08 has value $%02X\n\n"
             "PCI device 1095 / 0680 configspace byte $10 has value $%02X\n\n"
             "PCI device 1095 / 0680 configspace byte $0A has value $%02X\n\n",
             ConfigByte(8), ConfigByte(16), ConfigByte(10));
    EXPECT_EQ(said, want);

    // A driver of revision 14: the mismatch with its own numbers first, and closed again.
    ide_base *base = UnitOf(io)->port->chip->base;
    // Noted before the mismatches so that a command which gives up early without closing the
    // device shows as a higher count.
    ULONG opens = UnitOf(io)->unit.unit_OpenCnt;
    // Changes the loaded driver's own record, so no second driver is needed. It has to be set back
    // before the later commands, which expect matching versions.
    base->revision = 14;
    std::string mismatch = "*** Error : device version 53 / revision 14 does not match tool version 53 / revision 15\n";
    // The message appears twice because each command of the chain opens the device and checks for
    // itself. The listing below prints it only once instead of repeating it for every unit.
    EXPECT_EQ(Run("-u sii0680ata.device 0 -x sii0680ata.device 0 8"), mismatch + "\n" + mismatch + "\n");
    EXPECT_EQ(Run("-l sii0680ata.device"), mismatch + "\n") << "-l stops at the mismatch";
    base->revision = 15;
    EXPECT_EQ(UnitOf(io)->unit.unit_OpenCnt, opens) << "every open was closed";

    std::string all = Run("-l sii0680ata.device");
    std::string errors;
    // Only unit 0 has a disk, so units 1 to 15 give fifteen error lines in rising order.
    for (int u = 1; u < 16; u++) errors += "*** Error opening device sii0680ata.device / unit " + std::to_string(u) + "\n";
    EXPECT_EQ(all.rfind("-------------------Unit 0 information", 0), 0u) << all;
    // Needed before the subtraction below: with shorter output it would wrap round and substr
    // would throw.
    ASSERT_GE(all.size(), errors.size() + 1);
    EXPECT_EQ(all.substr(all.size() - errors.size() - 1), errors + "\n");
}


// The configuration space of the card the description put in slot 4, as the bus holds it;
// a patched byte reaches the card; the SiI0680 decoder's four unit blocks with the bases
// the driver found; the processor.
TEST_F(AtatoolTest, PciInformationShowsTheDescribedCard) {
    ASSERT_NO_FATAL_FAILURE(Machine("card sii0680 4\ndisk 0 0 disks/a.img\n", {{"disks/a.img", 8u << 20}}));
    IOStdReq *io = Opened(0);
    auto dumped = [&] {
    std::string want = "----------Vendor 1095 / Device 0680 ConfigSpace Dump -------\n"
                       "      00 01 02 03 04 05 06 07  08 09 0A 0B 0C 0D 0E 0F\n"
                       "    + -- -- -- -- -- -- -- --  -- -- -- -- -- -- -- --\n";
    // The expected text is built in a lambda so that it can be made again after the patch below
    // has changed a byte.
    for (ULONG row = 0; row < 256; row += 16) {
        char line[8];
        snprintf(line, sizeof line, " %02X |", unsigned(row));
        want += line;
        for (ULONG i = 0; i < 16; i++) {
            // The ninth byte gets a second space, which makes the gap in the middle of each row.
            snprintf(line, sizeof line, i == 8 ? "  %02X" : " %02X", ConfigByte(row + i));
            want += line;
        }
        want += "\n";
    }
    return want;
    };
    std::string want = dumped();
    std::string dump = Run("-t 0x1095 0x680");
    EXPECT_EQ(dump, want + "\n\n");
    // Independent of ConfigByte: 0x1095 and 0x0680 must appear low byte first as 95 10 80 06. The
    // 18 characters are the five of the row label plus four bytes and the spaces around them.
    EXPECT_EQ(dump.substr(dump.find(" 00 |"), 18), " 00 | 95 10 80 06 ") << "the IDs, little-endian";

    // Read before the patch, since the tool's message has to name the previous value.
    UBYTE before = ConfigByte(0x0D);
    char patched[300];
    snprintf(patched, sizeof patched,
             "Patching PCI device 1095 / 0680 configspace byte $0D with value $40\n - previous value was $%02X\n - "
             "patch done, now value is $40\n\n",
             before);
    EXPECT_EQ(Run("-2 0x0D 0x40"), patched);
    // The byte is read back over the bus, so the tool's claim that the patch is done isn't taken
    // on its word.
    EXPECT_EQ(ConfigByte(0x0D), 0x40);

    std::string sii = Run("-s");
    // Calling dumped() again picks up the 0x40 just written; the text saved earlier would no
    // longer match.
    EXPECT_EQ(sii.rfind(dumped() + "\n", 0), 0u) << "the configuration dump first";
    EXPECT_TRUE(Has(sii, "----------SiI0680(A) PCI IDE Configuration-----------------\nPCI Revision          : $"));
    // The second port has no drive, but its record exists with its bases filled in: InitPort
    // stores both before it finds the port empty.
    ide_port *p0 = UnitOf(io)->port, *p1 = p0->chip->ports[1];
    char bases[300];
    snprintf(bases, sizeof bases,
             "IDE0 prim IO base     : $%08lX\nIDE0 alt. IO base     : $%08lX\nIDE1 prim IO  base    : $%08lX\nIDE1 alt. "
             "IO Revision : $%08lX\nBusmater cntr. IO base: $%08lX\nMem. mapped reg. base : $%08lX\n",
             (unsigned long)p0->io_base, (unsigned long)p0->alt_base, (unsigned long)p1->io_base,
             (unsigned long)p1->alt_base, (unsigned long)p0->bmcr_base, (unsigned long)p0->mmio_base);
    EXPECT_TRUE(Has(sii, bases)) << sii;
    size_t blocks = 0;
    // Each step starts one character past the previous hit, so every occurrence is counted once.
    // Four blocks are due although only one disk is attached.
    for (size_t at = 0; (at = sii.find(" -> Unit ", at)) != std::string::npos; at++) blocks++;
    EXPECT_EQ(blocks, 4u);
    for (int u = 0; u < 4; u++) EXPECT_TRUE(Has(sii, " -> Unit " + std::to_string(u) + " configuration :\n    Transfer mode : "));

    std::string cpu = Run("-c");
    EXPECT_EQ(cpu.rfind("-----------------" + tavro::hw::MachineName() + " CPU Configuration-----------------\nCPU Type ", 0), 0u)
        << cpu;
    ULONG hz = 0, l1 = 0;
    // The same system query supplies the expected figures, so the test holds on any processor the
    // host model reports.
    IExec->GetCPUInfoTags(GCIT_ProcessorSpeed, ULONG(&hz), GCIT_L1CacheSize, ULONG(&l1), TAG_DONE);
    EXPECT_TRUE(Has(cpu, "    Freq " + std::to_string(hz / 1000000) + " MHz\n")) << cpu;
    EXPECT_TRUE(Has(cpu, "    L1 Cache " + std::to_string(l1) + " bytes\n")) << cpu;
}


// The VIA decoder's drive columns: drive 0 in PIO with data timing 0x31, drive 2 with its
// DMA-capable bit and UDMA timing 0xE0. Column n of a row is its n-th ten characters.
TEST_F(AtatoolTest, ViaDumpWorksOutTimesAndRatesFromTheTimingBytes) {
    Via686Card via("via686", Via686Card::Placement{0, 7, 1, 0});
    ASSERT_NE(via.Pci(), nullptr);
    // The high digit gives the active time and the low digit the recovery time, each one less than
    // the number of 30 ns clocks: 3 means 4 clocks or 120 ns, 1 means 2 clocks or 60 ns. The cycle
    // is 180 ns, and two bytes per cycle make 11.1 MB/s.
    via.Pci()->SetConfigValue(0x4B, 1, 0x31);
    via.Pci()->SetConfigValue(0x51, 1, 0xE0);
    tavro::LibraryInterface<PCIIFace> pci("expansion.library", 50, "pci");
    // Offset 0x20 holds the bus-master base address; the mask removes the low bits that mark it as
    // an I/O address.
    ULONG bm = via.Pci()->ConfigValue(0x20, 4) & 0xFFFC;
    // Bits 5 and 6 of the status byte say whether a channel's first and second drive can do DMA.
    // Both are cleared here, which makes drive 0 a PIO drive.
    pci->OutByte(bm + 2, UBYTE(pci->InByte(bm + 2) & ~0x60));
    // The second channel's registers follow 8 bytes later, so its status byte is at 0x0A. Only bit
    // 5 is set, for that channel's first drive, which is drive 2 in the table.
    pci->OutByte(bm + 0x0A, UBYTE((pci->InByte(bm + 0x0A) & ~0x60) | 0x20));
    std::string said = Run("-w");
    EXPECT_TRUE(Has(said, "----------Vendor 1106 / Device 0686 ConfigSpace Dump -------\n")) << said;
    EXPECT_TRUE(Has(said, "----------Vendor 1106 / Device 0571 ConfigSpace Dump -------\n")) << said;
    EXPECT_TRUE(Has(said, "----------VIA BusMastering IDE Configuration----------------\nSouth Bridge:                       VIA 686b\n"));
    auto column = [&](const std::string &label, int n) {
        // Looks for the first row with this label and counts columns from the label's end, so the
        // label must include its padding. A missing row returns a text that can't equal any
        // expected column.
        size_t at = said.find(label);
        return at == std::string::npos ? std::string("(no row)") : said.substr(at + label.size() + size_t(n) * 10, 10);
    };
    EXPECT_EQ(column("Transfer Mode: ", 0), "       PIO");
    EXPECT_EQ(column("Data Active:   ", 0), "     120ns");
    EXPECT_EQ(column("Data Recovery: ", 0), "      60ns");
    EXPECT_EQ(column("Cycle Time:    ", 0), "     180ns");
    EXPECT_EQ(column("Transfer Rate: ", 0), "  11.1MB/s");
    EXPECT_EQ(column("Transfer Mode: ", 2), "      UDMA");
    EXPECT_EQ(column("Cycle Time:    ", 2), "      20ns");
    EXPECT_EQ(column("Transfer Rate: ", 2), "  99.9MB/s");
}

}  // namespace
