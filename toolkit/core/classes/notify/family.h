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

// Walks a family's children and, through every child of exactly the family's class, that
// child's children in turn, without recursion: such a child would pass the method on to its
// own children itself, so the walk does it for it. enter(c) runs before a plain child's
// children (kStop ends the walk, kSkip passes them by), leave(c) after them; other(c) takes
// a child of another class, which passes the method on as its class does. leave and
// other answer true to end the walk. True when the walk was ended.
enum FamilyStep { kEnter, kSkip, kStop };
template <typename Enter, typename Leave, typename Other>
bool WalkPlainChildren(KELP_Class *cl, Object *family, Enter enter, Leave leave, Other other) {
    Object *at = family; // the family whose children are walked
    Object *c = FirstChild(ChildList(cl, family));
    for (;;) {
        if (!c) {
            if (at == family) return false;
            // The plain child's children are done: its own share, then its next sibling.
            Object *done = at;
            at = KEL_NOTIFYDATA(done)->nd_Parent;
            c = NextChild(done);
            if (leave(done)) return true;
            continue;
        }
        if (OCLASS(c) != cl) {
            Object *next = NextChild(c);
            if (other(c)) return true;
            c = next;
            continue;
        }
        const FamilyStep step = enter(c);
        if (step == kStop) return true;
        if (step == kSkip) {
            Object *next = NextChild(c);
            if (leave(c)) return true;
            c = next;
            continue;
        }
        at = c;
        c = FirstChild(ChildList(cl, c));
    }
}

// A container's disposal of its children, which never recurses as deep as the tree: each
// child is taken out of the list and disposed, but below a few levels of disposals in
// progress on the task the children are left to the outermost disposal, which disposes
// them once its own object has gone.
class ChildDisposal {
public:
    ChildDisposal();
    ~ChildDisposal();
    ChildDisposal(const ChildDisposal &) = delete;
    ChildDisposal &operator=(const ChildDisposal &) = delete;
    // The child, already unlinked from its family.
    void Dispose(Object *child);

private:
    struct Nesting *nesting_;
};

} // namespace kel::family

#endif
