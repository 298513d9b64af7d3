// Where an object stands among the virtual groups around it: the visible rectangle they
// leave it, their scroll offsets, and the box tests against region rectangles.
#include "render.h"

namespace {

// Walks up the parent chain to find how the virtual groups around an object clip and scroll it,
// and tests boxes against rectangles. Rectangles are left, top, right, bottom with inclusive
// edges, hence the "- 1" wherever a width or height is added.
KEL_AreaData *Area(Object *obj) { return KEL_AREADATA(obj); }
Object *Parent(Object *obj) { return KEL_NOTIFYDATA(obj)->nd_Parent; }
bool IsVirtualGroup(Object *obj) { return Area(obj)->mad_Flags & KELADF_VIRTUALGROUP; }

} // namespace

void VirtualRectFrom(Object *obj, LONG rect[4]) {
    rect[0] = rect[1] = 0;
    rect[2] = rect[3] = 0x40000000;
    // Starts at the object itself, so a virtual group is clipped by its own inner box too. Groups
    // that do not overlap leave right below left, an empty rectangle.
    for (Object *o = obj; o; o = Parent(o)) {
        KEL_AreaData *a = Area(o);
        if (IsVirtualGroup(o)) {
            const LONG left = a->mad_Left + a->mad_AddLeft, top = a->mad_Top32 + a->mad_AddTop;
            if (left > rect[0]) rect[0] = left;
            if (top > rect[1]) rect[1] = top;
            // With left 12, width 100 and mad_SubWidth 4 this is 107: columns 12 to 107, 96 in
            // all.
            const LONG right = left - 1 + a->mad_Width - a->mad_SubWidth;
            const LONG bottom = top - 1 + a->mad_Height - a->mad_SubHeight;
            if (right < rect[2]) rect[2] = right;
            if (bottom < rect[3]) rect[3] = bottom;
        }
        if (!(a->mad_Flags & KELADF_INVIRTUALGROUP) || !Parent(o)) break;
    }
}

void KELP_GetVirtualRect(Object *obj, LONG *rect) { VirtualRectFrom(obj, rect); }

BOOL KELP_IsInVirtualRect(Object *obj, const LONG *rect) {
    KEL_AreaData *a = Area(obj);
    return !(a->mad_Left + a->mad_Width - 1 < rect[0] || rect[2] < a->mad_Left ||
             a->mad_Top32 + a->mad_Height - 1 < rect[1] || a->mad_Top32 > rect[3]);
}

BOOL KELP_GetVirtgroupOffset(Object *obj, LONG *dx, LONG *dy) {
    BOOL found = FALSE;
    // Starts at the parent, as an object's own scrolling does not move the object itself, and goes
    // on to the root.
    for (Object *o = Parent(obj); o; o = Parent(o)) {
        if (!IsVirtualGroup(o)) continue;
        found = TRUE;
        if (const LONG *offsets = VirtgroupScrollOffsets(o)) {
            *dx += offsets[0];
            *dy += offsets[1];
        }
    }
    return found;
}

BOOL KELP_BoxInRegion(const struct Rectangle *rect, LONG left, LONG top, LONG width, LONG height) {
    return rect->MaxX >= left && rect->MinX <= left + width - 1 && rect->MaxY >= top && rect->MinY <= top + height - 1;
}

BOOL KELP_RegionInBox(const struct Rectangle *rect, LONG left, LONG top, LONG width, LONG height) {
    return rect->MinX >= left && rect->MaxX <= left + width - 1 && rect->MinY >= top && rect->MaxY <= top + height - 1;
}
