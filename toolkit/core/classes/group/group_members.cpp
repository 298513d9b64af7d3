// Group.kel's members: adding, removing and moving children, and the change bracket
// (InitChange ... ExitChange) that lays a shown group out again in place.
#include "classes/group/group.h"
#include <proto/intuition.h>
#include <kel/ids/group.h>
#include <kel/ids/notify.h>
#include <kel/ids/window.h>

using namespace kel::group;
using kel::area::IsShown;

namespace {

enum class AddMode { Tail, Head, Insert };

ULONG Word(Msg msg, int k) { return reinterpret_cast<const ULONG *>(msg)[k]; }
Object *ObjectWord(Msg msg, int k) { return reinterpret_cast<Object *>(Word(msg, k)); }
Node *NodeOf(Object *child) { return reinterpret_cast<Node *>(&_OBJECT(child)->o_Node); }
List *ChildList(Object *group) { return reinterpret_cast<List *>(&Data(group)->gd_Children); }
bool IsMemberOf(Object *group, Object *child) { return child && KEL_NOTIFYDATA(child)->nd_Parent == group; }

// A child already in a list (its own group's, or any other) would be linked into two
// lists at once, so only free objects join; a predecessor must be one of ours.
ULONG AddMisc(Object *group, Msg msg, AddMode mode) {
    Object *child = ObjectWord(msg, 1);
    if (!child || child == group || KEL_NOTIFYDATA(child)->nd_Parent) return 0;
    switch (mode) {
    case AddMode::Tail: IExec->AddTail(ChildList(group), NodeOf(child)); break;
    case AddMode::Head: IExec->AddHead(ChildList(group), NodeOf(child)); break;
    case AddMode::Insert: {
        Object *pred = ObjectWord(msg, 2);
        if (!IsMemberOf(group, pred)) return 0;
        IExec->Insert(ChildList(group), NodeOf(child), NodeOf(pred));
        break;
    }
    }
    KEL_NOTIFYDATA(child)->nd_Parent = group;
    if (KEL_GlobalInfo *gi = KEL_NOTIFYDATA(group)->nd_GlobalInfo) {
        if (kel::area::IsGroup(child)) kel::DoMethod(child, KELM_Notify_GlobalSetup, reinterpret_cast<ULONG>(gi));
        else KEL_NOTIFYDATA(child)->nd_GlobalInfo = gi;
    }
    KEL_AreaData *a = KEL_AREADATA(group);
    if (a->mad_SetupMark) KELP_Setup(child, a->mad_RenderInfo);
    return 1;
}

Object *LastChild(Object *group) {
    MinNode *n = Data(group)->gd_Children.mlh_TailPred;
    return n->mln_Pred ? BASEOBJECT(n) : nullptr;
}

// The shown group's box again, with its new children; falls back to a full window
// recalculation when the window cannot take the new sizes.
void Relayout(Object *group, Object *window) {
    KEL_AreaData *a = KEL_AREADATA(group);
    if (!kel::DoMethod(window, KELM_Window_CalcMinMax, reinterpret_cast<ULONG>(group))) {
        kel::DoMethod(window, KELM_Window_Recalc);
        return;
    }
    if (!(a->mad_Flags2 & KELADF2_LAIDOUT)) return;
    const bool shown = IsShown(group);
    if (shown) KEL_Hide(group);
    if (!KEL_LayoutObj(group, a->mad_Left, a->mad_Top, a->mad_Width, a->mad_Height, 0x80000000)) {
        kel::DoMethod(window, KELM_Window_Recalc);
        return;
    }
    if (shown) {
        KEL_Show(group);
        KEL_Redraw(group, KELADF_DRAWUPDATE);
    }
}

bool AncestorChanging(Object *group) {
    for (Object *p = kel::area::Parent(group); p; p = kel::area::Parent(p))
        if (kel::area::IsGroup(p) && Data(p)->gd_ChangeCount) return true;
    return false;
}

} // namespace

