// Speed of the pixel engine: fills, copies and minterm blits of 640 x 480 rectangles at 8,
// 16, 24 and 32 bits, rows aligned and unaligned, scalar and (on a processor with one)
// vector unit, each beside memset or memcpy of the same rows in the same run; then format
// conversions beside memcpy of the bytes they write, pattern fills beside memset, and lines
// beside memset of the bytes of their pixels. Prints bytes per second; run it on a G4
// (QEMU_CPU=7450) for the vector rows.
#include <pixelengine/engine.h>
#include <pixelengine/families.h>
#include <pixelengine/vector_rect.h>
#include <pixelengine/direct_blit.h>
#include <pixelengine/lines.h>
#include <pixelengine/patterns.h>
#include <proto/exec.h>
#include <interfaces/mmu.h>
#include <interfaces/utility.h>
#include <exec/execbase.h>
#include <tavro/host.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

struct ExecIFace *IExec = nullptr;
struct ExecBase *SysBase = nullptr;

using namespace pixelengine;

namespace {

constexpr LONG kWidth = 640, kHeight = 480;
constexpr WORD kRow = 4096;

// The best of the rounds: the machine's other work only ever adds time.
double Seconds(int rounds, const std::function<void()> &work) {
    work(); // warm the caches and the emulator's translations
    double best = 1e30;
    for (int r = 0; r < rounds; r++) {
        const auto start = std::chrono::steady_clock::now();
        work();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

void Row(const char *op, int bits, const char *align, const char *path, double bytes, double t, const char *ref,
         double tRef) {
    std::printf("%-8s %2d  %-9s %-6s %9.1f MB/s   %-6s %9.1f MB/s   %5.0f%%\n", op, bits, align, path, bytes / t / 1e6,
                ref, bytes / tRef / 1e6, 100.0 * tRef / t);
}

} // namespace

int main(int argc, char **argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 10;
    if (rounds < 1) {
        std::fprintf(stderr, "usage: graphics_engine_bench [ROUNDS]\n");
        return 1;
    }
    std::string root = (std::filesystem::temp_directory_path() / "tavro-bench-XXXXXX").string();
    if (!mkdtemp(root.data())) {
        std::perror("graphics_engine_bench: temporary tree");
        return 1;
    }
    tavro::BootOptions options;
    options.root = root.c_str();
    IExec = tavro::Boot(options);
    SysBase = reinterpret_cast<ExecBase *>(IExec->Data.LibBase);
    Library *utilityBase = IExec->OpenLibrary("utility.library", 0);
    auto *utility = utilityBase ? reinterpret_cast<UtilityIFace *>(IExec->GetInterface(utilityBase, "main", 1, nullptr)) : nullptr;
    auto *mmu = reinterpret_cast<MMUIFace *>(IExec->GetInterface(&SysBase->LibNode, "mmu", 1, nullptr));
    if (!utility || !mmu || !StartPixelEngine(IExec, utility, mmu)) {
        std::fprintf(stderr, "graphics_engine_bench: the engine does not start\n");
        return 1;
    }
    const bool vector = Engine().HasVectorUnit;
    std::vector<UBYTE> a(size_t(kRow) * kHeight + 64), b(size_t(kRow) * kHeight + 64);
    for (size_t i = 0; i < a.size(); i++) a[i] = UBYTE(i * 13);
    UBYTE *alignedA = reinterpret_cast<UBYTE *>((uintptr_t(a.data()) + 31) & ~uintptr_t(31));
    UBYTE *alignedB = reinterpret_cast<UBYTE *>((uintptr_t(b.data()) + 31) & ~uintptr_t(31));

    std::printf("pixel engine, %ld x %ld pixels per operation, %d rounds%s\n", long(kWidth), long(kHeight), rounds,
                vector ? "" : " (no vector unit: run with QEMU_CPU=7450 for the vector rows)");
    std::printf("%-8s %-3s %-9s %-6s %14s   %-6s %14s   %6s\n", "op", "bpp", "rows", "path", "engine", "ref", "ref",
                "engine/ref");
    struct Depth {
        ULONG format;
        int bits;
        ULONG pen;
    };
    const Depth depths[] = {{1, 8, 0x5A}, {5, 16, 0x1234}, {2, 24, 0x332211}, {6, 32, 0x80112233}};
    for (const Depth &depth : depths)
        for (int unaligned = 0; unaligned < 2; unaligned++)
            for (int useVector = 0; useVector <= (vector ? 1 : 0); useVector++) {
                SetVectorUnitEnabled(useVector != 0);
                const ULONG bpp = PixelBytes[depth.format];
                const size_t rowBytes = size_t(kWidth) * bpp;
                const double bytes = double(rowBytes) * kHeight;
                // Unaligned: the destination one byte past, the source three past a word.
                SurfaceInfo src{}, dst{};
                src.Memory = ULONG(uintptr_t(alignedA + (unaligned ? 3 : 0)));
                dst.Memory = ULONG(uintptr_t(alignedB + (unaligned ? 1 : 0)));
                src.BytesPerRow = dst.BytesPerRow = kRow;
                src.Format = dst.Format = depth.format;
                UBYTE *dstBytes = reinterpret_cast<UBYTE *>(uintptr_t(dst.Memory));
                const UBYTE *srcBytes = reinterpret_cast<const UBYTE *>(uintptr_t(src.Memory));
                const char *align = unaligned ? "unaligned" : "aligned";
                const char *path = useVector ? "vector" : "scalar";
                const double tMemset = Seconds(rounds, [&] {
                    for (LONG r = 0; r < kHeight; r++) memset(dstBytes + r * kRow, 0x5A, rowBytes);
                });
                const double tMemcpy = Seconds(rounds, [&] {
                    for (LONG r = 0; r < kHeight; r++) memcpy(dstBytes + r * kRow, srcBytes + r * kRow, rowBytes);
                });
                // The fill as the core's dispatcher does it: the vector fill first when enabled.
                const double tFill = Seconds(rounds, [&] {
                    if ((Engine().Flags & VectorUnitEnabled) && VectorFillRect(&dst, 0, 0, kWidth, kHeight, depth.pen, 255))
                        return;
                    DrawFamilyTable.fill[depth.format](&dst, 0, 0, kWidth, kHeight, depth.pen, 255, depth.format);
                });
                Row("fill", depth.bits, align, path, bytes, tFill, "memset", tMemset);
                const double tCopy =
                    Seconds(rounds, [&] { CopySurfaceBlock(&src, &dst, 0, 0, 0, 0, kWidth, kHeight); });
                Row("copy", depth.bits, align, path, bytes, tCopy, "memcpy", tMemcpy);
                if (depth.bits == 8) {
                    for (WORD minterm : {WORD(6), WORD(3)}) {
                        const double t = Seconds(rounds, [&] {
                            BlitClutMinterm(&src, &dst, 0, 0, 0, 0, kWidth, kHeight, minterm, 255);
                        });
                        Row(minterm == 6 ? "xor" : "not-src", depth.bits, align, path, bytes, t, "memcpy", tMemcpy);
                    }
                    const double t = Seconds(rounds, [&] {
                        BlitClutMinterm(&src, &dst, 0, 0, 0, 0, kWidth, kHeight, 12, 0x0F);
                    });
                    Row("copy/0F", depth.bits, align, path, bytes, t, "memcpy", tMemcpy);
                } else if (useVector) {
                    const double t = Seconds(rounds, [&] { VectorXorRect(&src, 0, 0, &dst, 0, 0, kWidth, kHeight); });
                    Row("xor", depth.bits, align, path, bytes, t, "memcpy", tMemcpy);
                }
            }
    // Conversions: the destination's bytes are the reference's.
    struct Pair {
        ULONG from, to;
        const char *name;
    };
    const Pair pairs[] = {{10, 6, "16>32"}, {4, 2, "16pc>24"}, {6, 10, "32>16"}, {6, 11, "32>15"}, {2, 7, "24>32"}};
    for (const Pair &pair : pairs)
        for (int useVector = 0; useVector <= (vector ? 1 : 0); useVector++) {
            SetVectorUnitEnabled(useVector != 0);
            SurfaceInfo src{}, dst{};
            src.Memory = ULONG(uintptr_t(alignedA + 2));
            dst.Memory = ULONG(uintptr_t(alignedB));
            src.BytesPerRow = dst.BytesPerRow = kRow;
            src.Format = pair.from, dst.Format = pair.to;
            const size_t rowBytes = size_t(kWidth) * PixelBytes[pair.to];
            const double bytes = double(rowBytes) * kHeight;
            const double tMemcpy = Seconds(rounds, [&] {
                for (LONG r = 0; r < kHeight; r++) memcpy(alignedB + r * kRow, alignedA + 2 + r * kRow, rowBytes);
            });
            const double t = Seconds(rounds, [&] { BlitDirectMinterm(&src, &dst, 0, 0, 0, 0, kWidth, kHeight, 12); });
            Row(pair.name, int(PixelBits[pair.to]), "src 2mod4", useVector ? "vector" : "scalar", bytes, t, "memcpy",
                tMemcpy);
        }
    // Pattern fills and lines, beside memset of the same bytes.
    static const UWORD kPattern[4] = {0xF0F0, 0x3C3C, 0xAAAA, 0x5555};
    for (const Depth &depth : depths) {
        SurfaceInfo dst{};
        dst.Memory = ULONG(uintptr_t(alignedB));
        dst.BytesPerRow = kRow;
        dst.Format = depth.format;
        const size_t rowBytes = size_t(kWidth) * PixelBytes[depth.format];
        const double bytes = double(rowBytes) * kHeight;
        const double tMemset = Seconds(rounds, [&] {
            for (LONG r = 0; r < kHeight; r++) memset(alignedB + r * kRow, 0x5A, rowBytes);
        });
        for (UBYTE mode : {UBYTE(1), UBYTE(0), UBYTE(3)}) {
            PatternRecord rec{ULONG(uintptr_t(kPattern)), 0, 0, depth.pen, 0, 2, mode};
            const double t = Seconds(rounds, [&] {
                DrawFamilyTable.pattern[depth.format](&dst, &rec, 0, 0, kWidth, kHeight, 255, depth.format);
            });
            const char *name = mode == 1 ? "pat/2col" : mode == 0 ? "pat/set" : "pat/inv";
            Row(name, depth.bits, "aligned", "scalar", bytes, t, "memset", tMemset);
        }
        // One horizontal line per row, solid and patterned; then lines of slope 1/3.
        for (UWORD pattern : {UWORD(0xFFFF), UWORD(0xF0F0)}) {
            LineRecord line{};
            line.Count = WORD(kWidth - 1), line.XDirection = line.YDirection = 1, line.MajorDelta = WORD(kWidth - 1);
            line.Error = WORD(-(kWidth - 1)), line.LinePattern = pattern, line.PatternPosition = 15;
            line.Foreground = depth.pen, line.XMajor = 1, line.DrawMode = DrawModeFirstDot;
            const double t = Seconds(rounds, [&] {
                for (LONG r = 0; r < kHeight; r++) {
                    line.Y = WORD(r);
                    DrawFamilyTable.line[depth.format](&dst, &line, 255, depth.format);
                }
            });
            Row(pattern == 0xFFFF ? "line/h" : "line/hpat", depth.bits, "aligned", "scalar", bytes, t, "memset",
                tMemset);
        }
        LineRecord slope{};
        slope.Count = WORD(kWidth - 1), slope.XDirection = slope.YDirection = 1, slope.MinorDelta = WORD(kHeight / 3);
        slope.MajorDelta = WORD(kWidth - 1), slope.Error = WORD(2 * (kHeight / 3) - (kWidth - 1));
        slope.LinePattern = 0xFFFF, slope.PatternPosition = 15, slope.Foreground = depth.pen, slope.XMajor = 1;
        slope.DrawMode = DrawModeFirstDot;
        const double t = Seconds(rounds, [&] {
            for (LONG r = 0; r < kHeight - kHeight / 3; r++) {
                slope.Y = WORD(r);
                DrawFamilyTable.line[depth.format](&dst, &slope, 255, depth.format);
            }
        });
        Row("line/3:1", depth.bits, "aligned", "scalar", double(rowBytes) * (kHeight - kHeight / 3), t, "memset",
            tMemset * (kHeight - kHeight / 3) / kHeight);
    }
    StopPixelEngine();
    return 0;
}
