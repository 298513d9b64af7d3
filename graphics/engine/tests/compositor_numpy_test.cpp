// The software compositor against numpy: the test writes a table of source and destination
// pixels (every alpha pair of the edge values, with edge and random colours), a python3
// script works out each operator's result with every alpha source from the compositing
// rules, and the engine's output must match it exactly, scalar and vector kernels alike.
#include "engine_fixture.h"
#include <pixelengine/compositor.h>
#include <vidcore/operator_kernels.h>
#include <utility/tagitem.h>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace pixelengine;
using namespace pixelengine::testing;

namespace {

constexpr LONG kWidth = 17, kRows = 12; // odd rows: the vector kernels' tails too
constexpr ULONG kCount = ULONG(kWidth * kRows);

std::vector<ULONG> PixelTable(bool source) {
    const ULONG edges[] = {0, 1, 127, 128, 254, 255};
    std::vector<ULONG> v;
    for (ULONG sa : edges)
        for (ULONG da : edges)
            for (ULONG k = 0; k < 4; k++) {
                const ULONG a = source ? sa : da, c = edges[(k + (source ? 0 : 3)) % 6];
                v.push_back(a << 24 | c << 16 | edges[(k + 2) % 6] << 8 | edges[(k * 5 + 1) % 6]);
            }
    const std::vector<UBYTE> noise = Noise(4 * (kCount - v.size()), source ? 7 : 8);
    for (size_t i = 0; i < noise.size(); i += 4)
        v.push_back(ULONG(noise[i]) << 24 | noise[i + 1] << 16 | noise[i + 2] << 8 | noise[i + 3]);
    return v;
}

struct Case {
    ULONG op, flags, sourceAlpha, destinationAlpha;
    bool vector;
};

std::string Run(const std::string &command, int *status) {
    FILE *pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return *status = -1, "";
    std::string out;
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, pipe)) out.append(buf, n);
    *status = pclose(pipe);
    return out;
}

// numpy's answer: one row of kCount words per case.
std::vector<std::vector<ULONG>> NumpyReference(const std::vector<ULONG> &src, const std::vector<ULONG> &dst,
                                               const std::vector<Case> &cases) {
    const std::string stem = std::string(COMPOSITOR_TEST_DIR) + "/numpy_" + std::to_string(getpid());
    FILE *f = fopen((stem + ".pixels").c_str(), "wb");
    EXPECT_NE(f, nullptr);
    if (!f) return {};
    for (const auto *table : {&src, &dst})
        for (ULONG w : *table) {
            const UBYTE b[4] = {UBYTE(w >> 24), UBYTE(w >> 16), UBYTE(w >> 8), UBYTE(w)};
            fwrite(b, 1, 4, f);
        }
    fclose(f);
    f = fopen((stem + ".cases").c_str(), "w");
    for (const Case &c : cases)
        fprintf(f, "%lu %lu %lu %lu %d\n", (unsigned long)c.op, (unsigned long)c.flags, (unsigned long)c.sourceAlpha,
                (unsigned long)c.destinationAlpha, c.vector ? 1 : 0);
    fclose(f);
    int status = 0;
    const std::string out =
        Run("'" HOST_PYTHON "' '" BLEND_REFERENCE_SCRIPT "' '" + stem + ".pixels' '" + stem + ".cases'", &status);
    remove((stem + ".pixels").c_str());
    remove((stem + ".cases").c_str());
    EXPECT_EQ(status, 0) << out;
    if (out.rfind("MISSING", 0) == 0) {
        ADD_FAILURE() << "install python3-numpy (scripts/setup) for the references";
        return {};
    }
    std::vector<std::vector<ULONG>> rows;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::vector<ULONG> row;
        for (std::string w; words >> w;) row.push_back(ULONG(strtoul(w.c_str(), nullptr, 16)));
        rows.push_back(row);
    }
    return rows;
}

BlendKernel PickBlend(ULONG op) { return vidcore::PickCpuRoutine(Engine().Flags, op); }

