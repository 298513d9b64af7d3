// The CD file system's stand-in: the audio tracks of the disc in a drive model as files.
#include "cd_audio_volume.h"
#include <tavro/dos_host.h>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace tavro::hw {
namespace {

void WriteTracks(const AudioDisc &disc, const std::string &folder) {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    std::filesystem::create_directories(folder, ec);
    int number = 0;
    for (const AudioDisc::Track &t : disc.tracks) {
        number++;
        if (t.data) continue;
        char name[24];
        snprintf(name, sizeof name, "/Track%02d", number % 100);
        std::vector<UBYTE> file = MakeCdAiff(t.samples);
        std::ofstream(folder + name, std::ios::binary).write(reinterpret_cast<const char *>(file.data()),
                                                             std::streamsize(file.size()));
    }
}

// A pressed disc: nothing on it can be changed, and its size is its sectors up to the
// lead-out, counted in the 2048-byte blocks of the CD file system.
DiskMedium MediumOf(const AudioDisc &disc) {
    DiskMedium m;
    m.writeProtected = true;
    m.blocks = disc.LeadOut();
    m.blockSize = 2048;
    return m;
}

} // namespace

bool MountCdAudioVolume(ScsiTarget &drive, const std::string &device, const std::string &execDevice, ULONG unit,
                        const std::string &hostFolder) {
    const std::string volume = "AudioCD";
    auto follow = [device, volume, hostFolder](std::shared_ptr<const AudioDisc> disc) {
        if (!disc) return ChangeDisk(device, "", "");
        WriteTracks(*disc, hostFolder);
        ChangeDisk(device, volume, hostFolder, MediumOf(*disc));
    };
    const AudioDisc *now = drive.Disc();
    if (now) WriteTracks(*now, hostFolder);
    if (!AddDosDevice(device, now ? volume : "", now ? hostFolder : "", now ? MediumOf(*now) : DiskMedium{}))
        return false;
    SetDosDeviceDrive(device, execDevice, unit);
    drive.onDiscChange = follow;
    return true;
}

} // namespace tavro::hw
