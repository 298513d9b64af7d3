// The SCSI host adapter's lines of the machine description.
#include "machine_card.h"
#include "lsi53c8xx_chip.h"

namespace tavro::hw {
namespace {

class MachineLsiCard : public DescribedCard {
public:
    explicit MachineLsiCard(std::unique_ptr<Lsi53c8xx> chip) : chip_(std::move(chip)) {}

    bool DriveLine(const std::string &verb, std::istream &words, const std::string &folder, std::string &built,
                   std::string &why) override {
        int id = -1;
        std::string file, error;
        if (NextNumber(words, id)) words >> file;
        if (id < 0 || id > 15 || id == 7) return Fail(why, verb + " needs a SCSI ID from 0 to 15 but 7 (the adapter's)");
        if (!LineEnds(words, why)) return false;
        if (chip_->At(id)) return Fail(why, "SCSI ID " + std::to_string(id) + " is taken");
        if (verb == "disk") {
            if (file.empty()) return Fail(why, "disk needs an image file");
            auto image = OpenDescribedImage(folder, file, 512, false, error);
            if (!image) return Fail(why, error);
            UQUAD blocks = image->Blocks();
            size_t cut = file.find_last_of('/');
            std::string name = cut == std::string::npos ? file : file.substr(cut + 1);
            chip_->Attach(id, Lsi53c8xx::Disk(std::move(image), name.substr(0, 16)));
            built = "disk " + std::to_string(id) + ": " + file + " (" + std::to_string(blocks) + " blocks)";
            return true;
        }
        if (IsAudioDiscFile(file)) {
            std::shared_ptr<AudioDisc> audio = OpenDescribedAudioDisc(folder, file, error);
            if (!audio) return Fail(why, error);
            ScsiTarget &drive = chip_->Attach(id, Lsi53c8xx::CdDrive())->Target();
            drive.InsertAudioDisc(audio);
            // lsi8xxscsi.device numbers its units chip x 16 + SCSI ID.
            NoteAudioDrive(drive, "lsi8xxscsi.device", ULONG(id), 16);
            built = "cdrom " + std::to_string(id) + ": " + file + " (" + std::to_string(audio->tracks.size()) + " tracks)";
            return true;
        }
        std::unique_ptr<DiskImage> disc;
        if (!file.empty()) {
            disc = OpenDescribedImage(folder, file, 2048, true, error);
            if (!disc) return Fail(why, error);
        }
        chip_->Attach(id, Lsi53c8xx::CdDrive(std::move(disc)));
        built = "cdrom " + std::to_string(id) + (file.empty() ? ": empty" : ": " + file);
        return true;
    }

private:
    static bool Fail(std::string &why, const std::string &text) {
        why = text;
        return false;
    }
    std::unique_ptr<Lsi53c8xx> chip_;
};

std::unique_ptr<DescribedCard> MakeCard(UBYTE slot, std::istream &, std::string &why) {
    auto chip = std::make_unique<Lsi53c8xx>("lsi53c8xx", Lsi53c8xx::Placement{0, slot, 0, 0});
    if (!chip->Pci()) {
        why = "PCI slot " + std::to_string(slot) + " is taken";
        return nullptr;
    }
    return std::make_unique<MachineLsiCard>(std::move(chip));
}

} // namespace

CardKind LsiCardKind() { return {"lsi53c8xx", {"disk", "cdrom"}, MakeCard}; }

} // namespace tavro::hw
