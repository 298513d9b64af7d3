// The machine description: cards by kind (the SiI0680 model, a PCI ATA card of a chip's
// personality, or a kind another models library added) and the lines that put drives on
// them.
#include "machine_description.h"
#include <ata/ata_disk.h>
#include <ata/atapi_drive.h>
#include <cdfs/cd_audio_volume.h>
#include <lsi53c8xx/machine_card.h>
#include <sii0680/sii0680_card.h>
#include <siisata/sii_sata_card.h>
#include <via686/via686_card.h>
#include <tavro/host.h>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace tavro::hw {
namespace {

constexpr uintmax_t kLargestScreenModeSettings = 4096; // a settings file holds a few chunks

struct Card {
    std::unique_ptr<PciIdeCard> model;    // an ATA card
    std::unique_ptr<DescribedCard> other; // or a card of an added kind
    const CardKind *kind = nullptr;
    std::string kindName;
    UBYTE slot = 0;
};

std::vector<Card> &Cards() {
    static std::vector<Card> cards;
    return cards;
}

// An audio drive waiting for its CD file system device; no kind yet while its line is read.
struct AudioDrive {
    ScsiTarget *drive;
    std::string execDevice;
    ULONG unitInCard, unitsPerCard;
    std::string kindName;
    UBYTE slot = 0;
};

std::vector<AudioDrive> &PendingAudioDrives() {
    static std::vector<AudioDrive> drives;
    return drives;
}

// The track files of the mounted audio discs, removed when the program ends.
struct TrackFolder {
    std::string path;
    ~TrackFolder() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
};

const std::string &TrackFolderRoot() {
    static TrackFolder folder;
    if (folder.path.empty()) {
        std::error_code ec;
        std::filesystem::path base = std::filesystem::temp_directory_path(ec);
        if (ec) base = "/tmp";
        folder.path = (base / ("tavro-cdfs-" + std::to_string(getpid()))).string();
    }
    return folder.path;
}

// The exec device and unit layout of the ATA drivers: units chip x 4 + channel x 2 +
// position, but chip x 2 + port on the two-port Serial ATA chips.
void NoteAtaAudioDrive(ScsiTarget &drive, const Card &card, int channel, int position) {
    const bool onePerPort = card.kindName == "sii3512" || card.kindName == "sii3112";
    const ULONG perPort = onePerPort ? 1 : 2;
    const ULONG unitInCard = ULONG(channel) * perPort + ULONG(position);
    PendingAudioDrives().push_back({&drive, card.kindName + "ata.device", unitInCard, perPort * 2, card.kindName, card.slot});
}

// Mounts the waiting drives, numbering each card among those of its kind by PCI slot as
// the drivers find them on the bus.
void MountAudioDrives(MachineReport &report) {
    int next = 0; // a name a description read before took stays taken
    for (const AudioDrive &a : PendingAudioDrives()) {
        ULONG chip = 0;
        for (const Card &c : Cards())
            if (c.kindName == a.kindName && c.slot < a.slot) chip++;
        const ULONG unit = chip * a.unitsPerCard + a.unitInCard;
        std::string device;
        bool mounted = false;
        for (int tries = 0; tries < 100 && !mounted; tries++) {
            device = "CD" + std::to_string(next++);
            mounted = MountCdAudioVolume(*a.drive, device, a.execDevice, unit, TrackFolderRoot() + "/" + device);
        }
        if (mounted)
            report.built.push_back(device + ": the audio disc of " + a.execDevice + " unit " + std::to_string(unit));
        else report.errors.push_back("no DOS device could be added for the audio disc of " + a.execDevice);
    }
    PendingAudioDrives().clear();
}

std::vector<CardKind> &Kinds() {
    static std::vector<CardKind> kinds = {LsiCardKind()};
    return kinds;
}

const CardKind *FindKind(const std::string &name) {
    for (const CardKind &k : Kinds())
        if (k.name == name) return &k;
    return nullptr;
}

bool Takes(const CardKind &k, const std::string &verb) {
    for (const std::string &v : k.driveLines)
        if (v == verb) return true;
    return false;
}

// The kind a drive line belongs to: the current card's when it takes the verb.
const CardKind *KindTaking(const std::string &verb, const CardKind *current) {
    if (current && Takes(*current, verb)) return current;
    for (const CardKind &k : Kinds())
        for (const std::string &v : k.driveLines)
            if (v == verb) return &k;
    return nullptr;
}

// "a, b or c" of the built-in words and those the added kinds bring.
std::string Alternatives(std::vector<std::string> words, bool verbs) {
    for (const CardKind &k : Kinds()) {
        std::vector<std::string> more = verbs ? k.driveLines : std::vector<std::string>{k.name};
        for (const std::string &w : more)
            if (std::find(words.begin(), words.end(), w) == words.end()) words.push_back(w);
    }
    std::string text;
    for (size_t i = 0; i < words.size(); i++)
        text += (i == 0 ? "" : i + 1 == words.size() && verbs ? " or " : ", ") + words[i];
    return text;
}

// A card of the named kind in the slot, or NULL for an unknown kind.
std::unique_ptr<PciIdeCard> MakeCard(const std::string &kind, UBYTE slot) {
    PciIdeCard::Placement where{0, slot, 0, 0};
    if (kind == "sii0680") return std::make_unique<Sii0680Card>("sii0680", where);
    // The VIA IDE function is function 1 beside its ISA bridge; "peg2" boards map it by BARs.
    if (kind == "via686" || kind == "peg2")
        return std::make_unique<Via686Card>("via686", PciIdeCard::Placement{0, slot, 1, 0},
                                            Via686Card::Options{kind == "via686", true, 6});
    if (SiiSataCard::Knows(kind)) return std::make_unique<SiiSataCard>(kind, where);
    if (const IdePersonality *p = FindIdePersonality(kind)) return std::make_unique<PciIdeCard>(p->name, *p, where);
    return nullptr;
}

std::string FolderOf(const std::string &path) {
    size_t cut = path.find_last_of('/');
    return cut == std::string::npos ? "." : path.substr(0, cut);
}


// The model text a drive reports: the image's file name.
std::string ModelName(const std::string &file, const char *fallback) {
    size_t cut = file.find_last_of('/');
    std::string name = cut == std::string::npos ? file : file.substr(cut + 1);
    return name.empty() ? fallback : name;
}

} // namespace

