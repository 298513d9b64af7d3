// The scroll offsets of the virtual groups around an object and the box tests against
// region rectangles, compiled in from the library's source (no slot reaches them). The
// test keeps the virtual groups' scroll offsets until the Virtgroup class does.
#include "../../tests/drawing_fixture.h"
#include "../render.h"
#include <graphics/gfx.h>

namespace {
std::map<Object *, std::pair<LONG, LONG>> ScrollOffsets;
}

const LONG *VirtgroupScrollOffsets(Object *group) {
    auto found = ScrollOffsets.find(group);
    return found == ScrollOffsets.end() ? nullptr : &found->second.first;
}

namespace kel::testing {
namespace {

class VirtualRectTest : public DrawingTest {
protected:
    void TearDown() override {
        ScrollOffsets.clear();
        DrawingTest::TearDown();
    }
    Object *Child(Object *parent, ULONG flags = 0) {
        Object *o = NewVisible();
        KEL_NOTIFYDATA(o)->nd_Parent = parent;
        KEL_AREADATA(o)->mad_Flags |= flags;
        return o;
    }
    Object *VirtualGroup(Object *parent, LONG dx, LONG dy) {
        Object *o = Child(parent, KELADF_VIRTUALGROUP);
        ScrollOffsets[o] = {dx, dy};
        return o;
    }
};

TEST_F(VirtualRectTest, ScrollOffsetsOfEveryEnclosingVirtualGroupAddUp) {
    Object *outer = VirtualGroup(nullptr, 100, 1000);
    Object *plain = Child(outer);
    Object *inner = VirtualGroup(plain, 20, 300);
    Object *leaf = Child(inner, KELADF_VIRTUALGROUP);
    ScrollOffsets[leaf] = {7, 7};
    LONG dx = 1, dy = 2;
    EXPECT_TRUE(KELP_GetVirtgroupOffset(leaf, &dx, &dy));
    EXPECT_EQ(dx, 1 + 20 + 100) << "added to what the caller had; the object's own offsets do not count";
    EXPECT_EQ(dy, 2 + 300 + 1000);

    dx = dy = 0;
    EXPECT_TRUE(KELP_GetVirtgroupOffset(plain, &dx, &dy));
    EXPECT_EQ(dx, 100);
    EXPECT_EQ(dy, 1000);

    dx = dy = 5;
    EXPECT_FALSE(KELP_GetVirtgroupOffset(outer, &dx, &dy)) << "no virtual group around the outermost";
    EXPECT_FALSE(KELP_GetVirtgroupOffset(Child(Child(nullptr)), &dx, &dy));
    EXPECT_EQ(dx, 5);
    EXPECT_EQ(dy, 5);

    // A virtual group whose offsets are not kept is found all the same.
    Object *unkept = Child(nullptr, KELADF_VIRTUALGROUP);
    EXPECT_TRUE(KELP_GetVirtgroupOffset(Child(unkept), &dx, &dy));
    EXPECT_EQ(dx, 5);
}

TEST_F(VirtualRectTest, RegionRectanglesAgainstABox) {
    // The box: left 10, top 20, 30 x 40, so columns 10..39 and rows 20..59.
    struct Case {
        Rectangle rect;
        bool overlaps, inside;
    } cases[] = {
        {{15, 25, 20, 30}, true, true},
        {{10, 20, 39, 59}, true, true},   // the box itself
        {{9, 20, 39, 59}, true, false},   // one column more on the left
        {{10, 20, 40, 59}, true, false},
        {{10, 19, 39, 59}, true, false},
        {{10, 20, 39, 60}, true, false},
        {{0, 0, 100, 100}, true, false},  // around the box
        {{39, 59, 50, 70}, true, false},  // the corner pixel
        {{40, 20, 50, 59}, false, false}, // right beside it
        {{0, 20, 9, 59}, false, false},
        {{10, 60, 39, 70}, false, false}, // right below it
        {{10, 0, 39, 19}, false, false},
    };
    for (const Case &c : cases) {
        const Rectangle &r = c.rect;
        EXPECT_EQ(bool(KELP_BoxInRegion(&r, 10, 20, 30, 40)), c.overlaps) << r.MinX << "," << r.MinY << "-" << r.MaxX
                                                                          << "," << r.MaxY;
        EXPECT_EQ(bool(KELP_RegionInBox(&r, 10, 20, 30, 40)), c.inside) << r.MinX << "," << r.MinY << "-" << r.MaxX
                                                                        << "," << r.MaxY;
    }
}

} // namespace
} // namespace kel::testing
