// A Permedia2 board from a machine description's lines.
#include "permedia2_card.h"
#include "permedia2_chip.h"
#include <cstdlib>

namespace tavro::hw {
namespace {

std::vector<UBYTE> MonitorEdid(const EdidMode &mode) {
    EdidDescription d;
    d.preferred = mode;
    d.name = "TAVRO " + std::to_string(mode.hActive);
    return BuildEdid(d);
}

class MachinePermedia2 : public DescribedCard {
public:
    explicit MachinePermedia2(std::unique_ptr<Permedia2Chip> chip) : chip_(std::move(chip)) {}
    bool DriveLine(const std::string &, std::istream &words, const std::string &, std::string &built,
                   std::string &why) override {
        std::string what;
        words >> what;
        EdidMode mode{};
        if (what == "640x480") mode = EdidMode640x480();
        else if (what == "1024x768") mode = EdidMode1024x768();
        else if (what == "1280x1024") mode = EdidMode1280x1024();
        if (!mode.hActive && what != "none") {
            why = "monitor needs 640x480, 1024x768, 1280x1024 or none";
            return false;
        }
        if (!LineEnds(words, why)) return false;
        if (what == "none") {
            chip_->AttachMonitor({});
            built = "no monitor on the permedia2";
            return true;
        }
        chip_->AttachMonitor(MonitorEdid(mode));
        built = "monitor on the permedia2: " + what;
        return true;
    }

private:
    std::unique_ptr<Permedia2Chip> chip_;
};

std::unique_ptr<DescribedCard> MakeCard(UBYTE slot, std::istream &words, std::string &why) {
    std::string memory;
    words >> memory;
    Permedia2Chip::Config config;
    if (!memory.empty()) {
        char *end = nullptr;
        const long mb = std::strtol(memory.c_str(), &end, 10);
        if (*end || (mb != 4 && mb != 8)) {
            why = "permedia2 memory is 4 or 8 (MB), not \"" + memory + "\"";
            return nullptr;
        }
        config.memoryBytes = ULONG(mb) << 20;
    }
    // A machine's board draws; its logs would only grow.
    config.record = false;
    auto chip = std::make_unique<Permedia2Chip>("permedia2", Permedia2Chip::Placement{0, slot, 0, 0}, config);
    if (!chip->Pci()) {
        why = "PCI slot " + std::to_string(slot) + " is taken";
        return nullptr;
    }
    chip->AttachMonitor(MonitorEdid(EdidMode1024x768()));
    return std::make_unique<MachinePermedia2>(std::move(chip));
}

} // namespace

// As with the Radeon: the graphics core and its card driver start at boot and set the
// board up; the start-up sequence completes it with the modes its monitor allows.
CardKind Permedia2CardKind() {
    return {"permedia2",
            {"monitor"},
            MakeCard,
            {"LIBS:vidcore.library", "LIBS:Ombra/pcicard.card"},
            {"C:OMBLoadDefaultMonitor QUIET"}};
}

} // namespace tavro::hw