void NoteAudioDrive(ScsiTarget &drive, const std::string &execDevice, ULONG unitInCard, ULONG unitsPerCard) {
    PendingAudioDrives().push_back({&drive, execDevice, unitInCard, unitsPerCard, "", 0});
}

bool NextNumber(std::istream &words, int &n) {
    std::string word;
    if (!(words >> word)) return false;
    const char *text = word.c_str();
    char *end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    // strtol alone would take leading blanks and a plus sign, and stop at the first letter.
    if (!std::isdigit(static_cast<unsigned char>(text[text[0] == '-'])) || *end || errno || value < INT_MIN ||
        value > INT_MAX)
        return false;
    n = int(value);
    return true;
}

bool LineEnds(std::istream &words, std::string &why) {
    std::string rest;
    words.clear(); // a word read at the end leaves the stream failed, with nothing left
    std::getline(words >> std::ws, rest);
    while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.back()))) rest.pop_back();
    if (rest.empty()) return true;
    why = "unexpected \"" + rest + "\" at the end of the line";
    return false;
}

void AddCardKind(CardKind kind) {
    for (CardKind &k : Kinds())
        if (k.name == kind.name) {
            k = std::move(kind);
            return;
        }
    Kinds().push_back(std::move(kind));
}

std::string DescribedPath(const std::string &folder, const std::string &file) {
    return !file.empty() && file[0] == '/' ? file : folder + "/" + file;
}

std::unique_ptr<DiskImage> OpenDescribedImage(const std::string &folder, const std::string &file, ULONG blockSize,
                                              bool readOnly, std::string &why) {
    std::string path = DescribedPath(folder, file);
    auto image = DiskImage::OpenFile(path, blockSize, readOnly, &why);
    if (!image) return nullptr;
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
        why = path + ": " + strerror(errno);
        return nullptr;
    }
    UQUAD bytes = UQUAD(st.st_size);
    std::string unit = std::to_string(blockSize) + "-byte " + (blockSize == 512 ? "sectors" : "blocks");
    if (image->Blocks() == 0) why = file + ": " + std::to_string(bytes) + " bytes, smaller than one of its " + unit;
    else if (bytes % blockSize) why = file + ": " + std::to_string(bytes) + " bytes, not a whole number of " + unit;
    else return image;
    return nullptr;
}

bool IsAudioDiscFile(const std::string &file) {
    return file.size() > 8 && file.compare(file.size() - 8, 8, ".cdaudio") == 0;
}

std::shared_ptr<AudioDisc> OpenDescribedAudioDisc(const std::string &folder, const std::string &file, std::string &why) {
    std::string path = DescribedPath(folder, file);
    size_t cut = path.find_last_of('/');
    std::unique_ptr<AudioDisc> disc = AudioDisc::Describe(path, cut == std::string::npos ? "." : path.substr(0, cut), why);
    if (!disc) why = file + ": " + why;
    return std::shared_ptr<AudioDisc>(std::move(disc));
}

