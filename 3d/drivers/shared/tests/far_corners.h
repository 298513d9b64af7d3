#ifndef Z3D_DRIVERS_TESTS_FAR_CORNERS_H
#define Z3D_DRIVERS_TESTS_FAR_CORNERS_H
// Triangles with corners far outside the screen, drawn through Zelt3D.library on a
// Radeon board's 640 x 160 bitmap: each lights the pixels the reference rasterizer gives
// for its corners as given (in double precision), the packets the chip receives hold
// positions within its range only and keep the triangles' turning, and corners that are
// not numbers draw nothing (and neither hang nor crash the driver). A line is cut too,
// its colour mixed at the cut.
#include "reference_raster.h"
#include <radeon/radeon_queue.h>
#include <interfaces/zelt3d.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace zelt3d_test {

// Rows 0-99 of the first case light 64,000 pixels: 100 rows of the whole width.
constexpr ULONG kFarWidth = 640, kFarHeight = 160;

struct FarCase {
    const char *what;
    enum How { Triangle, Strip, Fan, FloatArray, DoubleArray } how;
    std::vector<std::array<double, 2>> corners;
};

inline const std::vector<FarCase> &FarCases() {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    static const std::vector<FarCase> cases = {
        {"a corner 1e7 to the right", FarCase::Triangle, {{0.3, 0.3}, {1e7, 0.3}, {0.3, 100.3}}},
        {"a corner 1e7 to the left", FarCase::Triangle, {{639.7, 0.3}, {639.7, 100.3}, {-1e7, 0.3}}},
        {"a corner 1e9 above", FarCase::Triangle, {{100.5, -1e9}, {400.5, 479.5}, {100.5, 479.5}}},
        {"all corners near the float limit", FarCase::Triangle, {{-3e38, -3e38}, {3e38, -3e38}, {0, 3e38}}},
        {"wholly off the screen", FarCase::Triangle, {{-1e7, -1e7}, {-1e7 + 5, -1e7}, {-1e7, -1e7 + 5}}},
        {"a strip two corners far right", FarCase::Strip, {{0.3, 0.3}, {0.3, 100.3}, {1e7, 0.3}, {1e7, 100.3}}},
        {"a fan round a centre far below", FarCase::Fan, {{320.5, 1e8}, {0.5, 0.5}, {320.5, 0.5}, {639.5, 0.5}}},
        {"a float array", FarCase::FloatArray, {{0.3, 0.3}, {1e7, 0.3}, {0.3, 100.3}}},
        {"a double array, a corner at 1e300", FarCase::DoubleArray, {{0.3, 0.3}, {1e300, 0.3}, {0.3, 100.3}}},
        {"a corner that is not a number", FarCase::Triangle, {{nan, 0.3}, {600, 0.3}, {0.3, 400}}},
        {"a corner at infinity", FarCase::Triangle, {{0.3, 0.3}, {inf, 0.3}, {0.3, 100.3}}},
        {"a corner at minus infinity", FarCase::Strip, {{0.3, 0.3}, {0.3, 100.3}, {-inf, 50}, {600, 50}}},
    };
    return cases;
}

// A coordinate as the chip gets it: in single precision, infinite past its range.
inline double AsSent(double v) {
    if (std::fabs(v) > double(std::numeric_limits<float>::max())) return v * std::numeric_limits<double>::infinity();
    return double(float(v));
}

// The case's triangles, each in the turning the primitive gives it.
inline std::vector<std::array<std::array<double, 2>, 3>> FarTriangles(const FarCase &c) {
    std::vector<std::array<std::array<double, 2>, 3>> out;
    const auto &p = c.corners;
    for (size_t i = 0; i + 2 < p.size(); i++) {
        if (c.how == FarCase::Fan) out.push_back({p[0], p[i + 1], p[i + 2]});
        else if (c.how == FarCase::Strip) out.push_back(i % 2 ? std::array{p[i + 1], p[i], p[i + 2]} : std::array{p[i], p[i + 1], p[i + 2]});
        else if (i == 0) out.push_back({p[0], p[1], p[2]});
    }
    return out;
}

