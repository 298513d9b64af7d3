// Speed of the tagged blit's blending and of the replicating scaler, each beside memcpy of
// the bytes it writes, timed in alternating rounds of the same run (medians of each): 640 x
// 480 destinations at 16, 24 and 32 bits, global alpha, alpha plane and source alpha, pens
// through a colour table; the scaler up (x2) and down (/2), same format and converting.
// Prints bytes per second; run it on a G4 (QEMU_CPU=7450) too.
#include "bench_boot.h"
#include <pixelengine/engine.h>
#include <pixelengine/scaler.h>
#include <pixelengine/tagged_blend.h>
#include <graphics/gfx.h>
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

// Measures how fast the engine blends and scales by running two tables of cases over one pair of
// buffers. Booting comes first, since it sets these two globals and starts the engine that the
// kernels need. Each case wraps its kernel in a closure and hands it to Measure with a memcpy of
// equally many bytes, and Measure prints one line. The command line can set the number of rounds
// and narrow the cases by name.
struct ExecIFace *IExec = nullptr;
struct ExecBase *SysBase = nullptr;

using namespace pixelengine;

namespace {

constexpr LONG kWidth = 640, kHeight = 480;
// One row length serves every format. It is wider than 640 pixels of 4 bytes (2560) because the
// "32 bit /2" case reads 1024 pixels a row, exactly 4096 bytes.
constexpr WORD kRow = 4096;

double Time(const std::function<void()> &work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Works on its own copy, so the caller's times keep their order. An even count averages the middle
// two: 1, 2, 4, 9 gives 3. The list must not be empty, which main ensures by refusing fewer than
// one round.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// The kernel and its memcpy in alternating rounds, so that both see the same load on a
// shared machine: the medians of each, and the median of the rounds' own ratios.
void Measure(const char *op, const char *what, double bytes, int rounds, const std::function<void()> &work,
             const std::function<void()> &reference) {
    // One untimed pass of each, so that first-use costs such as touching new memory stay out of
    // the figures.
    work();
    reference();
    std::vector<double> t, tRef, ratio;
    for (int r = 0; r < rounds; r++) {
        t.push_back(Time(work));
        tRef.push_back(Time(reference));
        // Above 1 the kernel beats memcpy. A kernel taking 2 ms beside a memcpy of 1 ms gives 0.5,
        // printed as 50%.
        ratio.push_back(tRef.back() / t.back());
    }
    std::printf("%-8s %-22s %9.1f MB/s   memcpy %9.1f MB/s   %5.0f%%\n", op, what, bytes / Median(t) / 1e6,
                bytes / Median(tRef) / 1e6, 100.0 * Median(ratio));
}

} // namespace

int main(int argc, char **argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
    const char *only = argc > 2 ? argv[2] : nullptr; // the cases whose name holds this text
    // atoi gives 0 for text that is not a number, so that ends here too.
    if (rounds < 1) {
        std::fprintf(stderr, "usage: graphics_blend_scale_bench [ROUNDS [NAME]]\n");
        return 1;
    }
    if (!BootPixelEngineForBench("graphics_blend_scale_bench")) return 1;
    // Twice 480 rows, because the halving case reads 960 source rows. The extra 64 bytes leave
    // room for moving the start up to a 32-byte boundary.
    std::vector<UBYTE> a(size_t(kRow) * kHeight * 2 + 64), b(size_t(kRow) * kHeight * 2 + 64), plane(size_t(kWidth) * kHeight);
    for (size_t i = 0; i < a.size(); i++) a[i] = UBYTE(i * 13), b[i] = UBYTE(i * 7);
    // 29 is odd, so any 256 bytes in a row hold each alpha value from 0 to 255 once.
    for (size_t i = 0; i < plane.size(); i++) plane[i] = UBYTE(i * 29);
    // Rounds up to a multiple of 32, at most 31 bytes on: an address ending in 0x10 moves to 0x20.
    // Timings then do not depend on where the allocator placed the buffers.
    UBYTE *srcBytes = reinterpret_cast<UBYTE *>((uintptr_t(a.data()) + 31) & ~uintptr_t(31));
    UBYTE *dstBytes = reinterpret_cast<UBYTE *>((uintptr_t(b.data()) + 31) & ~uintptr_t(31));
    std::vector<ULONG> table(256), row(kWidth);
    for (ULONG p = 0; p < 256; p++) table[p] = 0x9E3779B9u * (p + 1);
    auto memcpyRows = [&](size_t rowBytes, LONG rows) {
        // Captures by value, because the closure is used after memcpyRows has returned and its
        // arguments are gone. It copies row by row to leave out the padding up to kRow, which the
        // kernels do not write either.
        return [=] {
            for (LONG r = 0; r < rows; r++) memcpy(dstBytes + r * kRow, srcBytes + r * kRow, rowBytes);
        };
    };
    auto surface = [](UBYTE *memory, ULONG format) {
        SurfaceInfo s{};
        s.Memory = ULONG(uintptr_t(memory));
        s.BytesPerRow = kRow;
        s.Format = format;
        return s;
    };
    std::printf("tagged blit and scaler, %ld x %ld destination pixels, %d rounds, processor %s\n", long(kWidth),
                long(kHeight), rounds, Engine().HasVectorUnit ? "with vector unit" : "without vector unit");

    struct Blend {
        const char *what;
        ULONG sf, df;
        ULONG alpha;
        bool plane, sourceAlpha;
    };
    const Blend blends[] = {
        {"ARGB32 on ARGB32 a128", 6, 6, 128, false, false}, {"ARGB32 on ARGB32 a200", 6, 6, 200, false, false},
        {"ARGB32 on ARGB32 plane", 6, 6, 255, true, false},
        {"ARGB32 on ARGB32 srcA", 6, 6, 255, false, true},  {"RGB24 on RGB24 a128", 2, 2, 128, false, false},
        {"RGB16 on RGB16 a128", 10, 10, 128, false, false}, {"pens on ARGB32 a128", 1, 6, 128, false, false},
        {"pens on RGB16 srcA", 1, 10, 255, false, true},
    };
    for (const Blend &bl : blends) {
        // The match is case sensitive and covers both tables: RGB16 selects two blends and one
        // scale.
        if (only && !std::strstr(bl.what, only)) continue;
        const SurfaceInfo src = surface(srcBytes, bl.sf), dst = surface(dstBytes, bl.df);
        TaggedBlend t;
        t.globalAlpha = bl.alpha;
        t.alphaPlane = bl.plane ? plane.data() : nullptr;
        t.alphaBytesPerRow = kWidth;
        t.useSourceAlpha = bl.sourceAlpha;
        t.colorTable = table.data();
        const size_t rowBytes = size_t(kWidth) * PixelBytes[bl.df];
        // The reference copies into the blend's own destination. Every timed blend therefore
        // starts from the source bytes just copied there, not from the result of the blend before,
        // and rounds do not build on each other.
        Measure("blend", bl.what, double(rowBytes) * kHeight, rounds,
                [&] { BlendSurfaceRect(t, &src, 0, 0, &dst, 0, 0, kWidth, kHeight, row.data()); },
                memcpyRows(rowBytes, kHeight));
    }

    struct Scale {
        const char *what;
        ULONG sf, df;
        UWORD srcWidth, srcHeight, srcFactor, destFactor;
    };
    const Scale scales[] = {
        {"32 bit x2", 6, 6, kWidth / 2, kHeight / 2, 1, 2},  {"32 bit /2", 6, 6, 1024, kHeight * 2, 2, 1},
        {"16 bit x2", 10, 10, kWidth / 2, kHeight / 2, 1, 2}, {"24 bit x2", 2, 2, kWidth / 2, kHeight / 2, 1, 2},
        {"8 bit x2", 1, 1, kWidth / 2, kHeight / 2, 1, 2},   {"RGB16 to ARGB32 x2", 10, 6, kWidth / 2, kHeight / 2, 1, 2},
    };
    for (const Scale &sc : scales) {
        if (only && !std::strstr(sc.what, only)) continue;
        const SurfaceInfo src = surface(srcBytes, sc.sf), dst = surface(dstBytes, sc.df);
        ScaleArgs args{};
        args.SrcWidth = sc.srcWidth, args.SrcHeight = sc.srcHeight;
        args.XSrcFactor = args.YSrcFactor = sc.srcFactor;
        args.XDestFactor = args.YDestFactor = sc.destFactor;
        // Pens go through the scaler's separate 8-bit entry; among these cases only "8 bit x2"
        // does.
        const bool bytes = sc.sf == 1;
        auto scale = [&] {
            if (bytes) ScaleSurfaceRect8(&src, &dst, &args, nullptr);
            else ScaleSurfaceRect(&src, &dst, &args, nullptr);
        };
        // This run must come before the next lines: args is captured by reference and its
        // DestWidth and DestHeight are still 0 until the scaler fills them in. Without it the byte
        // count and the memcpy would be empty.
        scale(); // the destination size
        const size_t rowBytes = size_t(args.DestWidth) * PixelBytes[sc.df];
        Measure("scale", sc.what, double(rowBytes) * args.DestHeight, rounds, scale,
                memcpyRows(rowBytes, args.DestHeight));
    }
    StopPixelEngine();
    return 0;
}