ULONG m_Group_AddMember(KELP_Class *, Object *obj, Msg msg) { return AddMisc(obj, msg, AddMode::Tail); }
ULONG m_Group_AddTail(KELP_Class *, Object *obj, Msg msg) { return AddMisc(obj, msg, AddMode::Tail); }
ULONG m_Group_AddHead(KELP_Class *, Object *obj, Msg msg) { return AddMisc(obj, msg, AddMode::Head); }
ULONG m_Group_Insert(KELP_Class *, Object *obj, Msg msg) { return AddMisc(obj, msg, AddMode::Insert); }

// {child or -1}: -1 takes the first child and answers it, so repeating empties the group.
ULONG m_Group_RemMember(KELP_Class *, Object *obj, Msg msg) {
    Object *child = ObjectWord(msg, 1);
    ULONG result = 1;
    if (Word(msg, 1) == ULONG(-1)) {
        child = FirstChild(obj);
        result = reinterpret_cast<ULONG>(child);
    }
    if (!IsMemberOf(obj, child)) return 0;
    if (IsShown(child)) KEL_Hide(child);
    if (KEL_AREADATA(child)->mad_SetupMark) KELP_Cleanup(child);
    if (KEL_NOTIFYDATA(child)->nd_GlobalInfo && kel::area::IsGroup(child)) kel::DoMethod(child, KELM_Group_Detach);
    IExec->Remove(NodeOf(child));
    KEL_NOTIFYDATA(child)->nd_Parent = nullptr;
    return result;
}

// {member, position}: 0 first, -1 last, n the 0-based index n among the others, -n the
// n-th from the end; beyond either end the member goes to that end.
ULONG m_Group_MoveMember(KELP_Class *, Object *obj, Msg msg) {
    Object *member = ObjectWord(msg, 1);
    const LONG position = LONG(Word(msg, 2));
    if (!IsMemberOf(obj, member)) return 0;
    IExec->Remove(NodeOf(member));
    List *list = ChildList(obj);
    if (position == 0) {
        IExec->AddHead(list, NodeOf(member));
    } else if (position == -1) {
        IExec->AddTail(list, NodeOf(member));
    } else if (position > 0) {
        Object *after = FirstChild(obj);
        for (LONG k = 1; after && k < position; k++) after = NextChild(after);
        if (after) IExec->Insert(list, NodeOf(member), NodeOf(after));
        else IExec->AddTail(list, NodeOf(member));
    } else {
        Object *after = LastChild(obj);
        for (LONG k = 1; after && k < -position; k++) {
            MinNode *pred = _OBJECT(after)->o_Node.mln_Pred;
            after = pred->mln_Pred ? BASEOBJECT(pred) : nullptr;
        }
        if (after) IExec->Insert(list, NodeOf(member), NodeOf(after));
        else IExec->AddHead(list, NodeOf(member));
    }
    return 0;
}

ULONG m_Group_InitChange(KELP_Class *, Object *obj, Msg) {
    Data(obj)->gd_ChangeCount++;
    return 1;
}

ULONG m_Group_ExitChange(KELP_Class *, Object *obj, Msg) {
    KEL_GroupData *g = Data(obj);
    if (g->gd_ChangeCount > 0 && --g->gd_ChangeCount != 0) return 0;
    if (g->gd_Flags & KELGDF_NORELAYOUT) return 0;
    if (!KEL_AREADATA(obj)->mad_RenderInfo) return 0;
    FreeLines(obj);
    if (AncestorChanging(obj)) return 0;
    if (Object *window = kel::area::WindowOf(obj)) Relayout(obj, window);
    return 0;
}

ULONG m_Group_ExitChange2(KELP_Class *cl, Object *obj, Msg msg) {
    KEL_GroupData *g = Data(obj);
    if (Word(msg, 1) == 0) g->gd_Flags |= KELGDF_NORELAYOUT;
    else g->gd_Flags &= ~ULONG(KELGDF_NORELAYOUT);
    m_Group_ExitChange(cl, obj, msg);
    g->gd_Flags &= ~ULONG(KELGDF_NORELAYOUT);
    return 0;
}

ULONG m_Group_Parent(KELP_Class *, Object *obj, Msg msg) {
    if (Object *parent = kel::area::Parent(obj)) kel::DoMethodA(parent, msg);
    return 0;
}
