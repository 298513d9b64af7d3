// The audio chip's lines of the machine description.
#include "machine_card.h"
#include "smiaudio_chip.h"

namespace tavro::hw {
namespace {

class MachineSmiAudioCard : public DescribedCard {
public:
    explicit MachineSmiAudioCard(std::unique_ptr<SmiAudioChip> chip) : chip_(std::move(chip)) {}

    bool DriveLine(const std::string &verb, std::istream &words, const std::string &folder, std::string &built,
                   std::string &why) override {
        std::string file;
        // Stops at the first blank, so a name with spaces is cut: "my take.raw" gives "my".
        words >> file;
        if (file.empty()) {
            why = verb + " needs a file";
            return false;
        }
        // Comes before the file is opened, because opening a capture file empties it.
        if (!LineEnds(words, why)) return false;
        std::string path = DescribedPath(folder, file);
        // Any verb but capture takes the record branch. A recording is read whole into memory
        // here, so later changes to the file go unheard.
        bool ok = verb == "capture" ? chip_->SetCaptureFile(path) : chip_->SetRecordFile(path);
        if (!ok) {
            why = (verb == "capture" ? "cannot write " : "cannot read ") + file;
            return false;
        }
        built = verb + ": " + file;
        return true;
    }

private:
    // Its destructor closes the capture file and removes the PCI function, so both last as long as
    // the card.
    std::unique_ptr<SmiAudioChip> chip_;
};

std::unique_ptr<DescribedCard> MakeCard(UBYTE slot, std::istream &, std::string &why) {
    auto chip = std::make_unique<SmiAudioChip>("smiaudio", SmiAudioChip::Placement{0, slot, 0, 0});
    // The constructor has already tried to join the bus; a refusal shows up just as an absent PCI
    // function.
    if (!chip->Pci()) {
        why = "PCI slot " + std::to_string(slot) + " is taken";
        return nullptr;
    }
    return std::make_unique<MachineSmiAudioCard>(std::move(chip));
}

} // namespace

CardKind SmiAudioCardKind() { return {"smiaudio", {"capture", "record"}, MakeCard}; }

} // namespace tavro::hw