ULONG Opacity(ULONG alpha) { return alpha ? (alpha << 8) + 1 : 0; }

class CompositorNumpyTest : public EngineTest {};

TEST_F(CompositorNumpyTest, EveryOperatorAndAlphaSourceMatchesNumpy) {
    const std::vector<ULONG> src = PixelTable(true), dst = PixelTable(false);
    ASSERT_EQ(src.size(), kCount);
    // Flags, source alpha, destination alpha: own alphas, constants with and without
    // override (powers of two and others), forced opaque, clear, and a kept destination alpha.
    const ULONG alphas[][3] = {{0, 255, 255}, {0, 100, 255}, {0x1, 128, 255}, {0x3, 77, 64}, {0, 64, 2},
                               {0x1, 255, 200}, {0, 0, 255}, {0x10, 200, 255}, {0x2, 255, 255}};
    std::vector<Case> cases;
    for (int vector = 0; vector < (vector_ ? 2 : 1); vector++)
        for (ULONG op = 1; op <= 12; op++)
            for (const auto &a : alphas) cases.push_back({op, a[0], a[1], a[2], vector == 1});
    const auto expected = NumpyReference(src, dst, cases);
    ASSERT_EQ(expected.size(), cases.size());

    for (size_t k = 0; k < cases.size(); k++) {
        const Case &c = cases[k];
        SCOPED_TRACE(::testing::Message() << "operator " << c.op << " flags " << c.flags << " alphas " << c.sourceAlpha
                                          << "/" << c.destinationAlpha << (c.vector ? " vector" : " scalar"));
        SetVectorUnitEnabled(c.vector);
        ASSERT_EQ(bool(Engine().Flags & VectorUnitEnabled), c.vector);
        // Rows with a gap after them, in the in-memory big-endian ARGB32 layout.
        const WORD bytesPerRow = kWidth * 4 + 12;
        std::vector<UBYTE> s(size_t(bytesPerRow) * kRows), d(size_t(bytesPerRow) * kRows, 0x5A);
        for (ULONG i = 0; i < kCount; i++) {
            const size_t at = (i / kWidth) * bytesPerRow + (i % kWidth) * 4;
            UBYTE *ps = &s[at], *pd = &d[at];
            for (int b = 0; b < 4; b++) ps[b] = UBYTE(src[i] >> (24 - 8 * b)), pd[b] = UBYTE(dst[i] >> (24 - 8 * b));
        }
        const std::vector<UBYTE> before = d;
        SurfaceInfo ss = Surface(s.data(), bytesPerRow, 6), ds = Surface(d.data(), bytesPerRow, 6), none{}, none2{};
        const CompositeRect r{0, 0, kWidth - 1, kRows - 1};
        const TagItem tags[] = {{CMP_Flags, c.flags},
                                {CMP_SourceOpacity, Opacity(c.sourceAlpha)},
                                {CMP_DestOpacity, Opacity(c.destinationAlpha)},
                                {TAG_DONE, 0}};
        ASSERT_EQ(CompositeSurfaces(c.op, &ss, &r, &ds, &r, 0x10000, 0x10000, &none, &none2, tags, PickBlend), 0u);
        ASSERT_EQ(expected[k].size(), kCount);
        for (ULONG i = 0; i < kCount; i++) {
            const UBYTE *p = &d[(i / kWidth) * bytesPerRow + (i % kWidth) * 4];
            const ULONG got = ULONG(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
            ASSERT_EQ(got, expected[k][i]) << std::hex << "pixel " << std::dec << i << ": source " << std::hex << src[i]
                                           << " destination " << dst[i];
        }
        for (LONG y = 0; y < kRows; y++)
            for (LONG g = kWidth * 4; g < bytesPerRow; g++)
                ASSERT_EQ(d[y * bytesPerRow + g], before[y * bytesPerRow + g]) << "gap after row " << y;
    }
}

} // namespace