// Draws every case on the context, whose bitmap of BGRA32 pixels (0xAARRGGBB stored
// little-endian) starts at memory, and checks it. draws() hands back the draw packets
// the chip received since the last call.
inline void CheckFarCorners(Zelt3DIFace *z, Z3D_Context *ctx, UBYTE *memory,
                            const std::function<std::vector<tavro::hw::QueuePacket>()> &draws) {
    auto pixel = [memory](ULONG x, ULONG y) {
        const UBYTE *p = memory + (y * kFarWidth + x) * 4;
        return ULONG(p[3]) << 24 | ULONG(p[2]) << 16 | ULONG(p[1]) << 8 | p[0];
    };
    Z3D_Color white{1, 1, 1, 1};
    ASSERT_EQ(z->Z3D_LockHardware(ctx), 0);
    ASSERT_EQ(z->Z3D_SetCurrentColor(ctx, &white), 0);
    for (const FarCase &c : FarCases()) {
        SCOPED_TRACE(c.what);
        for (ULONG i = 0; i < kFarWidth * kFarHeight; i++) memcpy(memory + 4 * i, "\0\0\0\xFF", 4); // opaque black
        draws();
        std::vector<Z3D_Vertex> v(c.corners.size());
        for (size_t i = 0; i < v.size(); i++) {
            v[i] = {};
            v[i].x = float(AsSent(c.corners[i][0])), v[i].y = float(AsSent(c.corners[i][1])), v[i].w = 1;
        }
        std::vector<float> floats;
        std::vector<double> doubles;
        for (const auto &p : c.corners) floats.insert(floats.end(), {float(AsSent(p[0])), float(AsSent(p[1])), 0.0f});
        for (const auto &p : c.corners) doubles.insert(doubles.end(), {p[0], p[1], 0.0});
        Z3D_TriangleList list{LONG(v.size()), v.data(), nullptr};
        Z3D_Triangle t{};
        switch (c.how) {
        case FarCase::Triangle:
            for (int i = 0; i < 3; i++) t.v[i] = v[i];
            EXPECT_EQ(z->Z3D_DrawTriangle(ctx, &t), 0);
            break;
        case FarCase::Strip: EXPECT_EQ(z->Z3D_DrawTriangleStrip(ctx, &list), 0); break;
        case FarCase::Fan: EXPECT_EQ(z->Z3D_DrawTriangleFan(ctx, &list), 0); break;
        case FarCase::FloatArray:
            ASSERT_EQ(z->Z3D_SetVertexArray(ctx, floats.data(), 12, 0, 0), 0);
            EXPECT_EQ(z->Z3D_DrawArray(ctx, Z3DPRIM_Triangles, 0, 3), 0);
            break;
        case FarCase::DoubleArray:
            ASSERT_EQ(z->Z3D_SetVertexArray(ctx, doubles.data(), 24, 2, 0), 0);
            EXPECT_EQ(z->Z3D_DrawArray(ctx, Z3DPRIM_Triangles, 0, 3), 0);
            break;
        }
        // What the chip received: positions within its range, every triangle turned as
        // the primitive turns it.
        const auto triangles = FarTriangles(c);
        auto turn = [](double ax, double ay, double bx, double by, double cx, double cy) {
            const double a = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
            return a > 0 ? 1 : a < 0 ? -1 : 0;
        };
        const int want = turn(triangles[0][0][0], triangles[0][0][1], triangles[0][1][0], triangles[0][1][1],
                              triangles[0][2][0], triangles[0][2][1]);
        for (const tavro::hw::QueuePacket &p : draws()) {
            for (ULONG i = 0; i < p.vertexCount; i++) {
                const float x = p.VertexFloat(i, 0), y = p.VertexFloat(i, 1);
                EXPECT_TRUE(std::fabs(x) < 2097152.0f && std::fabs(y) < 2097152.0f) << "vertex " << x << "," << y;
            }
            if (p.primitive != 4) continue;
            for (ULONG i = 0; i + 2 < p.vertexCount; i += 3) {
                const int got = turn(p.VertexFloat(i, 0), p.VertexFloat(i, 1), p.VertexFloat(i + 1, 0),
                                     p.VertexFloat(i + 1, 1), p.VertexFloat(i + 2, 0), p.VertexFloat(i + 2, 1));
                EXPECT_TRUE(got == want || got == 0) << "triangle " << i / 3 << " turned " << got;
            }
        }
        // The pixels: the reference over the corners as given; none for a corner that is
        // not a finite number (the double array's 1e300 reaches the chip as a float).
        std::vector<bool> lit(kFarWidth * kFarHeight, false);
        ULONG expected = 0;
        for (const auto &tri : triangles) {
            bool finite = true;
            RefVertex r[3];
            for (int i = 0; i < 3; i++) {
                const double x = AsSent(tri[i][0]), y = AsSent(tri[i][1]);
                finite = finite && std::isfinite(x) && std::isfinite(y);
                r[i] = {x, y, 0, 0, {0, 0, 0, 0}};
            }
            if (!finite) continue;
            // Only the pixels of the corners' bounds can be lit.
            auto bound = [](double v, ULONG size) { return ULONG(std::clamp(v, 0.0, double(size))); };
            const ULONG x0 = bound(std::floor(std::min({r[0].x, r[1].x, r[2].x})), kFarWidth),
                        x1 = bound(std::ceil(std::max({r[0].x, r[1].x, r[2].x})), kFarWidth),
                        y0 = bound(std::floor(std::min({r[0].y, r[1].y, r[2].y})), kFarHeight),
                        y1 = bound(std::ceil(std::max({r[0].y, r[1].y, r[2].y})), kFarHeight);
            for (ULONG y = y0; y < y1; y++)
                for (ULONG x = x0; x < x1; x++) {
                    double l[3];
                    if (!Covers(r, x + 0.5, y + 0.5, l) || lit[y * kFarWidth + x]) continue;
                    lit[y * kFarWidth + x] = true;
                    expected++;
                }
        }
        if (c.how == FarCase::Triangle && c.corners[1][0] == 1e7) {
            EXPECT_EQ(expected, 64000u) << "the reference";
        }
        ULONG wrong = 0, drawn = 0;
        for (ULONG y = 0; y < kFarHeight; y++)
            for (ULONG x = 0; x < kFarWidth; x++) {
                const ULONG got = pixel(x, y);
                drawn += got == 0xFFFFFFFFu;
                if (got != (lit[y * kFarWidth + x] ? 0xFFFFFFFFu : 0xFF000000u) && wrong++ < 5)
                    ADD_FAILURE() << x << "," << y << " is " << std::hex << got;
            }
        EXPECT_EQ(wrong, 0u);
        EXPECT_EQ(drawn, expected);
    }
    // A line is cut the same way: from its start to where it leaves the range, 2^20 out,
    // its colour there mixed from the two ends' bytes (opaque red to clear blue).
    ASSERT_EQ(z->Z3D_SetState(ctx, Z3DST_Gouraud, Z3D_ENABLE), 0);
    Z3D_Line line{};
    line.v[0].x = 10.5f, line.v[0].y = 10.5f, line.v[1].x = 1e7f, line.v[1].y = 10.5f;
    line.v[0].w = line.v[1].w = 1, line.width = 1;
    line.v[0].color = {1, 0, 0, 1}, line.v[1].color = {0, 0, 1, 0};
    draws();
    EXPECT_EQ(z->Z3D_DrawLine(ctx, &line), 0);
    const std::vector<tavro::hw::QueuePacket> sent = draws();
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0].vertexCount, 2u);
    EXPECT_EQ(sent[0].primitive, 2);
    EXPECT_EQ(sent[0].VertexFloat(0, 0), 10.5f);
    EXPECT_EQ(sent[0].VertexFloat(1, 0), 1048576.0f);
    EXPECT_EQ(sent[0].VertexFloat(1, 1), 10.5f);
    const double t = (1048576.0 - 10.5) / (1e7 - 10.5);
    auto mixed = [t](double a, double b) { return ULONG(std::lround(a + (b - a) * t)); };
    const ULONG red = 0xFF0000FF, cut = mixed(255, 0) << 24 | mixed(0, 255) << 16 | mixed(255, 0); // A B G R
    ULONG at = 0;
    while (at < sent[0].vertexWords && sent[0].VertexWord(0, at) != red) at++;
    ASSERT_LT(at, sent[0].vertexWords) << "the start's packed colour";
    EXPECT_EQ(sent[0].VertexWord(1, at), cut) << std::hex << sent[0].VertexWord(1, at);
    ASSERT_EQ(z->Z3D_SetState(ctx, Z3DST_Gouraud, Z3D_DISABLE), 0);
    z->Z3D_UnlockHardware(ctx);
}

} // namespace zelt3d_test

#endif
