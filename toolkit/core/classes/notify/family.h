#ifndef KEL_CLASSES_FAMILY_H
#define KEL_CLASSES_FAMILY_H
// Family.kel, the plain container: an ordered list of children chained through their
// object headers. The m_Family_* handlers work on the child list at the start of the
// instance data of the class they are given, so a container class whose data starts with
// its child list may run them on itself.
#include "../../frame/kelmaster_private.h"

ULONG m_Family_AddTail(KELP_Class *cl, Object *obj, Msg msg);
ULONG m_Family_AddHead(KELP_Class *cl, Object *obj, Msg msg);
ULONG m_Family_Insert(KELP_Class *cl, Object *obj, Msg msg);
ULONG m_Family_RemMember(KELP_Class *cl, Object *obj, Msg msg);
ULONG m_Family_GetChild(KELP_Class *cl, Object *obj, Msg msg);
ULONG m_Family_Sort(KELP_Class *cl, Object *obj, Msg msg);
ULONG m_Family_Transfer(KELP_Class *cl, Object *obj, Msg msg);
ULONG m_Family_MutualExclude(KELP_Class *cl, Object *obj, Msg msg);
// KELM_Notify_FindObject and KELM_Notify_FindUData over the family and its subtree.
ULONG m_Family_Find(KELP_Class *cl, Object *obj, Msg msg);

namespace kel::family {

inline MinList *ChildList(KELP_Class *cl, Object *obj) {
    return &static_cast<KEL_FamilyData *>(INST_DATA(cl, obj))->fd_Children;
}
inline Object *FirstChild(MinList *l) {
    MinNode *n = l->mlh_Head;
    return n->mln_Succ ? BASEOBJECT(n) : nullptr;
}
inline Object *NextChild(Object *child) {
    MinNode *n = _OBJECT(child)->o_Node.mln_Succ;
    return n && n->mln_Succ ? BASEOBJECT(n) : nullptr;
}
inline Object *PrevChild(Object *child) {
    MinNode *n = _OBJECT(child)->o_Node.mln_Pred;
    return n && n->mln_Pred ? BASEOBJECT(n) : nullptr;
}
inline bool IsChildOf(Object *family, Object *child) {
    return child && KEL_NOTIFYDATA(child)->nd_Parent == family;
}
// Links the child at the end of the list, sets its parent and hands it the family's
// global info when the family already has one.
void AddChildTail(Object *family, MinList *list, Object *child);

} // namespace kel::family

#endif