namespace {

void AddOnce(std::vector<std::string> &to, const std::vector<std::string> &items) {
    for (const std::string &item : items)
        if (std::find(to.begin(), to.end(), item) == to.end()) to.push_back(item);
}

// The file becomes the run's stored screen mode (ENV: is new each run). Its contents are
// the window system's to check; here it only has to be a file that holds something.
bool InstallScreenModeSettings(const std::string &source, std::string &why) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(source, error)) {
        why = "not a file";
        return false;
    }
    const uintmax_t bytes = std::filesystem::file_size(source, error);
    if (error || bytes == 0 || bytes > kLargestScreenModeSettings) {
        why = error ? "cannot be read" : bytes == 0 ? "empty" : "too large for screen-mode settings";
        return false;
    }
    const std::filesystem::path target = HostPath(kScreenModeSettings);
    std::filesystem::create_directories(target.parent_path(), error);
    if (error || !std::filesystem::copy_file(source, target, std::filesystem::copy_options::overwrite_existing, error)) {
        why = "cannot be put in " + std::string(kScreenModeSettings);
        return false;
    }
    return true;
}

// ENV:NAME holding VALUE; a name is folders and a file below ENV:, no device, no parent.
bool InstallVariable(const std::string &name, const std::string &value, std::string &why) {
    if (name.size() > 255 || value.size() > 4096) {
        why = "too long";
        return false;
    }
    std::string part;
    for (size_t at = 0; at <= name.size(); at++) {
        if (at == name.size() || name[at] == '/') {
            if (part.empty() || part == "." || part == "..") {
                why = "not a variable's name";
                return false;
            }
            part.clear();
        } else if (name[at] == ':' || name[at] == '\\' || static_cast<unsigned char>(name[at]) < 32) {
            why = "not a variable's name";
            return false;
        } else {
            part += name[at];
        }
    }
    std::error_code error;
    const std::filesystem::path target = HostPath(("ENV:" + name).c_str());
    std::filesystem::create_directories(target.parent_path(), error);
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out << value;
    if (error || !out.flush()) {
        why = "cannot be put in ENV:";
        return false;
    }
    return true;
}

} // namespace

