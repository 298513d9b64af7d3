// Full-screen fills and copies on a Radeon board: through the chip driver and the model's
// 2D engine, beside vidcore's software path on the same screen, in the same run.
//
//     scripts/bench radeon2d [REPEATS] [WIDTH HEIGHT]
#include <tavro/bench_tree.h>
#include <proto/exec.h>
#include <interfaces/vidcore.h>
#include <vidcore/vidcore_base.h>
#include <vidcore/board.h>
#include <radeon/radeon_chip.h>
#include <tavro/host.h>
#include <tavro/library_interface.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

struct ExecIFace *IExec = nullptr;

namespace {

template <typename Work> double Millis(Work work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

template <typename... A> void Slot(BoardContext *board, APTR fn, A... args) {
    reinterpret_cast<void (*)(BoardContext *, A...)>(fn)(board, args...);
}

} // namespace

int main(int argc, char **argv) {
    const int repeats = argc > 1 ? std::atoi(argv[1]) : 20;
    const LONG width = argc > 3 ? std::atoi(argv[2]) : 1024, height = argc > 3 ? std::atoi(argv[3]) : 768;
    if (repeats < 1 || width < 8 || height < 8 || width > 2048 || height > 2048) {
        std::fprintf(stderr, "usage: radeon2d_bench [REPEATS] [WIDTH HEIGHT]\n");
        return 1;
    }
    const std::string root = tavro::MakeBenchTree("radeon2d_bench");
    if (root.empty()) return 1;
    std::filesystem::create_directories(root + "/Libs/Ombra");
    std::filesystem::copy_file(VIDCORE_FILE, root + "/Libs/vidcore.library");
    std::filesystem::copy_file(ICON_LIBRARY_FILE, root + "/Libs/icon.library");
    std::filesystem::copy_file(PCICARD_CARD_FILE, root + "/Libs/Ombra/pcicard.card");
    std::filesystem::copy_file(RADEON2D_CHIP_FILE, root + "/Libs/Ombra/radeon2d.chip");
    tavro::BootOptions options;
    options.root = root.c_str();
    IExec = tavro::Boot(options);
    tavro::hw::RadeonChip::Config config;
    config.family = tavro::hw::RadeonFamily::R100;
    config.deviceId = 0x5144;
    config.execute2D = true;
    config.record = false;
    tavro::hw::RadeonChip chip("radeon", {0, 5, 0, 0}, config);
    tavro::LibraryInterface<VidcoreIFace> vc(VIDCORE_NAME, VIDCORE_VERSION);
    BoardContext *board = vc ? vc->InitBoardTags("pcicard", TAG_DONE) : nullptr;
    if (!board || !(board->BoardFlags & BOARDF_ACCELERATOR)) {
        std::fprintf(stderr, "radeon2d_bench: no accelerated Radeon board\n");
        return 1;
    }
    const WORD bytesPerRow = WORD(width * 2);
    SurfaceInfo screen = {};
    screen.Memory = board->MemoryBase;
    screen.BytesPerRow = bytesPerRow;
    screen.Format = PIXFMT_RGB16;
    auto idle = [&] { Slot(board, board->WaitBlitterIdle); };
    auto fills = [&](APTR fn) {
        return Millis([&] {
            for (int k = 0; k < repeats; k++)
                Slot(board, fn, static_cast<const SurfaceInfo *>(&screen), LONG(0), LONG(0), width, height,
                     ULONG(0x1234 + k), ULONG(0xFF), ULONG(PIXFMT_RGB16));
            idle();
        });
    };
    // A copy of the screen's lower part over its upper part, by one row.
    auto copies = [&](APTR fn) {
        return Millis([&] {
            for (int k = 0; k < repeats; k++)
                Slot(board, fn, static_cast<const SurfaceInfo *>(&screen), LONG(0), LONG(1), LONG(0), LONG(0), width,
                     LONG(height - 1), ULONG(0xFF), ULONG(PIXFMT_RGB16));
            idle();
        });
    };
    // What each path left: the last fill's pen at the screen's far corner.
    auto corner = [&] {
        const UBYTE *p = reinterpret_cast<const UBYTE *>(screen.Memory) + (height - 1) * bytesPerRow + (width - 1) * 2;
        return ULONG(p[0] << 8 | p[1]);
    };
    const double fillEngine = fills(board->FillRect);
    const ULONG engineCorner = corner();
    const double fillSoftware = fills(board->FillRectFallback);
    const ULONG softwareCorner = corner();
    if (engineCorner != 0x1234u + repeats - 1 || softwareCorner != engineCorner) {
        std::fprintf(stderr, "radeon2d_bench: the fills left %04x (engine) and %04x (software)\n", unsigned(engineCorner),
                     unsigned(softwareCorner));
        return 1;
    }
    const double copyEngine = copies(board->CopyRect), copySoftware = copies(board->CopyRectFallback);
    std::printf("radeon2d: %ld x %ld RGB16 screen on a Radeon 7200 model, %d repeats\n", long(width), long(height),
                repeats);
    std::printf("  full-screen fill: 2D engine %8.2f ms, software %8.2f ms each (engine/software %.2f)\n",
                fillEngine / repeats, fillSoftware / repeats, fillEngine / fillSoftware);
    std::printf("  full-screen copy: 2D engine %8.2f ms, software %8.2f ms each (engine/software %.2f)\n",
                copyEngine / repeats, copySoftware / repeats, copyEngine / copySoftware);
    std::filesystem::remove_all(root);
    return 0;
}
