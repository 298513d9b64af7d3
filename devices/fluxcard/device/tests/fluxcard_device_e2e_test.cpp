// Images made by mtools, carried through fluxcard.device: fluxcard_device_e2e.py makes
// them in FLUXCARD_E2E_DIR and checks the images taken back with fsck.fat and mcopy.
// Each image is read block for block, the blocks in which the second image differs are
// written, and the disk's flux is decoded back into an image for the script.
#include "fluxcard_device_fixture.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <tuple>

using namespace fluxcard_test;

namespace {

std::vector<uint8_t> ReadHostFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

TEST_F(FluxcardDevice, OutsideImagesThroughTheDevice) {
    const char *dir = getenv("FLUXCARD_E2E_DIR");
    ASSERT_NE(dir, nullptr) << "FLUXCARD_E2E_DIR names the folder of the images";
    // Whole disks of register reads that nobody looks at: the frame keeps no access log.
    tavro::hw::SetAccessLog(false);
    // One card: the device takes the cards it finds at its first open for as long as it is loaded.
    FluxCardChip &card = Plug(CardVariant::MK4, 4);
    int carried = 0;
    for (auto [drive, row, name] : {std::tuple{0, kMsdosDD, "720"}, std::tuple{1, kMsdosHD, "1440"}}) {
        SCOPED_TRACE(name);
        const std::string base = std::string(dir) + "/" + name;
        const std::vector<uint8_t> first = ReadHostFile(base + "_a.img"), second = ReadHostFile(base + "_b.img");
        if (first.empty()) continue; // the script made the other size only
        carried++;
        ASSERT_EQ(first.size(), second.size());
        Insert(card, drive, row, first);
        FluxDisk &disk = *card.Drive(drive).disk;
        disk.jitterTicks = 2;
        const ULONG written = card.TracksWritten();
        IOStdReq *io = Open(ULONG(drive), ULONG(row));
        ASSERT_NE(io, nullptr);
        std::vector<uint8_t> block(512);
        for (size_t off = 0; off < first.size(); off += 512) {
            ASSERT_EQ(Do(io, CMD_READ, block.data(), 512, ULONG(off)), 0) << off;
            ASSERT_EQ(0, std::memcmp(block.data(), first.data() + off, 512)) << off;
        }
        ULONG changed = 0;
        for (size_t off = 0; off < second.size(); off += 512)
            if (std::memcmp(first.data() + off, second.data() + off, 512)) {
                ASSERT_EQ(Do(io, CMD_WRITE, const_cast<uint8_t *>(second.data() + off), 512, ULONG(off)), 0) << off;
                changed++;
            }
        EXPECT_GT(changed, 0u);
        EXPECT_EQ(card.TracksWritten(), written) << "writes wait for the update";
        ASSERT_EQ(Do(io, CMD_UPDATE), 0);
        EXPECT_GT(card.TracksWritten(), written);
        std::vector<uint8_t> back;
        disk.jitterTicks = 0;
        ASSERT_TRUE(disk.ToImage(row, true, back));
        EXPECT_TRUE(back == second);
        std::ofstream(base + "_back.img", std::ios::binary)
            .write(reinterpret_cast<const char *>(back.data()), std::streamsize(back.size()));
    }
    EXPECT_GT(carried, 0) << "no image in " << dir;
}

} // namespace