MachineReport LoadMachineDescription(const std::string &path, bool optional) {
    MachineReport report;
    std::ifstream in(path);
    if (!in) {
        if (!optional) report.errors.push_back(path + ": cannot be read");
        return report;
    }
    std::string folder = FolderOf(path), line;
    Card *current = nullptr;
    int refusedCard = 0; // the line of the card line refused last, while no card follows
    for (int number = 1; std::getline(in, line); number++) {
        auto fail = [&](const std::string &why) { report.errors.push_back(path + ":" + std::to_string(number) + ": " + why); };
        // A drive line with no card above it: under a refused card it says so.
        auto orphan = [&](const std::string &verb) {
            fail(refusedCard ? verb + " belongs to the card of line " + std::to_string(refusedCard) + ", which was not put in"
                             : verb + " before a card it belongs to");
        };
        if (size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream words(line);
        std::string verb;
        if (!(words >> verb)) continue;
        if (verb == "card") {
            std::string kind, why;
            int slot = -1;
            words >> kind;
            refusedCard = number; // until the card is in
            current = nullptr;
            if (!NextNumber(words, slot) || slot < 0 || slot > 31) {
                fail("card needs a PCI slot from 0 to 31");
                continue;
            }
            Card card;
            if (const CardKind *added = FindKind(kind)) {
                card.kind = added;
                card.other = added->make(UBYTE(slot), words, why);
                if (!card.other) {
                    fail(why);
                    continue;
                }
                // The kind read the words it takes; what is left goes with the card.
                if (!LineEnds(words, why)) {
                    fail(why);
                    continue;
                }
            } else {
                card.model = MakeCard(kind, UBYTE(slot));
                if (!card.model) {
                    fail("unknown card \"" + kind + "\" (" +
                         Alternatives({"sii0680", "sii3114", "sii3512", "sii3112", "it8212", "via686", "peg2"}, false) +
                         ")");
                    continue;
                }
                if (!LineEnds(words, why)) {
                    fail(why);
                    continue;
                }
            }
            if (card.model && !card.model->Pci()) {
                fail("PCI slot " + std::to_string(slot) + " is taken");
                current = nullptr;
                continue;
            }
            card.kindName = kind;
            card.slot = UBYTE(slot);
            Cards().push_back(std::move(card));
            current = &Cards().back();
            refusedCard = 0;
            report.built.push_back(kind + " card in PCI slot " + std::to_string(slot));
            if (card.kind) {
                AddOnce(report.bootModules, card.kind->bootModules);
                AddOnce(report.bootCommands, card.kind->bootCommands);
            }
        } else if ((verb == "disk" || verb == "cdrom") && !(current && current->other)) {
            int channel = -1, position = -1;
            std::string file, why;
            if (NextNumber(words, channel) && NextNumber(words, position)) words >> file;
            if (!current) {
                orphan(verb);
                continue;
            }
            if (!current->model) {
                fail(verb + " needs an ATA card above it");
                continue;
            }
            int positions = current->model->Personality().drivesPerChannel;
            int channels = current->model->Channels();
            if (channel < 0 || channel >= channels || position < 0 || position >= positions) {
                fail(verb + " needs a channel " + (channels > 2 ? "from 0 to " + std::to_string(channels - 1) : "0 or 1") +
                     " and a position " + (positions > 1 ? "0 or 1" : "0"));
                continue;
            }
            if (!LineEnds(words, why)) {
                fail(why);
                continue;
            }
            std::string error, where = std::to_string(channel) + "/" + std::to_string(position);
            // A second drive at a place never replaces the first.
            if (current->model->Channel(channel).Device(position)) {
                fail("channel " + std::to_string(channel) + " position " + std::to_string(position) + " is taken");
                continue;
            }
            if (verb == "disk") {
                if (file.empty()) {
                    fail("disk needs an image file");
                    continue;
                }
                auto image = OpenDescribedImage(folder, file, 512, false, error);
                if (!image) {
                    fail(error);
                    continue;
                }
                DriveDescription d;
                d.model = ModelName(file, "TAVRO DISK");
                d.sectors = image->Blocks();
                d.lba48 = d.sectors > 0x0FFFFFFF;
                current->model->Attach(channel, position, std::make_unique<AtaDisk>(d, std::move(image)));
                report.built.push_back("disk " + where + ": " + file + " (" + std::to_string(d.sectors) + " sectors)");
            } else {
                DriveDescription d;
                d.model = "TAVRO CD";
                auto drive = std::make_unique<AtapiDrive>(d);
                if (IsAudioDiscFile(file)) {
                    std::shared_ptr<AudioDisc> disc = OpenDescribedAudioDisc(folder, file, error);
                    if (!disc) {
                        fail(error);
                        continue;
                    }
                    drive->Target().InsertAudioDisc(disc);
                    NoteAtaAudioDrive(drive->Target(), *current, channel, position);
                } else if (!file.empty()) {
                    auto image = OpenDescribedImage(folder, file, 2048, true, error);
                    if (!image) {
                        fail(error);
                        continue;
                    }
                    drive->Target().InsertMedium(std::move(image));
                }
                current->model->Attach(channel, position, std::move(drive));
                report.built.push_back("cdrom " + where + (file.empty() ? ": empty" : ": " + file));
            }
        } else if (const CardKind *owner = KindTaking(verb, current ? current->kind : nullptr)) {
            if (!current) {
                orphan(verb);
                continue;
            }
            if (current->kind != owner) {
                fail(verb + " needs a " + owner->name + " card above it");
                continue;
            }
            std::string built, why;
            if (!current->other->DriveLine(verb, words, folder, built, why)) fail(why);
            else if (!LineEnds(words, why)) fail(why); // a kind that let a word pass still has the line refused
            else report.built.push_back(built);
            for (AudioDrive &a : PendingAudioDrives())
                if (a.kindName.empty()) {
                    a.kindName = current->kindName;
                    a.slot = current->slot;
                }
        } else if (verb == "screenmode") {
            std::string file, why;
            words >> file;
            if (file.empty()) fail("screenmode needs a screen-mode settings file");
            else if (!LineEnds(words, why)) fail(why);
            else if (!InstallScreenModeSettings(DescribedPath(folder, file), why)) fail(file + ": " + why);
            else report.built.push_back("stored screen mode from " + file);
        } else if (verb == "env") {
            // A variable the machine's ENV: holds from the start, as its firmware settings
            // would (ENV: starts empty each boot, before any command could set it).
            std::string name, value;
            words >> name;
            std::getline(words >> std::ws, value);
            std::string why;
            if (name.empty() || value.empty()) fail("env needs a variable's name and its value");
            else if (!InstallVariable(name, value, why)) fail(name + ": " + why);
            else report.built.push_back("variable " + name);
        } else {
            fail("unknown line \"" + verb + "\" (" + Alternatives({"card", "disk", "cdrom", "screenmode", "env"}, true) + ")");
        }
    }
    MountAudioDrives(report);
    return report;
}

void DropMachine() {
    PendingAudioDrives().clear();
    Cards().clear();
}

} // namespace tavro::hw
