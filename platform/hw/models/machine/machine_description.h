#ifndef TAVRO_HW_MACHINE_DESCRIPTION_H
#define TAVRO_HW_MACHINE_DESCRIPTION_H
// The machine a user boots: which cards sit on the PCI bus model and which image files
// their drives hold, read from a text file (docs/machine.md):
//
//   # a SiI0680 card in PCI slot 4 with a disk and a CD drive
//   card sii0680 4
//   disk 0 0 disks/work.img
//   cdrom 1 0 discs/tools.iso
//   # the desktop's stored screen mode
//   screenmode radeon-1024x768.prefs
//
// Paths are relative to the file's folder. Each line that cannot be used (a word too many
// included) is reported and skipped; the cards stay on the bus until the machine is
// dropped. Other models libraries add kinds of cards with their own drive lines
// (AddCardKind).
#include <exec/types.h>
#include <functional>
#include <istream>
#include <memory>
#include <scsi/audio_disc.h>
#include <string>
#include <vector>

namespace tavro::hw {

// A card of a kind that a models library outside the platform's own adds (the floppy
// card's models do): its card line makes it, the drive lines below go to it.
class DescribedCard {
public:
    virtual ~DescribedCard() = default;
    // One drive line: its verb and the words after it, the description's folder for
    // relative paths. False with the reason when the line cannot be used (a word left
    // over included, LineEnds); else built says what was put in.
    virtual bool DriveLine(const std::string &verb, std::istream &words, const std::string &folder, std::string &built,
                           std::string &why) = 0;
};

struct CardKind {
    std::string name;                    // the KIND of its card lines
    std::vector<std::string> driveLines; // the verbs of the drive lines its cards take
    // The card in the PCI slot from the words after the slot; null with the reason.
    std::function<std::unique_ptr<DescribedCard>(UBYTE slot, std::istream &words, std::string &why)> make;
    // Modules the machine starts at boot when it holds such a card, as a ROM holding
    // them would (platform paths of module files, started with the system tree's
    // resident modules).
    std::vector<std::string> bootModules;
    // Shell lines the machine runs at boot after those modules and before its command,
    // as its start-up sequence would.
    std::vector<std::string> bootCommands;
};

// The words of a line, read strictly: a number is a whole word of decimal digits (an optional
// minus first), so "4x" or "x" is no number; false when the next word is missing or none.
bool NextNumber(std::istream &words, int &n);
// True when every word of the line was read; else false with the reason naming what is
// left, so a stray word is refused instead of ignored.
bool LineEnds(std::istream &words, std::string &why);
// Makes a kind known to the descriptions read after (a kind of the same name is replaced).
void AddCardKind(CardKind kind);
// A file named in a description: relative names are taken from the description's folder.
std::string DescribedPath(const std::string &folder, const std::string &file);
// The image file a drive line names, of whole blocks of blockSize bytes and at least one;
// null with the reason otherwise.
class DiskImage;
// A disc description file (its name ends in ".cdaudio"; AudioDisc::Describe gives its
// lines) names an audio CD for a CD drive: true when `file` is one. The disc, or null with
// the reason.
bool IsAudioDiscFile(const std::string &file);
std::shared_ptr<AudioDisc> OpenDescribedAudioDisc(const std::string &folder, const std::string &file, std::string &why);
// A CD drive of a described card holding an audio disc gets the CD file system's device
// ("CD0", "CD1" ... in the order of the lines) once the whole description is read, when
// the drivers' unit numbers are known: the card's exec device, and as unit the place of
// the card among those of its kind by PCI slot times unitsPerCard, plus unitInCard.
class ScsiTarget;
void NoteAudioDrive(ScsiTarget &drive, const std::string &execDevice, ULONG unitInCard, ULONG unitsPerCard);
std::unique_ptr<DiskImage> OpenDescribedImage(const std::string &folder, const std::string &file, ULONG blockSize,
                                              bool readOnly, std::string &why);

struct MachineReport {
    std::vector<std::string> errors; // "file:line: what is wrong"
    std::vector<std::string> built;  // one line per card and drive put in
    std::vector<std::string> bootModules; // the described cards' boot modules, each once
    std::vector<std::string> bootCommands; // and their boot commands, each once
};

// Where a `screenmode FILE` line puts its file for the run: the window system's stored
// screen mode.
constexpr char kScreenModeSettings[] = "ENV:Sys/screenmode.prefs";

// Builds the machine the file describes (adding to one built before). A missing file is
// no error when optional.
MachineReport LoadMachineDescription(const std::string &path, bool optional = false);
// Takes every card of the described machine off the bus.
void DropMachine();

} // namespace tavro::hw

#endif
