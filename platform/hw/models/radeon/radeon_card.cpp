// A Radeon board from a machine description's lines.
#include "radeon_card.h"
#include "radeon_chip.h"
#include <cstdlib>

namespace tavro::hw {
namespace {

// Turns the card and monitor lines of a machine description into a RadeonChip with monitors on its
// DDC buses. MakeCard reads the card line, fills a chip configuration and wraps the finished chip
// in a MachineRadeon. That object then handles the monitor lines, looking the bus up in kBuses and
// attaching or removing an EDID. Input that is refused leaves a reason in why, with null from
// MakeCard or false from DriveLine.
struct BusName {
    const char *name;
    ULONG gpio;
};
const BusName kBuses[] = {{"vga", RADEON_GPIO_VGA_DDC},
                          {"dvi", RADEON_GPIO_DVI_DDC},
                          {"crt2", RADEON_GPIO_CRT2_DDC},
                          {"monid", RADEON_GPIO_MONID}};

// An unknown word leaves mode untouched, so the answer has to be tested before mode is used.
bool MonitorMode(const std::string &word, EdidMode &mode) {
    if (word == "640x480") mode = EdidMode640x480();
    else if (word == "1024x768") mode = EdidMode1024x768();
    else if (word == "1280x1024") mode = EdidMode1280x1024();
    else return false;
    return true;
}

// The name must fit the descriptor's 13 characters: "TAVRO 1280" takes 10.
std::vector<UBYTE> MonitorEdid(const EdidMode &mode, const std::string &bus) {
    EdidDescription d;
    d.preferred = mode;
    d.digital = bus == "dvi";
    d.name = "TAVRO " + std::to_string(mode.hActive);
    return BuildEdid(d);
}

// Owns the chip, whose destructor takes the board off the PCI bus, so the slot is held for as long
// as this object lives.
class MachineRadeon : public DescribedCard {
public:
    explicit MachineRadeon(std::unique_ptr<RadeonChip> chip) : chip_(std::move(chip)) {}
    bool DriveLine(const std::string &, std::istream &words, const std::string &, std::string &built,
                   std::string &why) override {
        std::string bus, what;
        // A missing word leaves its string empty, which matches no bus and no mode, so short lines
        // fail in the checks below.
        words >> bus >> what;
        const BusName *found = nullptr;
        for (const BusName &b : kBuses)
            if (bus == b.name) found = &b;
        if (!found) {
            why = "monitor needs a bus: vga, dvi, crt2 or monid";
            return false;
        }
        EdidMode mode{};
        if (what != "none" && !MonitorMode(what, mode)) {
            why = "monitor needs 640x480, 1024x768, 1280x1024 or none";
            return false;
        }
        // All checks come before AttachMonitor, so a refused line leaves the monitors as they
        // were.
        if (!LineEnds(words, why)) return false;
        if (what == "none") {
            // An empty EDID detaches whatever was on the bus.
            chip_->AttachMonitor(found->gpio, {});
            built = "no monitor on " + bus;
            return true;
        }
        chip_->AttachMonitor(found->gpio, MonitorEdid(mode, bus));
        built = "monitor on " + bus + ": " + what;
        return true;
    }

private:
    std::unique_ptr<RadeonChip> chip_;
};

std::unique_ptr<DescribedCard> MakeCard(UBYTE slot, std::istream &words, std::string &why) {
    // The words are optional but positional: one left out keeps its default, and a device ID can
    // only follow a family and a memory size.
    std::string family, memory, device;
    words >> family >> memory >> device;
    RadeonChip::Config config;
    if (family.empty() || family == "r200") {
        config.family = RadeonFamily::R200;
        config.deviceId = 0x5148;
    } else if (family == "r100") {
        config.family = RadeonFamily::R100;
        config.deviceId = 0x5144;
    } else if (family == "r300") {
        config.family = RadeonFamily::R300;
        config.deviceId = 0x4E44;
    } else {
        why = "radeon is \"r100\", \"r200\" or \"r300\", not \"" + family + "\"";
        return nullptr;
    }
    if (!memory.empty()) {
        char *end = nullptr;
        long mb = std::strtol(memory.c_str(), &end, 10);
        // The test of end refuses "64MB", which strtol alone would read as 64.
        if (*end || (mb != 8 && mb != 16 && mb != 32 && mb != 64 && mb != 128)) {
            why = "radeon memory is 8, 16, 32, 64 or 128 (MB), not \"" + memory + "\"";
            return nullptr;
        }
        config.memoryBytes = ULONG(mb) << 20;
        // The aperture is at least 64 MB: 8 MB of memory sits behind a 64 MB aperture, while 128
        // MB gets one of its own size.
        config.apertureBytes = mb > 64 ? ULONG(mb) << 20 : 64 << 20;
    }
    if (!device.empty()) {
        // Testing the characters first keeps out the sign, blanks and 0x prefix that strtoul
        // accepts, and four digits are sure to fit the 16-bit ID.
        if (device.size() > 4 || device.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
            why = "radeon device ID is up to four hex digits, not \"" + device + "\"";
            return nullptr;
        }
        const unsigned long id = std::strtoul(device.c_str(), nullptr, 16);
        // FFFF is what a slot without a card reads, and it ends the drivers' chip table.
        if (id == 0xFFFF) {
            why = "radeon device ID FFFF names no device (it is what an empty PCI slot reads)";
            return nullptr;
        }
        config.deviceId = UWORD(id);
    }
    config.execute2D = true;
    // With recording on, the chip would add an entry to its log for each register write for as
    // long as the machine runs.
    config.record = false;
    config.vgaMonitor = MonitorEdid(EdidMode1024x768(), "vga");
    auto chip = std::make_unique<RadeonChip>("radeon", RadeonChip::Placement{0, slot, 0, 0}, config);
    // A constructor cannot answer failure, so the claim on the slot is tested afterwards;
    // returning here destroys the chip again.
    if (!chip->Pci()) {
        why = "PCI slot " + std::to_string(slot) + " is taken";
        return nullptr;
    }
    return std::make_unique<MachineRadeon>(std::move(chip));
}

} // namespace

// A machine with a graphics board starts the graphics core and its card driver at boot,
// which set the board up before DOS and put the boot display on it; its start-up sequence
// then has the board completed with the modes its monitor allows.
CardKind RadeonCardKind() {
    return {"radeon",
            {"monitor"},
            MakeCard,
            {"LIBS:vidcore.library", "LIBS:Ombra/pcicard.card"},
            {"C:OMBLoadDefaultMonitor QUIET"}};
}

} // namespace tavro::hw
