// The DDC buses: a monitor's EDID read over the GPIO lines by an I2C master written here
// (open-drain lines: enabling an output pulls its line low), what a bus without a monitor
// or a wrong address answers, and the EDID blocks as Debian's edid-decode reads them.
#include "radeon_fixture.h"
#include <cstdio>
#include <fstream>

using tavro::testing::RadeonTest;
using namespace tavro::hw;

namespace {

// A bit-banging I2C master on one GPIO register, as a graphics core drives the lines.
class BitBang {
public:
    BitBang(UBYTE *regs, ULONG gpio) : reg_(regs + gpio) {}
    void Start() {
        Data(true);
        Clock(true);
        Data(false);
        Clock(false);
    }
    void Stop() {
        Data(false);
        Clock(true);
        Data(true);
    }
    // True when the slave acknowledged.
    bool Send(UBYTE byte) {
        for (int bit = 7; bit >= 0; bit--) {
            Data((byte >> bit) & 1);
            Clock(true);
            Clock(false);
        }
        Data(true);
        Clock(true);
        bool ack = !DataIn();
        Clock(false);
        return ack;
    }
    UBYTE Receive(bool ack) {
        UBYTE byte = 0;
        Data(true);
        for (int bit = 0; bit < 8; bit++) {
            Clock(true);
            byte = UBYTE(byte << 1 | (DataIn() ? 1 : 0));
            Clock(false);
        }
        Data(!ack);
        Clock(true);
        Clock(false);
        Data(true);
        return byte;
    }
    bool ClockIn() { return HwRead32(reg_, HWB_EIEIO) & RADEON_GPIO_CLK_IN; }
    bool DataIn() { return HwRead32(reg_, HWB_EIEIO) & RADEON_GPIO_DATA_IN; }

private:
    void Set(ULONG bit, bool release) {
        ULONG v = HwRead32(reg_, HWB_EIEIO);
        HwWrite32(reg_, release ? v & ~bit : v | bit, HWB_SYNC);
    }
    void Clock(bool release) { Set(RADEON_GPIO_CLK_OUT_EN, release); }
    void Data(bool release) { Set(RADEON_GPIO_DATA_OUT_EN, release); }
    UBYTE *reg_;
};

class RadeonDdc : public RadeonTest {
protected:
    // A random read of n bytes from the given offset; empty when a byte was not acknowledged.
    std::vector<UBYTE> ReadEeprom(ULONG gpio, UBYTE address, UBYTE from, size_t n) {
        BitBang bus(regs_, gpio);
        std::vector<UBYTE> bytes;
        bus.Start();
        if (!bus.Send(UBYTE(address << 1)) || !bus.Send(from)) {
            bus.Stop();
            return bytes;
        }
        bus.Start();
        if (!bus.Send(UBYTE(address << 1 | 1))) {
            bus.Stop();
            return bytes;
        }
        for (size_t i = 0; i < n; i++) bytes.push_back(bus.Receive(i + 1 < n));
        bus.Stop();
        return bytes;
    }
};

TEST_F(RadeonDdc, TheEdidReadsBackOverTheLinesAndOtherBusesAnswerNothing) {
    EdidDescription d;
    d.preferred = EdidMode1280x1024();
    d.name = "TAVRO LCD";
    d.digital = true;
    std::vector<UBYTE> edid = BuildEdid(d);
    RadeonChip::Config config;
    config.dviMonitor = edid;
    RadeonChip &chip = Plug(config);
    for (ULONG gpio : {RADEON_GPIO_VGA_DDC, RADEON_GPIO_DVI_DDC, RADEON_GPIO_MONID, RADEON_GPIO_CRT2_DDC}) {
        BitBang bus(regs_, gpio);
        EXPECT_TRUE(bus.ClockIn() && bus.DataIn()) << "released lines float high on 0x" << std::hex << gpio;
    }
    EXPECT_EQ(ReadEeprom(RADEON_GPIO_DVI_DDC, 0x50, 0, 128), edid);
    // A later offset, and a sequential read that runs on past it.
    std::vector<UBYTE> tail = ReadEeprom(RADEON_GPIO_DVI_DDC, 0x50, 0x70, 16);
    EXPECT_EQ(tail, std::vector<UBYTE>(edid.begin() + 0x70, edid.end()));
    EXPECT_EQ(chip.Monitor(RADEON_GPIO_DVI_DDC)->BytesSent(), 144u);
    EXPECT_TRUE(ReadEeprom(RADEON_GPIO_DVI_DDC, 0x51, 0, 1).empty()) << "only address 0x50 answers";
    EXPECT_TRUE(ReadEeprom(RADEON_GPIO_VGA_DDC, 0x50, 0, 1).empty()) << "no monitor on the VGA bus";
    // Pulling the clock shows on its input bit; the data line is the monitor's and ours.
    HwWrite32(regs_ + RADEON_GPIO_DVI_DDC, RADEON_GPIO_CLK_OUT_EN, HWB_SYNC);
    EXPECT_FALSE(Read(RADEON_GPIO_DVI_DDC) & RADEON_GPIO_CLK_IN);
    EXPECT_TRUE(Read(RADEON_GPIO_DVI_DDC) & RADEON_GPIO_DATA_IN);
    HwWrite32(regs_ + RADEON_GPIO_DVI_DDC, 0, HWB_SYNC);
}

std::string HostCommand(const std::string &command, int *status) {
    FILE *pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) {
        *status = -1;
        return "";
    }
    std::string out;
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, pipe)) out.append(buf, n);
    *status = pclose(pipe);
    return out;
}

TEST(RadeonEdid, EdidDecodeReadsEachMonitorAsDescribed) {
    int status = 0;
    HostCommand("command -v edid-decode", &status);
    ASSERT_EQ(status, 0) << "edid-decode is not installed (scripts/setup installs it)";
    struct Case {
        const char *name;
        EdidMode mode;
        bool digital;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"analogue 640x480", EdidMode640x480(), false,
         {"Manufacturer: TAV", "Display Product Name: 'TAVRO CRT'", "Display Product Serial Number: 'A0001'",
          "Analog display", "DTD 1:   640x480", "Hfront   16 Hsync  96 Hback   48 Hpol N"}},
        {"analogue 1024x768", EdidMode1024x768(), false, {"1024x768", "65.000000 MHz"}},
        {"digital 1280x1024", EdidMode1280x1024(), true, {"Digital display", "1280x1024", "108.000000 MHz", "Hpol P"}},
    };
    std::string file = tavro::testing::TreeRoot() + "/monitor.edid";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EdidDescription d;
        d.preferred = c.mode;
        d.digital = c.digital;
        d.serialText = "A0001";
        std::vector<UBYTE> edid = BuildEdid(d);
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char *>(edid.data()), std::streamsize(edid.size()));
        std::string out = HostCommand("edid-decode --check '" + file + "'", &status);
        EXPECT_EQ(status, 0) << out;
        EXPECT_NE(out.find("EDID conformity: PASS"), std::string::npos) << out;
        EXPECT_NE(out.find("Checksum: 0x"), std::string::npos) << out;
        EXPECT_EQ(out.find("(should be"), std::string::npos) << out;
        for (const std::string &line : c.lines) EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
    }
}

} // namespace
