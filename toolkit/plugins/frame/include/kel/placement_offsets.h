#ifndef KEL_PLACEMENT_OFFSETS_H
#define KEL_PLACEMENT_OFFSETS_H
// Placement offsets of an object its owner lays out itself: after the superclass's layout
// the object moves by (left, top); a negative offset counts from the parent's right or
// bottom edge instead.
#include <kel/area.h>
#include <kel/ids/notify.h>

namespace kel {

inline void ApplyPlacementOffsets(Object *obj, LONG left, LONG top) {
    KEL_AreaData *a = KEL_AREADATA(obj);
    Object *parent = KEL_NOTIFYDATA(obj)->nd_Parent;
    const KEL_AreaData *p = parent ? KEL_AREADATA(parent) : nullptr;
    if (left >= 0) a->mad_Left = WORD(a->mad_Left + left);
    else if (p) a->mad_Left = WORD(p->mad_Left + p->mad_Width + 1 + left - a->mad_Width);
    if (top >= 0) a->mad_Top = WORD(a->mad_Top + top);
    else if (p) a->mad_Top = WORD(p->mad_Top + p->mad_Height + 1 + top - a->mad_Height);
}

} // namespace kel

#endif
