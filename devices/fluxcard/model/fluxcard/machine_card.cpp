// The floppy card's lines of the machine description.
#include "machine_card.h"

#include <machine/machine_description.h>
#include <machine/model_libraries.h>

#include <cstdlib>
#include <strings.h>

#include "fluxcard_chip.h"
#include "fluxcard/format_table.h"

namespace fluxcard {
namespace {

// A row with a codec by number or by name; -1 for none.
int RowNamed(const std::string &word) {
    char *end = nullptr;
    long n = std::strtol(word.c_str(), &end, 10);
    // The number must fill the whole word: "3" is a row, while "3x" is looked up as a name. An
    // empty word also leaves end at the terminator, hence the extra test. A number without a codec
    // gives -1 and is not tried as a name.
    if (!word.empty() && *end == 0) return cw_format_with_codec(int(n)) ? int(n) : -1;
    for (int r = 0; r < CW_NUM_FORMATS; ++r)
        if (cw_formats[r].codec && strcasecmp(cw_formats[r].name, word.c_str()) == 0) return r;
    return -1;
}

// Owns the chip, so the card stays on the bus for as long as this object lives, and puts disks
// into its drives line by line.
class MachineFluxCard : public tavro::hw::DescribedCard {
public:
    explicit MachineFluxCard(std::unique_ptr<FluxCardChip> chip) : chip_(std::move(chip)) {}

    bool DriveLine(const std::string &, std::istream &words, const std::string &folder, std::string &built,
                   std::string &why) override {
        int drive = -1;
        std::string format, kind, file, option;
        // Words missing from the line leave their strings empty, which the checks below turn into
        // messages.
        if (tavro::hw::NextNumber(words, drive)) words >> format >> kind >> file >> option;
        if (drive < 0 || drive > 1) return Fail(why, "floppy needs a drive 0 or 1");
        int row = RowNamed(format);
        if (row < 0) return Fail(why, "floppy needs a format row with a codec, by number or name (\"" + format + "\")");
        if ((kind != "image" && kind != "flux") || file.empty())
            return Fail(why, "floppy needs \"image\" or \"flux\" and a file after the format");
        if (!option.empty() && option != "protected") return Fail(why, "unknown floppy option \"" + option + "\"");
        if (!tavro::hw::LineEnds(words, why)) return false;
        // InsertDisk would replace a disk without a word, so a second line for the same drive is
        // refused before its file is read.
        if (chip_->Drive(drive).disk) return Fail(why, "drive " + std::to_string(drive) + " holds a disk already");
        DriveMedia media;
        (kind == "image" ? media.imagePath : media.fluxPath) = tavro::hw::DescribedPath(folder, file);
        media.row = row;
        // By now the option is either empty or "protected".
        media.writeProtected = !option.empty();
        std::string error;
        std::unique_ptr<FluxDisk> disk = LoadDisk(media, error);
        if (!disk) return Fail(why, error);
        chip_->InsertDisk(drive, std::move(disk));
        built = "floppy " + std::to_string(drive) + ": " + file + " (" + cw_formats[row].name + ")" +
                (media.writeProtected ? ", write-protected" : "");
        return true;
    }

private:
    static bool Fail(std::string &why, const std::string &text) {
        why = text;
        return false;
    }
    std::unique_ptr<FluxCardChip> chip_;
};

// No variant word leaves the setup's default, the MK4; any word other than "mk3" or "mk4" is
// refused.
std::unique_ptr<tavro::hw::DescribedCard> MakeCard(UBYTE slot, std::istream &words, std::string &why) {
    std::string variant;
    words >> variant;
    FluxCardSetup setup;
    if (variant == "mk3") setup.variant = CardVariant::MK3;
    else if (!variant.empty() && variant != "mk4") {
        why = "fluxcard is \"mk3\" or \"mk4\", not \"" + variant + "\"";
        return nullptr;
    }
    // The slot becomes the device number on bus 0, function 0. The last 0 leaves the subsystem
    // vendor to the variant.
    setup.where = {0, slot, 0, 0};
    std::string error;
    std::unique_ptr<FluxCardChip> chip = AttachFluxCard(setup, error);
    // The setup names no disks, so the bus place is the one thing that can fail in AttachFluxCard,
    // and the message can name the slot instead of passing on error.
    if (!chip) {
        why = "PCI slot " + std::to_string(slot) + " is taken";
        return nullptr;
    }
    return std::make_unique<MachineFluxCard>(std::move(chip));
}

} // namespace

void AddMachineCardKind() { tavro::hw::AddCardKind({"fluxcard", {"floppy"}, MakeCard}); }

} // namespace fluxcard

// The boot program loads this library by name and adds the card through its entry.
extern "C" TAVRO_MODEL_LIBRARY_ENTRY void tavro_add_model_kinds() { fluxcard::AddMachineCardKind(); }
