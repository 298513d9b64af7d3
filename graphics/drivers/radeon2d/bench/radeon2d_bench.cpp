// Full-screen fills, copies and pattern fills on a Radeon board through the model's 2D
// engine (the chip driver's calls; the pattern as a driver's register stores of the 8 x 8
// brush), and a flat full-screen rectangle through its 3D engine (two triangles sent
// through the command queue), each beside vidcore's software path for the same pixels on
// the same screen, in the same run.
//
//     scripts/bench radeon2d [REPEATS] [WIDTH HEIGHT]
#include <tavro/bench_tree.h>
#include <proto/exec.h>
#include <interfaces/vidcore.h>
#include <vidcore/vidcore_base.h>
#include <vidcore/board.h>
#include <radeon/radeon_chip.h>
#include <radeon/radeon_regs.h>
#include <tavro/host.h>
#include <tavro/library_interface.h>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

// Boots the system from a temporary tree, lets vidcore set up a board on a modelled Radeon, and
// times each full-screen operation first through the engine and then through its software twin.
// Both paths draw into the one screen at the start of card memory. After the fills, the patterns
// and the flat rectangles one pixel is read back between the two runs and again after the second;
// a wrong value ends the run with status 1. The pattern and triangle runs store to the chip's
// registers themselves, past the driver's command writer. Times are printed per repetition.
struct ExecIFace *IExec = nullptr;

