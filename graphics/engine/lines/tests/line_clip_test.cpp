// Line clipping by outcodes, with the rounded intersections.
#include "../../tests/engine_fixture.h"
#include <pixelengine/lines.h>

using namespace pixelengine;
using namespace pixelengine::testing;

namespace {

class LineClip : public EngineTest {};

const ClipRect kRect{0, 0, 99, 99};

TEST_F(LineClip, OutCodes) {
    EXPECT_EQ(ClipOutCode(&kRect, -1, 50), 1u);
    EXPECT_EQ(ClipOutCode(&kRect, 100, 100), 12u);
    EXPECT_EQ(ClipOutCode(&kRect, 50, -1), 2u);
    EXPECT_EQ(ClipOutCode(&kRect, 0, 99), 0u);
    EXPECT_EQ(ClipOutCode(&kRect, -1, -1), 3u);
}

TEST_F(LineClip, ClipsBothEnds) {
    struct Case {
        WORD x0, y0, x1, y1;
        ULONG result;
        WORD wx0, wy0, wx1, wy1;
    };
    const Case cases[] = {
        {-10, 0, 10, 20, 1, 0, 10, 10, 20},     // the start moves onto the left edge
        {10, 20, -10, 0, 1, 10, 20, 0, 10},     // the end does, from the start as anchor
        {-5, -5, -1, 200, 0, -5, -5, -1, 200},  // both left: rejected at once
        {5, 6, 50, 60, 1, 5, 6, 50, 60},        // inside: untouched
        {-1, 0, 2, 1, 1, 0, 0, 2, 1},           // X - x0 = 1 of dx 3: R(3) = 0
        {-2, 0, 1, 1, 1, 0, 1, 1, 1},           // X - x0 = 2 of dx 3: R(6) = 1
        {50, -20, 50, 120, 1, 50, 0, 50, 99},   // top and bottom
        {-50, 50, 150, 60, 1, 0, 53, 99, 57},   // left and right: y offsets 2.5 and 7.45
    };
    for (const Case &c : cases) {
        WORD x0 = c.x0, y0 = c.y0, x1 = c.x1, y1 = c.y1;
        const LineDirection d{WORD(c.x1 - c.x0), WORD(c.y1 - c.y0)};
        EXPECT_EQ(LineTouchesRect(&kRect, &d, x0, y0, x1, y1), c.result);
        EXPECT_EQ(ClipLineToRect(&kRect, &d, ClipOutCode(&kRect, x0, y0), ClipOutCode(&kRect, x1, y1), &x0, &y0, &x1,
                                 &y1),
                  c.result)
            << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1;
        if (c.result) {
            EXPECT_EQ(x0, c.wx0);
            EXPECT_EQ(y0, c.wy0);
            EXPECT_EQ(x1, c.wx1);
            EXPECT_EQ(y1, c.wy1);
        }
    }
    // Touching leaves the points as they are; a line passing the corner outside is refused.
    const LineDirection d{30, -30};
    EXPECT_EQ(LineTouchesRect(&kRect, &d, -20, 5, 10, -25), 0u);
    // A direction that cannot reach the edge is refused, not divided by.
    const LineDirection flat{0, 5};
    WORD x0 = -5, y0 = 0, x1 = 5, y1 = 5;
    EXPECT_EQ(ClipLineToRect(&kRect, &flat, 1, 0, &x0, &y0, &x1, &y1), 0u);
}

} // namespace
