// The machine description: a table of card kinds, each with its constructor and the
// drive positions it has, and the lines that put drives on them.
#include "machine_description.h"
#include <ata/ata_disk.h>
#include <ata/atapi_drive.h>
#include <sii0680/sii0680_card.h>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

namespace tavro::hw {
namespace {

struct Card {
    std::string kind;
    std::unique_ptr<Model> model;
    std::function<void(int channel, int position, std::unique_ptr<AtaDevice>)> attach;
    int channels = 0;
};

struct CardKind {
    const char *name;
    int channels;
    std::function<Card(UBYTE slot)> make;
};

const CardKind kCardKinds[] = {
    {"sii0680", 2,
     [](UBYTE slot) {
         auto card = std::make_unique<Sii0680Card>("sii0680", Sii0680Card::Placement{0, slot, 0, 0});
         Sii0680Card *raw = card.get();
         Card c;
         c.model = std::move(card);
         c.attach = [raw](int ch, int pos, std::unique_ptr<AtaDevice> d) { raw->Attach(ch, pos, std::move(d)); };
         return c;
     }},
};

std::vector<Card> &Cards() {
    static std::vector<Card> cards;
    return cards;
}

std::string FolderOf(const std::string &path) {
    size_t cut = path.find_last_of('/');
    return cut == std::string::npos ? "." : path.substr(0, cut);
}

std::string Resolve(const std::string &folder, const std::string &file) {
    return !file.empty() && file[0] == '/' ? file : folder + "/" + file;
}

// The model text a drive reports: the image's file name.
std::string ModelName(const std::string &file, const char *fallback) {
    size_t cut = file.find_last_of('/');
    std::string name = cut == std::string::npos ? file : file.substr(cut + 1);
    return name.empty() ? fallback : name;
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
    for (int number = 1; std::getline(in, line); number++) {
        auto fail = [&](const std::string &why) { report.errors.push_back(path + ":" + std::to_string(number) + ": " + why); };
        if (size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream words(line);
        std::string verb;
        if (!(words >> verb)) continue;
        if (verb == "card") {
            std::string kind;
            int slot = -1;
            words >> kind >> slot;
            const CardKind *k = nullptr;
            for (const CardKind &c : kCardKinds)
                if (kind == c.name) k = &c;
            if (!k) {
                fail("unknown card \"" + kind + "\"");
                current = nullptr;
                continue;
            }
            if (slot < 0 || slot > 31) {
                fail("card needs a PCI slot from 0 to 31");
                current = nullptr;
                continue;
            }
            Card card = k->make(UBYTE(slot));
            card.kind = kind;
            card.channels = k->channels;
            if (!card.model->Function()) {
                fail("PCI slot " + std::to_string(slot) + " is taken");
                current = nullptr;
                continue;
            }
            Cards().push_back(std::move(card));
            current = &Cards().back();
            report.built.push_back(kind + " card in PCI slot " + std::to_string(slot));
        } else if (verb == "disk" || verb == "cdrom") {
            int channel = -1, position = -1;
            std::string file;
            words >> channel >> position >> file;
            if (!current) {
                fail(verb + " before a card it belongs to");
                continue;
            }
            if (channel < 0 || channel >= current->channels || (position != 0 && position != 1)) {
                fail(verb + " needs a channel from 0 to " + std::to_string(current->channels - 1) + " and a position 0 or 1");
                continue;
            }
            std::string error, where = std::to_string(channel) + "/" + std::to_string(position);
            if (verb == "disk") {
                if (file.empty()) {
                    fail("disk needs an image file");
                    continue;
                }
                auto image = DiskImage::OpenFile(Resolve(folder, file), 512, false, &error);
                if (!image || image->Blocks() == 0) {
                    fail(image ? file + ": smaller than one sector" : error);
                    continue;
                }
                DriveDescription d;
                d.model = ModelName(file, "TAVRO DISK");
                d.sectors = image->Blocks();
                d.lba48 = d.sectors > 0x0FFFFFFF;
                current->attach(channel, position, std::make_unique<AtaDisk>(d, std::move(image)));
                report.built.push_back("disk " + where + ": " + file + " (" + std::to_string(d.sectors) + " sectors)");
            } else {
                DriveDescription d;
                d.model = "TAVRO CD";
                auto drive = std::make_unique<AtapiDrive>(d);
                if (!file.empty()) {
                    auto image = DiskImage::OpenFile(Resolve(folder, file), 2048, true, &error);
                    if (!image) {
                        fail(error);
                        continue;
                    }
                    drive->Target().InsertMedium(std::move(image));
                }
                current->attach(channel, position, std::move(drive));
                report.built.push_back("cdrom " + where + (file.empty() ? ": empty" : ": " + file));
            }
        } else {
            fail("unknown line \"" + verb + "\" (card, disk or cdrom)");
        }
    }
    return report;
}

void DropMachine() { Cards().clear(); }

} // namespace tavro::hw
