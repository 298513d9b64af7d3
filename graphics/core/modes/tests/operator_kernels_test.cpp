// The compositing operator kernels against the operators' definitions per byte, and the
// vector kernels against the scalar ones (their binary runs on a G4 too, where the vector
// unit is real).
#include <gtest/gtest.h>
#include <vidcore/operator_kernels.h>
#include <vidcore/vidcore_base.h>
#include <algorithm>
#include <random>
#include <vector>

using vidcore::OperatorKernel;

namespace vidcore_test {
namespace {

unsigned Mul(unsigned x, unsigned a) { return x * a / 256; }
unsigned Inv(unsigned a) { return 255 - a; }
unsigned Sat(unsigned x) { return std::min(x, 255u); }

unsigned Reference(unsigned op, unsigned s, unsigned d, unsigned sa, unsigned da) {
    switch (op) {
    case 3: return Sat(s + Mul(d, Inv(sa)));
    case 4: return Sat(d + Mul(s, Inv(da)));
    case 5: return Mul(s, da);
    case 6: return Mul(d, sa);
    case 7: return Mul(s, Inv(da));
    case 8: return Mul(d, Inv(sa));
    case 9: return Sat(Mul(s, da) + Mul(d, Inv(sa)));
    case 10: return Sat(Mul(d, sa) + Mul(s, Inv(da)));
    case 11: return Sat(Mul(s, Inv(da)) + Mul(d, Inv(sa)));
    case 12: return Sat(d + s);
    default: return d;
    }
}

ULONG ReferencePixel(unsigned op, ULONG s, ULONG d) {
    ULONG r = 0;
    for (int shift = 24; shift >= 0; shift -= 8)
        r |= ULONG(Reference(op, s >> shift & 0xFF, d >> shift & 0xFF, s >> 24, d >> 24)) << shift;
    return r;
}

bool HasVectorUnit() {
    const char *cpu = getenv("QEMU_CPU");
    return cpu && std::string(cpu) == "7450";
}

// Rows on 16-byte boundaries in buffers of whole vectors.
struct Rows {
    alignas(16) ULONG src[64];
    alignas(16) ULONG dst[64];
};

TEST(OperatorKernels, ScalarKernelsFollowTheDefinitions) {
    std::mt19937 rng(3);
    Rows rows;
    for (unsigned op = 0; op < vidcore::OPERATOR_COUNT; op++) {
        SCOPED_TRACE(op);
        for (ULONG &p : rows.src) p = rng();
        for (ULONG &p : rows.dst) p = rng();
        rows.src[0] = 0xFF000000;
        rows.dst[1] = 0xFFFFFFFF;
        std::vector<ULONG> before(rows.dst, rows.dst + 64);
        // One pixel past the row's end stays untouched: the scalar kernels are exact.
        OperatorKernel k = vidcore::PickCpuRoutine(0, op);
        EXPECT_EQ(k, vidcore::OperatorKernelTable[vidcore::OPERATOR_SCALAR_BASE + op]);
        k(61, rows.dst, rows.src);
        for (int i = 0; i < 64; i++)
            EXPECT_EQ(rows.dst[i], i < 61 ? ReferencePixel(op, rows.src[i], before[size_t(i)]) : before[size_t(i)]) << i;
    }
}

TEST(OperatorKernels, EdgeValuesOfTheDefinitions) {
    Rows rows{};
    const struct {
        unsigned op;
        ULONG s, d, expected;
    } cases[] = {
        {3, 0xFF102030, 0x80405060, 0xFF102030}, // opaque source over: the source
        {3, 0x00000000, 0xC8C8C8C8, 0xC7C7C7C7}, // transparent source: 200 becomes 199
        {12, 0xC8C8C8C8, 0x64646464, 0xFFFFFFFF}, // plus saturates
        {5, 0xFFFFFFFF, 0x80000000, 0x7F7F7F7F}, // 255 in alpha 128: 127
    };
    for (const auto &c : cases) {
        for (ULONG flags : {0u, ULONG(OPTF_VECTORUNIT)}) {
            if (flags && !HasVectorUnit()) continue;
            rows.src[0] = c.s;
            rows.dst[0] = c.d;
            vidcore::PickCpuRoutine(flags, c.op)(1, rows.dst, rows.src);
            EXPECT_EQ(rows.dst[0], c.expected) << c.op << " flags " << flags;
        }
    }
}

TEST(OperatorKernels, VectorKernelsEqualTheScalarOnesOnTheG4) {
    ASSERT_TRUE(HasVectorUnit()) << "this test runs on a G4 (QEMU_CPU=7450)";
    std::mt19937 rng(11);
    Rows a, b;
    for (unsigned op = 0; op < vidcore::OPERATOR_COUNT; op++) {
        SCOPED_TRACE(op);
        OperatorKernel vector = vidcore::PickCpuRoutine(OPTF_VECTORUNIT, op);
        EXPECT_EQ(vector, vidcore::OperatorKernelTable[op]);
        for (ULONG count : {0u, 1u, 5u, 8u, 61u, 64u}) {
            for (int i = 0; i < 64; i++) {
                a.src[i] = b.src[i] = rng();
                a.dst[i] = b.dst[i] = rng();
            }
            vector(count, a.dst, a.src);
            // The vector kernels work in whole vectors of four pixels.
            const ULONG covered = count == 0 ? 0 : (count + 3) / 4 * 4;
            vidcore::PickCpuRoutine(0, op)(covered, b.dst, b.src);
            EXPECT_EQ(std::vector<ULONG>(a.dst, a.dst + 64), std::vector<ULONG>(b.dst, b.dst + 64)) << count;
        }
    }
}

} // namespace
} // namespace vidcore_test
