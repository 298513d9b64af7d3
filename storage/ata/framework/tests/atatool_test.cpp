// atatool run from the shell against the SiI0680 driver and its model, with the card put
// in by a machine description line: the unit records, IDENTIFY decoded as Debian's
// hdparm decodes the same block, the configuration space as the model holds it, and the
// messages of bad arguments and absent units.
#include "driver_fixture.h"
#include <machine/machine_description.h>
#include <proto/dos.h>
#include <tavro/host.h>
#include <cstdio>
#include <map>
#include <regex>
#include <sstream>

struct DOSIFace *IDOS = nullptr;

namespace {

using namespace ata_test;

class AtatoolTest : public DriverTest {
protected:
    static void SetUpTestSuite() {
        DriverTest::SetUpTestSuite();
        tavro::testing::InstallModule(ATATOOL_PROGRAM_FILE, "C/atatool");
        IExec->CloseLibrary(IExec->OpenLibrary("dos.library", 36));
    }
    void SetUp() override {
        DriverTest::SetUp();
        dos_ = IExec->OpenLibrary("dos.library", 36);
        ASSERT_NE(dos_, nullptr);
        IDOS = reinterpret_cast<DOSIFace *>(IExec->GetInterface(dos_, "main", 1, nullptr));
        root_ = tavro::testing::TreeRoot();
    }
    void TearDown() override {
        DropMachine();
        IExec->DropInterface(reinterpret_cast<Interface *>(IDOS));
        IExec->CloseLibrary(dos_);
        DriverTest::TearDown();
    }
    // The card of a machine description line with blank disks of the sizes given.
    void Machine(const std::string &lines, const std::vector<std::pair<std::string, ULONG>> &blanks = {}) {
        mkdir((root_ + "/disks").c_str(), 0755);
        for (const auto &[name, bytes] : blanks)
            ASSERT_EQ(Host("truncate -s " + std::to_string(bytes) + " " + root_ + "/" + name), "");
        std::ofstream(root_ + "/Machine.cards") << lines;
        MachineReport report = LoadMachineDescription(root_ + "/Machine.cards");
        ASSERT_TRUE(report.errors.empty()) << report.errors[0];
    }
    // What atatool printed for the arguments; its result is always 0.
    std::string Run(const std::string &args) {
        EXPECT_EQ(tavro::RunShellLine("atatool >SYS:said " + args), 0) << args;
        std::vector<UBYTE> said = FileBytes(root_ + "/said");
        return std::string(said.begin(), said.end());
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
    std::ofstream(root + "/identify.hex") << hex.str();
    return Host("hdparm --Istdin < " + root + "/identify.hex");
}

// The words of atatool's raw grid.
std::vector<UWORD> RawWords(const std::string &said) {
    std::vector<UWORD> words;
    std::istringstream in(said);
    std::string line;
    while (std::getline(in, line)) {
        if (line.size() < 6 || line[5] != '|' || line[4] != ' ') continue;
        std::istringstream row(line.substr(6));
        unsigned b[16];
        for (unsigned &x : b) row >> std::hex >> x;
        for (int i = 0; i < 16; i += 2) words.push_back(UWORD(b[i] << 8 | b[i + 1]));
    }
    return words;
}

std::string Field(const std::string &text, const std::string &pattern) {
    std::smatch m;
    return std::regex_search(text, m, std::regex(pattern)) ? std::string(m[1]) : "(missing " + pattern + ")";
}

TEST_F(AtatoolTest, DecodedIdentifyAgreesWithHdparmFieldByField) {
    struct Case {
        const char *what;
        DriveDescription d;
    };
    std::vector<Case> cases(3);
    cases[0].what = "LBA48 disk, 20-character serial";
    cases[0].d.model = "TAVRO BIG DISK";
    cases[0].d.serial = "ABCDEFGHIJ0123456789";
    cases[0].d.firmware = "2.5a";
    cases[0].d.sectors = 0x10000000 + 0x800;
    cases[0].d.lba48 = true;
    cases[0].d.acoustic = true;
    cases[1].what = "0x200000-sector disk without DMA";
    cases[1].d.sectors = 0x200000;
    cases[1].d.dma = false;
    cases[1].d.udmaModes = 0;
    cases[1].d.multiple = 0;
    cases[1].d.pioModes = 0x01;
    cases[2].what = "UDMA 2 disk";
    cases[2].d.sectors = 0x4000;
    cases[2].d.udmaModes = 0x07;
    // Three drives of one card: units 0, 1 and 2 (channel 0 master and slave, channel 1 master).
    Sii0680Card &card = Card(4);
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
        for (int w : {0, 1, 3, 6, 10, 27, 46, 47, 49, 53, 60, 61, 64, 65, 67, 68, 82, 83, 100, 101})
            EXPECT_EQ(words[w], built[w]) << "word " << w;
        std::string hd = Hdparm(words, root_);
        std::string said = Run("-d " + unit);
        EXPECT_EQ(Field(said, "Dev type  : (.*?) *\n"), Field(hd, "Model Number: +(.*?) *\n"));
        EXPECT_EQ(Field(said, "Serial #  : (.*?) *\n"), Field(hd, "Serial Number: +(.*?) *\n"));
        EXPECT_EQ(Field(said, "Revision  : (.*?) *\n"), Field(hd, "Firmware Revision: +(.*?) *\n"));
        std::string lba48 = Field(hd, "LBA48  user addressable sectors: +([0-9]+)");
        std::string lba = Field(hd, "LBA    user addressable sectors: +([0-9]+)");
        EXPECT_EQ(Field(said, "Tot. Secs : ([0-9]+)\n"), c.d.lba48 ? lba48 : lba);
        EXPECT_EQ(Field(said, "LBA 48                    : (not )?supported") == "", hd.find("48-bit Address feature set") != std::string::npos && c.d.lba48);
        // hdparm: "device size with M = 1000*1000: N MBytes", from sectors * 512 / 10^6.
        ULONG mb = ULONG(std::stoull(Field(said, "Tot. Size : ([0-9]+) bytes")) / 1000000);
        EXPECT_EQ(Field(hd, "device size with M = 1000\\*1000: +([0-9]+) MBytes"), std::to_string(mb));
        // The tool's megabytes and gigabytes are sectors / 2000 and / 2000000.
        UQUAD sectors = std::stoull(c.d.lba48 ? lba48 : lba);
        EXPECT_EQ(Field(said, "Tot. Size : [0-9]+ bytes, ([0-9]+ mbytes, [0-9]+ gbytes)\n"),
                  std::to_string(sectors / 2000) + " mbytes, " + std::to_string(sectors / 2000000) + " gbytes");
        std::string udma = c.d.dma ? Field(hd, "\tDMA: +(.*)\n") : "";
        for (int m = 0; m < 7; m++) {
            bool listed = std::regex_search(udma, std::regex("\\*?udma" + std::to_string(m) + "\\b"));
            std::string line = Field(said, "mode " + std::to_string(64 + m) + " \\([ 0-9]+MB/s\\) : (yes|no)\n");
            if (c.d.dma) EXPECT_EQ(line, listed ? "yes" : "no") << "udma" << m;
            else EXPECT_EQ(line.rfind("(missing", 0), 0u) << "no DMA lines";
        }
        std::string pio = Field(hd, "PIO: +(.*)\n");
        EXPECT_EQ(Field(said, "mode 11 \\( 11 MB/s\\) : (yes|no)\n"), pio.find("pio3") != std::string::npos ? "yes" : "no");
        EXPECT_EQ(Field(said, "mode 12 \\( 16 MB/s\\) : (yes|no)\n"), pio.find("pio4") != std::string::npos ? "yes" : "no");
        std::string multi = Field(hd, "R/W multiple sector transfer: Max = ([0-9]+)");
        if (c.d.multiple) EXPECT_EQ(Field(said, "Xfer S/IRQ: ([0-9]+) "), multi);
        else EXPECT_EQ(said.find("Xfer S/IRQ"), std::string::npos);
        EXPECT_EQ(Field(said, "LBA       : (yes|no)\n"), hd.find("LBA, ") != std::string::npos || hd.find("LBA    user") != std::string::npos ? "yes" : "no");
        EXPECT_EQ(Field(said, "Acoustic mgmt             : (not )?supported") == "", c.d.acoustic);
        EXPECT_EQ(Field(said, "Remov Med : (.*)\n"), "no (probably harddisk)");
    }
}
}  // namespace
