// Speed of the pixel engine: fills, copies and minterm blits of 640 x 480 rectangles at 8,
// 16, 24 and 32 bits, rows aligned and unaligned, scalar and (on a processor with one)
// vector unit, each beside memset or memcpy of the same rows in the same run; then format
// conversions beside memcpy of the bytes they write, pattern fills beside memset, and lines
// beside memset of the bytes of their pixels; templates and masked spans beside memset,
// planar conversions, plane blits, masked blits and swaps beside memcpy of the bytes they
// write. Prints bytes per second; run it on a G4
// (QEMU_CPU=7450) for the vector rows. A second argument names the groups to run (any of
// rects, conversions, lines, templates, planar, comma separated); without it all run.
#include "bench_boot.h"
#include <pixelengine/engine.h>
#include <pixelengine/families.h>
#include <pixelengine/vector_rect.h>
#include <pixelengine/direct_blit.h>
#include <pixelengine/lines.h>
#include <pixelengine/patterns.h>
#include <pixelengine/templates.h>
#include <pixelengine/planar.h>
#include <pixelengine/planar_blits.h>
#include <pixelengine/mask_blits.h>
#include <pixelengine/swap_match.h>
#include <graphics/gfx.h>
#include <graphics/rastport.h>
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
const char *const kVariants[3] = {"scalar", "vector", "chosen"};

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