namespace {

// Measures only what happens before the work returns, so each caller waits for the engine inside
// the timed lambda.
template <typename Work> double Millis(Work work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The function type is built from the argument types alone, so they must match the slot's
// signature exactly. That is why callers spell out LONG(0), ULONG(0xFF) and the const pointer
// casts: a plain 0 would call through a type taking int.
template <typename... A> void Slot(BoardContext *board, APTR fn, A... args) {
    reinterpret_cast<void (*)(BoardContext *, A...)>(fn)(board, args...);
}

} // namespace

int main(int argc, char **argv) {
    const int repeats = argc > 1 ? std::atoi(argv[1]) : 20;
    // A width given without a height is ignored, and both defaults apply.
    const LONG width = argc > 3 ? std::atoi(argv[2]) : 1024, height = argc > 3 ? std::atoi(argv[3]) : 768;
    if (repeats < 1 || width < 8 || height < 8 || width > 2048 || height > 2048) {
        std::fprintf(stderr, "usage: radeon2d_bench [REPEATS] [WIDTH HEIGHT]\n");
        return 1;
    }
    const std::string root = tavro::MakeBenchTree("radeon2d_bench");
    if (root.empty()) return 1;
    // Copying a file does not create its directory, so both levels must exist before the copies,
    // which throw on a missing source.
    std::filesystem::create_directories(root + "/Libs/Ombra");
    std::filesystem::copy_file(VIDCORE_FILE, root + "/Libs/vidcore.library");
    std::filesystem::copy_file(ICON_LIBRARY_FILE, root + "/Libs/icon.library");
    std::filesystem::copy_file(PCICARD_CARD_FILE, root + "/Libs/Ombra/pcicard.card");
    std::filesystem::copy_file(RADEON2D_CHIP_FILE, root + "/Libs/Ombra/radeon2d.chip");
    tavro::BootOptions options;
    // The options hold a bare pointer into root, which therefore has to stay alive and unchanged.
    options.root = root.c_str();
    IExec = tavro::Boot(options);
    tavro::hw::RadeonChip::Config config;
    config.family = tavro::hw::RadeonFamily::R100;
    config.deviceId = 0x5144;
    config.execute2D = true;
    config.record = false;
    // Declared before the library interface, so the model exists when the board is initialised and
    // is destroyed after the interface.
    tavro::hw::RadeonChip chip("radeon", {0, 5, 0, 0}, config);
    tavro::LibraryInterface<VidcoreIFace> vc(VIDCORE_NAME, VIDCORE_VERSION);
    BoardContext *board = vc ? vc->InitBoardTags("pcicard", TAG_DONE) : nullptr;
    // The chip driver sets this flag last, and only when it got its command writer; without it the
    // slots compared below would not be the engine's.
    if (!board || !(board->BoardFlags & BOARDF_ACCELERATOR)) {
        std::fprintf(stderr, "radeon2d_bench: no accelerated Radeon board\n");
        return 1;
    }
    // Two bytes a pixel: 1024 pixels make 2048, and the widest screen allowed makes 4096, which
    // fits a WORD.
    const WORD bytesPerRow = WORD(width * 2);
    SurfaceInfo screen = {};
    screen.Memory = board->MemoryBase;
    screen.BytesPerRow = bytesPerRow;
    screen.Format = PIXFMT_RGB16;
    // The drawing calls return before the engine has finished. Without this wait the times would
    // come out short and the pixel checks could read too early.
    auto idle = [&] { Slot(board, board->WaitBlitterIdle); };
    auto fills = [&](APTR fn) {
        return Millis([&] {
            // The pen changes with each pass, so the final pixel tells that the last one arrived:
            // 20 repeats end on 0x1247.
            for (int k = 0; k < repeats; k++)
                Slot(board, fn, static_cast<const SurfaceInfo *>(&screen), LONG(0), LONG(0), width, height,
                     ULONG(0x1234 + k), ULONG(0xFF), ULONG(PIXFMT_RGB16));
            idle();
        });
    };
    // A copy of the screen's lower part over its upper part, by one row.
    auto copies = [&](APTR fn) {
        // Source row 1 goes to row 0, so the areas overlap and rows must be copied from the top
        // down; the driver's BlitDirection yields 3 for this.
        return Millis([&] {
            for (int k = 0; k < repeats; k++)
                Slot(board, fn, static_cast<const SurfaceInfo *>(&screen), LONG(0), LONG(1), LONG(0), LONG(0), width,
                     LONG(height - 1), ULONG(0xFF), ULONG(PIXFMT_RGB16));
            idle();
        });
    };
    // What each path left: the last fill's pen at the screen's far corner.
    auto corner = [&] {
        // At 1024 x 768 this is offset 1572862, the screen's last two bytes. They are joined high
        // byte first, whatever the host's byte order.
        const UBYTE *p = reinterpret_cast<const UBYTE *>(screen.Memory) + (height - 1) * bytesPerRow + (width - 1) * 2;
        return ULONG(p[0] << 8 | p[1]);
    };
    // Both paths find the screen's memory already touched.
    Slot(board, board->FillRectFallback, static_cast<const SurfaceInfo *>(&screen), LONG(0), LONG(0), width, height,
         ULONG(0), ULONG(0xFF), ULONG(PIXFMT_RGB16));
    const double fillEngine = fills(board->FillRect);
    // Read now, because the software run writes the same pens over the same pixels.
    const ULONG engineCorner = corner();
    const double fillSoftware = fills(board->FillRectFallback);
    const ULONG softwareCorner = corner();
    if (engineCorner != 0x1234u + repeats - 1 || softwareCorner != engineCorner) {
        std::fprintf(stderr, "radeon2d_bench: the fills left %04x (engine) and %04x (software)\n", unsigned(engineCorner),
                     unsigned(softwareCorner));
        return 1;
    }
    const double copyEngine = copies(board->CopyRect), copySoftware = copies(board->CopyRectFallback);

    // Pattern fills in two colours: the engine's 8 x 8 mono brush, the software's 16 x 8
    // pattern.
    UBYTE *regs = reinterpret_cast<UBYTE *>(uintptr_t(chip.Pci()->BarAddress(2)));
    auto set = [&](ULONG reg, ULONG value) { HwWrite32(regs + reg, value, HWB_SYNC); };
    // Packed as the driver's PitchOffset does: a pitch of 2048 bytes becomes 32. The address loses
    // its low ten bits, so the screen must start on a kilobyte boundary.
    const ULONG screenPitchOffset = ULONG(UWORD(bytesPerRow) >> 6) << 22 | screen.Memory >> 10;
    // The size register comes last in each pass because storing it starts the drawing.
    const double patternEngine = Millis([&] {
        for (int k = 0; k < repeats; k++) {
            // As a driver does: the engine's FIFO has room for the eleven stores.
            while ((HwRead32(regs + RADEON_RBBM_STATUS, HWB_SYNC) & RADEON_RBBM_FIFO_MASK) < 11) {
            }
            set(RADEON_DST_PITCH_OFFSET, screenPitchOffset);
            set(RADEON_DP_MIX, 0x00F00200);
            set(RADEON_DP_BRUSH_FRGD_CLR, 0xF800 + ULONG(k));
            set(RADEON_DP_BRUSH_BKGD_CLR, 0x001F);
            set(RADEON_BRUSH_DATA0, 0x18244281);
            set(RADEON_BRUSH_DATA0 + 4, 0x33CC0FF0);
            set(RADEON_DP_WRITE_MASK, 0xFFFFFFFF);
            set(RADEON_DP_DATATYPE, 3);
            set(RADEON_DP_CNTL, 3);
            set(RADEON_DST_X_Y, 0);
            set(RADEON_DST_WIDTH_HEIGHT, ULONG(width) << 16 | ULONG(height));
        }
        idle();
    });
    const UBYTE *first = reinterpret_cast<const UBYTE *>(screen.Memory);
    const ULONG enginePattern = ULONG(first[0] << 8 | first[1]); // brush row 0 bit 7: the foreground
    // The engine's brush bytes, lowest byte of each word first, each doubled to 16 bits:
    // 0x18244281 gives 0x81, 0x42, 0x24, 0x18. Change both together, or the two paths draw
    // different patterns.
    static const UWORD rows[8] = {0x8181, 0x4242, 0x2424, 0x1818, 0xF0F0, 0x0F0F, 0xCCCC, 0x3333};
    Pattern pattern = {};
    pattern.Pattern = ULONG(uintptr_t(rows));
    pattern.Background = 0x001F;
    // A power of two: 3 means the table's 8 rows.
    pattern.Height = 3;
    pattern.DrawMode = 1; // two colours
    const double patternSoftware = Millis([&] {
        for (int k = 0; k < repeats; k++) {
            pattern.Foreground = 0xF800 + ULONG(k);
            Slot(board, board->DrawPatternFallback, static_cast<const SurfaceInfo *>(&screen),
                 static_cast<const Pattern *>(&pattern), LONG(0), LONG(0), width, height, ULONG(0xFF),
                 ULONG(PIXFMT_RGB16));
        }
        idle();
    });
    const ULONG softwarePattern = ULONG(first[0] << 8 | first[1]);
    if (enginePattern != 0xF800u + repeats - 1 || softwarePattern != enginePattern) {
        std::fprintf(stderr, "radeon2d_bench: the pattern fills left %04x (engine) and %04x (software)\n",
                     unsigned(enginePattern), unsigned(softwarePattern));
        return 1;
    }

    // A flat rectangle of two triangles through the 3D engine (state and the draw packet as
    // command words in the queue), beside the software fill of the same colour.
    ULONG queueAt = 0;
    // The offset runs on across packets and passes and wraps after 128 words: 0x1FC is followed by
    // 0.
    auto push = [&](ULONG word) {
        HwWrite32Rev(regs + RADEON_QUEUE_WINDOW + queueAt, word, HWB_SYNC);
        queueAt = (queueAt + 4) & 0x1FC;
    };
    // A packet for one register: its header is just the register number, as in the driver's pairs.
    auto queued = [&](ULONG reg, ULONG value) {
        push(reg >> 2);
        push(value);
    };
    // Copies the float's bits instead of converting its value: 1024.0 is sent as 0x44800000.
    auto word = [](float f) {
        ULONG w;
        memcpy(&w, &f, sizeof w);
        return w;
    };
    set(RADEON_CP_CSQ_CNTL, RADEON_CSQ_PRIPIO);
    const double spanEngine = Millis([&] {
        for (int k = 0; k < repeats; k++) {
            queued(RADEON_RB3D_COLOROFFSET, screen.Memory);
            // This pitch counts pixels, unlike the 2D engine's units of 64 bytes.
            queued(RADEON_RB3D_COLORPITCH, ULONG(width));
            queued(RADEON_RE_WIDTH_HEIGHT, ULONG(height - 1) << 16 | ULONG(width - 1));
            queued(RADEON_RB3D_CNTL, 4 << 10); // RGB 5-6-5, no blending, plane mask or depth
            queued(RADEON_PP_CNTL, 0);
            queued(RADEON_SE_CNTL, 0);
            queued(RADEON_RE_SOLID_COLOR, 0xFF000000u | ULONG(0x20 + k) << 16 | 0x4080);
            // The count field is the number of words after the header less one: two control words
            // and eight coordinates make ten, hence 9. A change in the vertex count must change
            // this too.
            push(0xC0000000u | 9 << 16 | 0x2900u); // fan of four x, y vertices
            push(0);
            push(4 << 16 | 0x1F5u);
            const float corners[4][2] = {{0, 0}, {0, float(height)}, {float(width), float(height)}, {float(width), 0}};
            for (const auto &c : corners) push(word(c[0])), push(word(c[1]));
        }
        idle();
    });
    // The last pass's colour cut down to 5-6-5 bits. With 20 repeats red is 0x33, which gives
    // 0x3210.
    const ULONG spanPen = ((0x20u + repeats - 1) >> 3) << 11 | (0x40u >> 2) << 5 | (0x80u >> 3);
    const ULONG spanCorner = corner();
    const double spanSoftware = Millis([&] {
        for (int k = 0; k < repeats; k++)
            Slot(board, board->FillRectFallback, static_cast<const SurfaceInfo *>(&screen), LONG(0), LONG(0), width,
                 height, ULONG(((0x20u + k) >> 3) << 11 | (0x40u >> 2) << 5 | (0x80u >> 3)), ULONG(0xFF),
                 ULONG(PIXFMT_RGB16));
        idle();
    });
    if (spanCorner != spanPen || corner() != spanPen) {
        std::fprintf(stderr, "radeon2d_bench: the flat rectangles left %04x (engine) and %04x (software)\n",
                     unsigned(spanCorner), unsigned(corner()));
        return 1;
    }
    std::printf("radeon2d: %ld x %ld RGB16 screen on a Radeon 7200 model, %d repeats\n", long(width), long(height),
                repeats);
    // Ratios are taken from the totals; below 1 the engine's path was the faster.
    std::printf("  full-screen fill: 2D engine %8.2f ms, software %8.2f ms each (engine/software %.2f)\n",
                fillEngine / repeats, fillSoftware / repeats, fillEngine / fillSoftware);
    std::printf("  full-screen copy: 2D engine %8.2f ms, software %8.2f ms each (engine/software %.2f)\n",
                copyEngine / repeats, copySoftware / repeats, copyEngine / copySoftware);
    std::printf("  full-screen pattern fill: 2D engine %8.2f ms, software %8.2f ms each (engine/software %.2f)\n",
                patternEngine / repeats, patternSoftware / repeats, patternEngine / patternSoftware);
    std::printf("  full-screen flat triangles: 3D engine %8.2f ms, software fill %8.2f ms each (engine/software %.2f)\n",
                spanEngine / repeats, spanSoftware / repeats, spanEngine / spanSoftware);
    std::filesystem::remove_all(root);
    return 0;
}
