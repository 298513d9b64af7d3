// Speed of the software compositor beside memcpy of the destination's bytes, in
// alternating rounds of the same run (medians): a 640 x 480 ARGB32 layer composited
// onto a 32-bit screen by source over (own alpha, constant alpha), plus and source,
// unscaled and scaled, and a layer of opaque, clear and graded parts onto an opaque screen
// (the others have alphas all over the range in source and destination). Prints bytes per second; run it on a G4 (QEMU_CPU=7450) too.
#include "bench_boot.h"
#include <pixelengine/compositor.h>
#include <pixelengine/engine.h>
#include <vidcore/operator_kernels.h>
#include <proto/exec.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

struct ExecIFace *IExec = nullptr;
struct ExecBase *SysBase = nullptr;

using namespace pixelengine;

namespace {

constexpr LONG kWidth = 640, kHeight = 480;
constexpr WORD kRow = kWidth * 4;

double Time(const std::function<void()> &work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

BlendKernel PickBlend(ULONG op) { return vidcore::PickCpuRoutine(Engine().Flags, op); }

} // namespace

int main(int argc, char **argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
    if (rounds < 1) {
        std::fprintf(stderr, "usage: graphics_compositor_bench [ROUNDS]\n");
        return 1;
    }
    if (!BootPixelEngineForBench("graphics_compositor_bench")) return 1;
    std::vector<UBYTE> a(size_t(kRow) * kHeight + 64), b(size_t(kRow) * kHeight + 64);
    for (size_t i = 0; i < a.size(); i++) a[i] = UBYTE(i * 13), b[i] = UBYTE(i * 7);
    UBYTE *srcBytes = reinterpret_cast<UBYTE *>((uintptr_t(a.data()) + 31) & ~uintptr_t(31));
    UBYTE *dstBytes = reinterpret_cast<UBYTE *>((uintptr_t(b.data()) + 31) & ~uintptr_t(31));
    // The layer: each row a third opaque, a third clear and a third of alphas rising from
    // 0 to 255 over noise; the screen opaque.
    std::vector<UBYTE> la(a.size()), sc(b.size()), fresh(b.size()), copy(b.size());
    UBYTE *layerBytes = reinterpret_cast<UBYTE *>((uintptr_t(la.data()) + 31) & ~uintptr_t(31));
    UBYTE *screenBytes = reinterpret_cast<UBYTE *>((uintptr_t(sc.data()) + 31) & ~uintptr_t(31));
    for (LONG y = 0; y < kHeight; y++)
        for (LONG x = 0; x < kWidth; x++) {
            UBYTE *l = layerBytes + y * kRow + x * 4, *p = screenBytes + y * kRow + x * 4;
            const LONG third = kWidth / 3;
            const ULONG alpha = x < third ? 255 : x < 2 * third ? 0 : ULONG((x - 2 * third) * 255 / (kWidth - 2 * third));
            l[0] = UBYTE(alpha), p[0] = 0xFF;
            for (int c = 1; c < 4; c++) l[c] = UBYTE((x * 13 + y * 7 + c * 51) * alpha / 255), p[c] = UBYTE(x + y * 3 + c);
        }
    // Over leaves alphas below 255 behind: each round starts from the opaque screen.
    memcpy(fresh.data(), screenBytes, size_t(kRow) * kHeight);
    auto surface = [](UBYTE *memory) {
        SurfaceInfo s{};
        s.Memory = ULONG(uintptr_t(memory));
        s.BytesPerRow = kRow;
        s.Format = 6;
        return s;
    };
    std::printf("compositor, %ld x %ld ARGB32 onto ARGB32, %d rounds, processor %s\n", long(kWidth), long(kHeight),
                rounds, (Engine().Flags & VectorUnitEnabled) ? "with vector unit" : "without vector unit");
    struct Case {
        const char *what;
        ULONG op, flags, opacity;
        LONG scale;
        bool layer;
    };
    const Case cases[] = {
        {"over, own alpha", 3, 0, 0x10000, 0x10000},   {"over, opacity 0.5", 3, 0, 0x8000, 0x10000},
        {"plus", 12, 0, 0x10000, 0x10000},             {"source", 1, 0, 0x10000, 0x10000},
        {"over, x2 nearest", 3, 0, 0x10000, 0x20000}, {"over, x2 filtered", 3, 0x4, 0x10000, 0x20000},
        {"over, layer on screen", 3, 0, 0x10000, 0x10000, true},
    };
    const double bytes = double(kRow) * kHeight;
    for (const Case &c : cases) {
        const TagItem tags[] = {{CMP_Flags, c.flags}, {CMP_SourceOpacity, c.opacity}, {TAG_DONE, 0}};
        const LONG sw = LONG((int64_t(kWidth) << 16) / c.scale), sh = LONG((int64_t(kHeight) << 16) / c.scale);
        const CompositeRect sr{0, 0, WORD(sw - 1), WORD(sh - 1)}, dr{0, 0, kWidth - 1, kHeight - 1};
        UBYTE *from = c.layer ? layerBytes : srcBytes, *onto = c.layer ? screenBytes : dstBytes;
        auto work = [&] {
            SurfaceInfo s = surface(from), d = surface(onto), none{}, none2{};
            CompositeSurfaces(c.op, &s, &sr, &d, &dr, c.scale, c.scale, &none, &none2, tags, PickBlend);
        };
        UBYTE *copyTo = c.layer ? copy.data() : onto;
        auto reference = [&] { memcpy(copyTo, from, size_t(bytes)); };
        auto prepare = [&] {
            if (c.layer) memcpy(screenBytes, fresh.data(), size_t(bytes));
        };
        work();
        reference();
        std::vector<double> t, tRef, ratio;
        for (int r = 0; r < rounds; r++) {
            prepare();
            t.push_back(Time(work));
            tRef.push_back(Time(reference));
            ratio.push_back(tRef.back() / t.back());
        }
        std::printf("%-22s %9.1f MB/s   memcpy %9.1f MB/s   %5.0f%%\n", c.what, bytes / Median(t) / 1e6,
                    bytes / Median(tRef) / 1e6, 100.0 * Median(ratio));
    }
    StopPixelEngine();
    return 0;
}