// The work and its reference timed in turns, the best of each: the machine's other load,
// which comes and goes, then weighs on both alike.
struct Timed {
    double work, ref;
};
Timed Beside(int rounds, const std::function<void()> &work, const std::function<void()> &ref) {
    work(), ref();
    Timed best{1e30, 1e30};
    for (int r = 0; r < rounds; r++) {
        for (int which = 0; which < 2; which++) {
            const auto start = std::chrono::steady_clock::now();
            (which ? ref : work)();
            const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            double &b = which ? best.ref : best.work;
            b = std::min(b, t);
        }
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
    const std::string groups = argc > 2 ? "," + std::string(argv[2]) + "," : "";
    if (rounds < 1 || argc > 3) {
        std::fprintf(stderr, "usage: graphics_engine_bench [ROUNDS [GROUP,...]]\n");
        return 1;
    }
    auto want = [&](const char *group) {
        return groups.empty() || groups.find("," + std::string(group) + ",") != std::string::npos;
    };
    if (!BootPixelEngineForBench("graphics_engine_bench")) return 1;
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
        for (int unaligned = 0; unaligned < 2 && want("rects"); unaligned++)
            for (int variant = 0; variant <= (vector ? 2 : 0); variant++) {
                // scalar: the vector unit off; vector: its routines called straight; chosen:
                // what the dispatch runs with the vector unit on.
                const bool useVector = variant != 0, forced = variant == 1;
                SetVectorUnitEnabled(useVector);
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
                const char *path = kVariants[variant];
                const double tMemset = Seconds(rounds, [&] {
                    for (LONG r = 0; r < kHeight; r++) memset(dstBytes + r * kRow, 0x5A, rowBytes);
                });
                const double tMemcpy = Seconds(rounds, [&] {
                    for (LONG r = 0; r < kHeight; r++) memcpy(dstBytes + r * kRow, srcBytes + r * kRow, rowBytes);
                });
                // The fill as the core's dispatcher does it: the vector fill first where it pays.
                const double tFill = Seconds(rounds, [&] {
                    if (useVector && (forced || VectorFillPays(&dst, 0, bpp)) &&
                        VectorFillRect(&dst, 0, 0, kWidth, kHeight, depth.pen, 255))
                        return;
                    DrawFamilyTable.fill[depth.format](&dst, 0, 0, kWidth, kHeight, depth.pen, 255, depth.format);
                });
                Row("fill", depth.bits, align, path, bytes, tFill, "memset", tMemset);
                const double tCopy = Seconds(rounds, [&] {
                    if (forced) VectorCopyRect(&src, 0, 0, &dst, 0, 0, kWidth, kHeight);
                    else CopySurfaceBlock(&src, &dst, 0, 0, 0, 0, kWidth, kHeight);
                });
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
                } else {
                    const double t = Seconds(rounds, [&] {
                        if (forced) VectorXorRect(&src, 0, 0, &dst, 0, 0, kWidth, kHeight);
                        else BlitDirectMinterm(&src, &dst, 0, 0, 0, 0, kWidth, kHeight, 6);
                    });
                    Row("xor", depth.bits, align, path, bytes, t, "memcpy", tMemcpy);
                }
            }
    // Conversions: the destination's bytes are the reference's.
    struct Pair {
        ULONG from, to;
        const char *name;
    };
    // One pair for each of the vector unit's converting routines.
    const Pair pairs[] = {{11, 2, "15>24"},   {11, 6, "15>32"},  {4, 2, "16pc>24"}, {10, 6, "16>32"},
                          {2, 11, "24>15"},   {2, 10, "24>16"},  {2, 3, "24>bgr24"}, {2, 7, "24>32"},
                          {6, 9, "32>bgra"},  {6, 2, "32>24"},   {6, 11, "32>15"},  {6, 10, "32>16"},
                          {10, 4, "16>16pc"}};
    for (const Pair &pair : pairs)
        for (int variant = 0; want("conversions") && variant <= (vector ? 2 : 0); variant++) {
            SetVectorUnitEnabled(variant != 0);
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
            const double t = Seconds(rounds, [&] {
                if (variant == 1) ConvertRectVector(&src, 0, 0, &dst, 0, 0, kWidth, kHeight);
                else BlitDirectMinterm(&src, &dst, 0, 0, 0, 0, kWidth, kHeight, 12);
            });
            Row(pair.name, int(PixelBits[pair.to]), "src 2mod4", kVariants[variant], bytes, t, "memcpy", tMemcpy);
        }
    // Pattern fills and lines, beside memset of the same bytes.
    static const UWORD kPattern[4] = {0xF0F0, 0x3C3C, 0xAAAA, 0x5555};
    for (const Depth &depth : depths) {
        if (!want("lines")) break;
        SurfaceInfo dst{};
        dst.Memory = ULONG(uintptr_t(alignedB));
        dst.BytesPerRow = kRow;
        dst.Format = depth.format;
        const size_t rowBytes = size_t(kWidth) * PixelBytes[depth.format];
        const double bytes = double(rowBytes) * kHeight;
        LONG memsetRows = kHeight;
        const auto memsetWork = [&] {
            for (LONG r = 0; r < memsetRows; r++) memset(alignedB + r * kRow, 0x5A, rowBytes);
        };
        // Two colours, set bits only, complementing the set bits, complementing all; at 8 bits
        // also two colours through a plane mask (read, merged and written back).
        struct PatternRow {
            const char *name;
            UBYTE mode;
            ULONG planeMask;
        };
        for (const PatternRow &pr : {PatternRow{"pat/2col", 1, 255}, PatternRow{"pat/set", 0, 255},
                                     PatternRow{"pat/cmp", 2, 255}, PatternRow{"pat/inv", 3, 255},
                                     PatternRow{"pat/mask", 1, 0x0F}}) {
            if (pr.planeMask != 255 && depth.bits != 8) continue;
            const ULONG pen = depth.bits == 8 ? depth.pen & pr.planeMask : depth.pen;
            PatternRecord rec{ULONG(uintptr_t(kPattern)), 0, 0, pen, 0, 2, pr.mode};
            const Timed t = Beside(rounds, [&] {
                DrawFamilyTable.pattern[depth.format](&dst, &rec, 0, 0, kWidth, kHeight, pr.planeMask, depth.format);
            }, memsetWork);
            Row(pr.name, depth.bits, "aligned", "scalar", bytes, t.work, "memset", t.ref);
        }
        // One horizontal line per row, solid and patterned; then lines of slope 1/3.
        for (UWORD pattern : {UWORD(0xFFFF), UWORD(0xF0F0)}) {
            LineRecord line{};
            line.Count = WORD(kWidth - 1), line.DeltaX = line.DeltaY = 1, line.MajorDelta = WORD(kWidth - 1);
            line.Error = WORD(-(kWidth - 1)), line.LinePattern = pattern, line.PatternPosition = 15;
            line.Foreground = depth.pen, line.XMajor = 1, line.DrawMode = DrawModeFirstDot;
            const Timed t = Beside(rounds, [&] {
                for (LONG r = 0; r < kHeight; r++) {
                    line.Y = WORD(r);
                    DrawFamilyTable.line[depth.format](&dst, &line, 255, depth.format);
                }
            }, memsetWork);
            Row(pattern == 0xFFFF ? "line/h" : "line/hpat", depth.bits, "aligned", "scalar", bytes, t.work, "memset",
                t.ref);
        }
        LineRecord slope{};
        slope.Count = WORD(kWidth - 1), slope.DeltaX = slope.DeltaY = 1, slope.MinorDelta = WORD(kHeight / 3);
        slope.MajorDelta = WORD(kWidth - 1), slope.Error = WORD(2 * (kHeight / 3) - (kWidth - 1));
        slope.LinePattern = 0xFFFF, slope.PatternPosition = 15, slope.Foreground = depth.pen, slope.XMajor = 1;
        slope.DrawMode = DrawModeFirstDot;
        memsetRows = kHeight - kHeight / 3;
        const Timed t = Beside(rounds, [&] {
            for (LONG r = 0; r < kHeight - kHeight / 3; r++) {
                slope.Y = WORD(r);
                DrawFamilyTable.line[depth.format](&dst, &slope, 255, depth.format);
            }
        }, memsetWork);
        Row("line/3:1", depth.bits, "aligned", "scalar", double(rowBytes) * memsetRows, t.work, "memset", t.ref);
    }
    // A template of text-like bits (every row of 80 bytes different), and masked spans
    // through a full mask plane.
    std::vector<UBYTE> bits(size_t(kWidth / 8) * kHeight), fullMask(size_t(kWidth / 8) * kHeight, 0xFF);
    for (size_t i = 0; i < bits.size(); i++) bits[i] = UBYTE((i * 2654435761u) >> 13);
    ULONG penTable[258] = {0, 0xFFFFFFFF};
    for (const Depth &depth : depths) {
        if (!want("templates")) break;
        SurfaceInfo dst{};
        dst.Memory = ULONG(uintptr_t(alignedB));
        dst.BytesPerRow = kRow;
        dst.Format = depth.format;
        const size_t rowBytes = size_t(kWidth) * PixelBytes[depth.format];
        const double bytes = double(rowBytes) * kHeight;
        const auto memsetWork = [&] {
            for (LONG r = 0; r < kHeight; r++) memset(alignedB + r * kRow, 0x5A, rowBytes);
        };
        for (UBYTE mode : {UBYTE(1), UBYTE(0)}) {
            TemplateRecord rec{ULONG(uintptr_t(bits.data())), WORD(kWidth / 8), 0, mode, depth.pen, 0};
            const Timed t = Beside(rounds, [&] {
                DrawFamilyTable.drawTemplate[depth.format](&dst, &rec, 0, 0, kWidth, kHeight, 255, depth.format);
            }, memsetWork);
            Row(mode == 1 ? "tmpl/2col" : "tmpl/set", depth.bits, "aligned", "scalar", bytes, t.work, "memset", t.ref);
        }
        BitMap bm{};
        bm.Depth = 8;
        bm.pad = UWORD(depth.format);
        bm.Planes[7] = reinterpret_cast<PLANEPTR>(penTable);
        RastPort rp{};
        rp.BitMap = &bm;
        rp.AreaPtrn = const_cast<UWORD *>(kPattern);
        rp.AreaPtSz = 2;
        rp.Mask = 0xFF;
        rp.FgPen = 1;
        rp.DrawMode = 1;
        const AreaSpanRecord area{0, 0, WORD(kWidth - 1), WORD(kHeight - 1), 0, 0, 0, 0};
        using Spans = void (*)(const RastPort *, const UBYTE *, UBYTE *, const AreaSpanRecord *, LONG, LONG);
        const Spans spans = depth.bits == 8 ? PatternSpans8 : depth.bits == 16 ? PatternSpans16
                            : depth.bits == 24 ? PatternSpans24 : PatternSpans32;
        const Timed tSpans = Beside(
            rounds, [&] { spans(&rp, fullMask.data(), alignedB, &area, kWidth / 8, kRow); }, memsetWork);
        Row("span/2col", depth.bits, "aligned", "scalar", bytes, tSpans.work, "memset", tSpans.ref);
    }

    // Planar sources of eight planes of 640 x 480.
    std::vector<std::vector<UBYTE>> planes(8, std::vector<UBYTE>(size_t(kWidth / 8) * kHeight));
    BitMap planar{};
    planar.BytesPerRow = kWidth / 8, planar.Rows = kHeight, planar.Depth = 8;
    for (int p = 0; p < 8; p++) {
        for (size_t i = 0; i < planes[p].size(); i++) planes[p][i] = UBYTE((i + 1) * (p + 3) * 40503u >> 7);
        planar.Planes[p] = planes[p].data();
    }
    ULONG colours[257] = {0xFFFFFFFF};
    for (ULONG pen = 0; pen < 256; pen++) colours[1 + pen] = 0xFF000000 | pen * 0x010101;
    // The work beside memcpy of rows of rowBytes, step apart (into a buffer of their own:
    // the work's destination may be the engine's).
    auto besideMemcpy = [&](const std::function<void()> &work, size_t rowBytes, LONG rows, WORD step) {
        return Beside(rounds, work, [&] {
            for (LONG r = 0; r < rows; r++) memcpy(alignedB + r * step, alignedA + r * step, rowBytes);
        });
    };
    for (const Depth &depth : depths) {
        if (!want("planar")) break;
        SurfaceInfo dst{};
        dst.Memory = ULONG(uintptr_t(alignedB));
        dst.BytesPerRow = kRow;
        dst.Format = depth.format;
        const size_t rowBytes = size_t(kWidth) * PixelBytes[depth.format];
        const Timed t = besideMemcpy(
            [&] {
                if (depth.bits == 8) BlitPlanarToChunky(&planar, &dst, 0, 0, 0, 0, kWidth, kHeight, 12, 255);
                else BlitPlanarToDirect(&planar, &dst, colours, 0, 0, 0, 0, kWidth, kHeight, 12, 255);
            },
            rowBytes, kHeight, kRow);
        Row("planar>", depth.bits, "aligned", "scalar", double(rowBytes) * kHeight, t.work, "memcpy", t.ref);
    }
    if (want("planar")) {
        // Pens into the eight planes (byte aligned: straight into them), and one plane copied
        // to a position three pixels on.
        SurfaceInfo pens{};
        pens.Memory = ULONG(uintptr_t(alignedA));
        pens.BytesPerRow = kRow;
        pens.Format = 1;
        const double planeBytes = double(kWidth / 8) * kHeight;
        const Timed tC2p = besideMemcpy(
            [&] { BlitChunkyToPlanar(&pens, &planar, 0, 0, 0, 0, kWidth, kHeight, 12, 0xFF); }, kWidth / 8, kHeight,
            kWidth / 8);
        Row("c2p", 8, "aligned", "scalar", planeBytes * 8, tC2p.work, "memcpy", tC2p.ref * 8);
        SurfaceInfo from{}, to{};
        from.Memory = ULONG(uintptr_t(planes[0].data())), from.BytesPerRow = WORD(kWidth / 8);
        to.Memory = ULONG(uintptr_t(planes[1].data())), to.BytesPerRow = WORD(kWidth / 8);
        const Timed tPlane = besideMemcpy([&] { BlitPlaneMinterm(&from, 0, 0, &to, 3, 0, kWidth - 3, kHeight, 12); },
                                          kWidth / 8, kHeight, kWidth / 8);
        Row("plane", 1, "shift 3", "scalar", planeBytes, tPlane.work, "memcpy", tPlane.ref);
    }
    if (want("planar")) {
        // Masked 8-bit copy through a full mask, and a 32-bit rectangle swap (both sides written).
        SurfaceInfo src{}, dst{};
        src.Memory = ULONG(uintptr_t(alignedA)), dst.Memory = ULONG(uintptr_t(alignedB));
        src.BytesPerRow = dst.BytesPerRow = kRow;
        src.Format = dst.Format = 1;
        const Timed tMask = besideMemcpy(
            [&] { MaskBlit8(&src, &dst, fullMask.data(), 0, 0, 0, 0, kWidth, kHeight, 0xFFE0, kWidth / 8); }, kWidth,
            kHeight, kRow);
        Row("mask8", 8, "aligned", "scalar", double(kWidth) * kHeight, tMask.work, "memcpy", tMask.ref);
        src.Format = dst.Format = 6;
        const Timed tSwap = besideMemcpy([&] { SwapSurfaceRect(&src, &dst, 0, 0, 0, 0, kWidth, kHeight, 6); },
                                         size_t(kWidth) * 4, kHeight, kRow);
        Row("swap", 32, "aligned", "scalar", 2.0 * kWidth * 4 * kHeight, tSwap.work, "memcpy", 2 * tSwap.ref);
    }
    StopPixelEngine();
    return 0;
}
