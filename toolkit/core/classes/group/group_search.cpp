// Walks over a whole subtree, run by each group on its children directly: the keyboard
// cycle chain, the object under a position, membership and the user-data searches.
#include "classes/group/group.h"
#include <proto/intuition.h>

using namespace kel::group;
using kel::area::IsGroup;
using kel::area::IsShown;

namespace {

// Searches and updates a group's subtree by plain recursion, each public method unpacking its
// message and starting at the group itself. The finders go depth first, test an object before its
// children and stop at the first match, while SetUData visits the whole tree. The keyboard chain
// is collected into an array and count supplied by the caller, up to the limit below. Nothing is
// kept between calls except the flags and attributes changed on the objects.
constexpr ULONG kCycleArraySize = 1024;

ULONG Word(Msg msg, int k) { return reinterpret_cast<const ULONG *>(msg)[k]; }
ULONG UserData(Object *obj) { return KEL_NOTIFYDATA(obj)->nd_UserData; }

// {array, count}: the tree's order, an object before its children.
void BuildCycleList(Object *obj, Object **array, ULONG *count) {
    const ULONG flags = KEL_AREADATA(obj)->mad_Flags;
    // Leaving here drops the whole subtree: children of a disabled group stay out of the chain
    // even if they are enabled themselves.
    if (flags & KELADF_DISABLED) return;
    // Objects in a virtual group are kept though not shown, so the chain can include ones scrolled
    // out of view.
    if (!(flags & (KELADF_SHOWN | KELADF_INVIRTUALGROUP))) return;
    // Once the array is full further objects are dropped without an error, and the count stays at
    // the limit.
    if ((flags & KELADF_CYCLECHAIN) && *count < kCycleArraySize) array[(*count)++] = obj;
    if (IsGroup(obj)) ForEachChild(obj, [&](Object *c) { BuildCycleList(c, array, count); });
}

void ClearCycleFlags(Object *obj) {
    KEL_AREADATA(obj)->mad_Flags &= ~ULONG(KELADF_CYCLECHAIN);
    if (IsGroup(obj)) ForEachChild(obj, ClearCycleFlags);
}

Object *WhichObject(Object *obj, LONG x, LONG y) {
    KEL_AreaData *a = KEL_AREADATA(obj);
    if (!IsShown(obj)) return nullptr;
    // Both edges are inclusive: Left 10 and Width 5 cover x 10 to 14. A point outside a group ends
    // the search there, so its children are not tested.
    if (x < a->mad_Left || x > a->mad_Left + a->mad_Width - 1 || y < a->mad_Top || y > a->mad_Top + a->mad_Height - 1)
        return nullptr;
    if (!IsGroup(obj)) return obj;
    for (Object *c = FirstChild(obj); c; c = NextChild(c))
        if (Object *hit = WhichObject(c, x, y)) return hit;
    // A point in a gap between the children belongs to the group itself.
    return obj;
}

Object *FindObject(Object *obj, Object *wanted) {
    // The wanted pointer is only compared, never read through.
    if (obj == wanted) return obj;
    if (!IsGroup(obj)) return nullptr;
    for (Object *c = FirstChild(obj); c; c = NextChild(c))
        if (Object *hit = FindObject(c, wanted)) return hit;
    return nullptr;
}

Object *FindUData(Object *obj, ULONG udata) {
    // Zero is matched like any other value, so searching for it finds the first object whose user
    // data is 0.
    if (UserData(obj) == udata) return obj;
    if (!IsGroup(obj)) return nullptr;
    for (Object *c = FirstChild(obj); c; c = NextChild(c))
        if (Object *hit = FindUData(c, udata)) return hit;
    return nullptr;
}

// Descendants first, the group itself last.
void SetUData(Object *obj, ULONG udata, ULONG attr, ULONG value) {
    if (IsGroup(obj)) ForEachChild(obj, [&](Object *c) { SetUData(c, udata, attr, value); });
    if (UserData(obj) == udata) kel::area::SetOne(obj, attr, value);
}

} // namespace

ULONG m_Group_BuildCycleList(KELP_Class *, Object *obj, Msg msg) {
    ULONG *w = reinterpret_cast<ULONG *>(msg);
    // The count is advanced inside the message itself, so the caller reads it back there, and a
    // start value above 0 appends to what the array already holds.
    BuildCycleList(obj, reinterpret_cast<Object **>(w[1]), &w[2]);
    return 0;
}

ULONG m_Group_ClearCycleFlags(KELP_Class *, Object *obj, Msg) {
    ClearCycleFlags(obj);
    return 0;
}

// {x, y}
ULONG m_WhichObject(KELP_Class *, Object *obj, Msg msg) {
    return reinterpret_cast<ULONG>(WhichObject(obj, LONG(Word(msg, 1)), LONG(Word(msg, 2))));
}

ULONG m_Group_FindObject(KELP_Class *, Object *obj, Msg msg) {
    auto *wanted = reinterpret_cast<Object *>(Word(msg, 1));
    return wanted ? reinterpret_cast<ULONG>(FindObject(obj, wanted)) : 0;
}

ULONG m_Group_FindUData(KELP_Class *, Object *obj, Msg msg) {
    return reinterpret_cast<ULONG>(FindUData(obj, Word(msg, 1)));
}

// {user data, attribute, result word}
ULONG m_Group_GetUData(KELP_Class *, Object *obj, Msg msg) {
    Object *found = FindUData(obj, Word(msg, 1));
    // With no match the result is 0 and the caller's result word is left untouched.
    return found ? IIntuition->GetAttr(Word(msg, 2), found, reinterpret_cast<ULONG *>(Word(msg, 3))) : 0;
}

// {user data, attribute, value}
ULONG m_Group_SetUData(KELP_Class *, Object *obj, Msg msg) {
    SetUData(obj, Word(msg, 1), Word(msg, 2), Word(msg, 3));
    return 0;
}

ULONG m_Group_SetUDataOnce(KELP_Class *, Object *obj, Msg msg) {
    // Only the first match in tree order is set, and the result tells whether there was one;
    // SetUData sets all matches and reports nothing.
    Object *found = FindUData(obj, Word(msg, 1));
    if (!found) return 0;
    kel::area::SetOne(found, Word(msg, 2), Word(msg, 3));
    return 1;
}
