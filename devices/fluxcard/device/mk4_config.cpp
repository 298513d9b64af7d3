// A stand-in image of the right length: the card model counts the bytes and does not
// interpret them. A card with real logic needs the maker's image here.
#include "mk4_config.h"

#include <array>

namespace {
constexpr std::array<UBYTE, kMk4ConfigBytes> MakeImage() {
    std::array<UBYTE, kMk4ConfigBytes> image{};
    ULONG x = 0x2545F491;
    for (auto &b : image) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = UBYTE(x);
    }
    return image;
}
constexpr std::array<UBYTE, kMk4ConfigBytes> kImage = MakeImage();
} // namespace

const UBYTE *Mk4ConfigImage() { return kImage.data(); }
