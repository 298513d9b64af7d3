// The driver's Intel-HEX loader against the chip model: what it writes into the 8051's
// memory, and the images it refuses with the 8051 held.
#include "chip_access.h"
#include <hw_fixture.h>
#include <smiaudio/smiaudio_chip.h>
#include <tavro/host.h>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace tavro::hw;

namespace {

// One record as the format writes it: the checksum makes all its bytes sum to 0.
std::string Record(unsigned type, unsigned address, const std::vector<unsigned> &data, int checksumError = 0) {
    // Byte count, address high byte, address low byte and type come first, and the checksum covers
    // them as well as the data.
    std::vector<unsigned> bytes = {unsigned(data.size()), address >> 8 & 0xFF, address & 0xFF, type};
    bytes.insert(bytes.end(), data.begin(), data.end());
    unsigned sum = 0;
    for (unsigned b : bytes) sum += b;
    // The outer mask folds a full 0x100 back to 0. The end record's bytes 00 00 00 01 sum to 1, so
    // its checksum is 0xFF; with checksumError 0x10 it becomes 0x0F.
    bytes.push_back((0x100 - (sum & 0xFF) + unsigned(checksumError)) & 0xFF);
    std::string text = ":";
    char hex[3];
    for (unsigned b : bytes) {
        snprintf(hex, sizeof hex, "%02X", b);
        text += hex;
    }
    return text;
}
const std::string kEnd = Record(1, 0, {});

class FirmwareLoader : public tavro::testing::HardwareTest {
protected:
    void SetUp() override {
        HardwareTest::SetUp();
        tavro::DebugCapture(true);
        chip_ = std::make_unique<SmiAudioChip>("smi", SmiAudioChip::Placement{0, 6, 0, 0});
        ASSERT_NE(chip_->Pci(), nullptr);
        regBase_ = chip_->Pci()->BarAddress(1);
    }
    void TearDown() override {
        chip_.reset();
        tavro::DebugCapture(false);
        HardwareTest::TearDown();
    }
    std::unique_ptr<SmiAudioChip> chip_;
    ULONG regBase_ = 0;
};

TEST_F(FirmwareLoader, LoadsRecordsUpToTheEndRecord) {
    // The second record's four bytes fill 0x3FFC to 0x3FFF, right up to the top of the memory. The
    // one after the end record must be ignored, so 0x0010 is expected to stay 0.
    std::string image = Record(0, 0x0000, {0x02, 0x02, 0x00}) + Record(0, 0x3FFC, {0xde, 0xad, 0xbe, 0xef}) + kEnd +
                        Record(0, 0x0010, {0x55});
    // Lower-case digits are hex digits too.
    for (char &ch : image) ch = char(tolower(ch));
    EXPECT_EQ(LoadFirmware(regBase_, image.c_str()), 0);
    EXPECT_NE(tavro::DebugTake().find("SMIAUDIO: Reached end of firmware image\n"), std::string::npos);
    const unsigned want[][2] = {{0x0000, 0x02}, {0x0001, 0x02}, {0x0002, 0x00}, {0x3FFC, 0xDE}, {0x3FFF, 0xEF},
                                {0x0010, 0x00}};
    for (auto w : want) EXPECT_EQ(chip_->Memory(w[0]), w[1]) << std::hex << w[0];
    // A complete image also sets the 8051 running; the refused ones below must not.
    EXPECT_TRUE(chip_->Running());
}

TEST_F(FirmwareLoader, RefusesBrokenImages) {
    const std::string good = Record(0, 0x0100, {0x11, 0x22});
    // An empty said means that only the result and the held 8051 are checked, not the message.
    struct Case {
        const char *what;
        std::string image, said;
    } cases[] = {
        {"empty", "", ""},
        {"no colon first", "X" + good.substr(1) + kEnd, "Error in firmware image on line 1\n"},
        {"something between records", good + " " + kEnd, "Error in firmware image on line 2\n"},
        {"a data digit that is no hex digit", good + ":02010000G122CC" + kEnd, "Error in firmware image on line 2\n"},
        {"a record cut short", good + Record(0, 0x0200, {1, 2, 3, 4}).substr(0, 13), "Error in firmware image on line 2\n"},
        {"a header cut short", good + ":0201", "Error in firmware image on line 2\n"},
        {"a wrong checksum", good + Record(0, 0x0200, {1, 2}, 1) + kEnd, "Checksum error in firmware image on line 2\n"},
        {"an end record with a wrong checksum", good + Record(1, 0, {}, 0x10), "Checksum error in firmware image on line 2\n"},
        {"a record past the memory's end", good + Record(0, 0x3FFE, {1, 2, 3}) + kEnd,
         "Firmware record on line 2 lies outside the 8051's memory\n"},
        {"a record above the memory", Record(0, 0x4000, {1}) + kEnd,
         "Firmware record on line 1 lies outside the 8051's memory\n"},
    };
    // The record cut to 13 characters keeps the colon, the eight header digits and two of its four
    // data bytes.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(LoadFirmware(regBase_, c.image.c_str()), -1);
        std::string log = tavro::DebugTake();
        if (!c.said.empty()) {
            EXPECT_NE(log.find("SMIAUDIO: " + c.said), std::string::npos) << log;
        }
        EXPECT_FALSE(chip_->Running()) << "the 8051 stays held";
        // 0x3FFE itself is inside the memory. Three bytes from there would reach 0x4000, so a 0
        // here shows that the record was refused whole, before its first byte was stored.
        EXPECT_EQ(chip_->Memory(0x3FFE), 0) << "nothing past the memory's end was written";
    }
}

} // namespace
