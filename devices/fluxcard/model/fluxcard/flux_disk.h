#ifndef FLUXCARD_FLUX_DISK_H
#define FLUXCARD_FLUX_DISK_H
// A floppy disk as the drive sees it: per physical cylinder and side one revolution of
// flux intervals, in ticks of a 56 MHz reference clock (so the card's 14, 28 and 56 MHz
// samples convert exactly). Disks are made from sector images through the codecs, loaded
// from flux files, and give back their flux and their sector image.
#include <cstdint>
#include <string>
#include <vector>

namespace fluxcard {

constexpr int kPhysicalCylinders = 84;
constexpr uint32_t kReferenceMHz = 56;

// Reference ticks per sample tick of a row's sample clock (0 = 28, 1 = 14, 2 = 56 MHz).
uint32_t ReferencePerTick(uint32_t sampleClock);

class FluxDisk {
public:
    using Track = std::vector<uint16_t>; // intervals in reference ticks

    bool highDensity = false;
    bool writeProtected = false;
    // Every interval a read measures moves by a seeded random amount of up to this many
    // sample ticks either way (0: clean reads).
    int jitterTicks = 0;
    uint32_t jitterSeed = 1;

    Track &At(int cylinder, int side);
    const Track &At(int cylinder, int side) const;

    // The disk of a format row holding image (the row's image size) as its codec writes
    // it. Formats of fewer than 50 cylinders sit on every second physical cylinder when
    // doubleStepped. False with a message when the row has no codec or the size is wrong.
    bool FromImage(int row, const std::vector<uint8_t> &image, bool doubleStepped, std::string &error);
    // Tracks of a flux file (fluxtrack's format) at the row's sample clock.
    bool FromFluxFile(int row, const std::string &path, bool doubleStepped, std::string &error);
    // The disk's tracks of the row as samples at its clock, in track order.
    std::vector<std::vector<uint8_t>> Samples(int row, bool doubleStepped) const;
    bool SaveFluxFile(int row, const std::string &path, bool doubleStepped, std::string &error) const;
    // The row's sector image decoded from the flux; false when some track did not decode.
    bool ToImage(int row, bool doubleStepped, std::vector<uint8_t> &image) const;

private:
    Track tracks_[kPhysicalCylinders][2];
};

} // namespace fluxcard

#endif
