// Family.kel's child handling: adding and removing, choosing a child by position or
// relation, the depth-first walk, reordering, moving and searching.
#include "classes/notify/family.h"
#include <proto/exec.h>
#include <proto/intuition.h>
#include <kel/ids/notify.h>
#include <kel/ids/window.h>

using namespace kel::family;

namespace {

ULONG Word(Msg msg, int k) { return reinterpret_cast<const ULONG *>(msg)[k]; }
Object *ObjectWord(Msg msg, int k) { return reinterpret_cast<Object *>(Word(msg, k)); }
Node *NodeOf(Object *child) { return reinterpret_cast<Node *>(&_OBJECT(child)->o_Node); }

// Steps 3 and 4 of every add: the parent word, and the global info when there is one.
void Adopt(Object *family, Object *child) {
    KEL_NOTIFYDATA(child)->nd_Parent = family;
    if (KEL_GlobalInfo *gi = KEL_NOTIFYDATA(family)->nd_GlobalInfo)
        kel::DoMethod(child, KELM_Notify_GlobalSetup, reinterpret_cast<ULONG>(gi));
}

Object *ChildAt(MinList *l, ULONG index) {
    Object *c = FirstChild(l);
    for (ULONG k = 0; c && k < index; k++) c = NextChild(c);
    return c;
}
Object *LastChild(MinList *l) {
    MinNode *n = l->mlh_TailPred;
    return n->mln_Pred ? BASEOBJECT(n) : nullptr;
}
ULONG CountChildren(MinList *l) {
    ULONG n = 0;
    for (Object *c = FirstChild(l); c; c = NextChild(c)) n++;
    return n;
}

Object *AskFirstChild(Object *o) {
    return reinterpret_cast<Object *>(kel::DoMethod(o, KELM_Family_GetChild, ULONG(KELV_GetChild_Next), 0));
}
Object *AskNextChild(Object *parent, Object *after) {
    return reinterpret_cast<Object *>(
        kel::DoMethod(parent, KELM_Family_GetChild, ULONG(KELV_GetChild_Next), reinterpret_cast<ULONG>(after)));
}

// The walk state: word 0 its size in bytes, word 1 the depth, then one object per depth.
// Pre-order: a child comes before its own children; levels beyond the stack are left out.
Object *Iterate(Object *family, ULONG *state) {
    if (!state || state[0] < 3 * sizeof(ULONG)) return nullptr;
    ULONG stackWords = state[0] / sizeof(ULONG) - 2;
    ULONG &depth = state[1];
    ULONG *stack = state + 2;
    if (depth >= stackWords) return nullptr;
    Object *current = reinterpret_cast<Object *>(stack[depth]);
    if (current && depth + 1 < stackWords) {
        if (Object *first = AskFirstChild(current)) {
            stack[++depth] = reinterpret_cast<ULONG>(first);
            return first;
        }
    }
    for (;;) {
        Object *parent = depth == 0 ? family : reinterpret_cast<Object *>(stack[depth - 1]);
        Object *next = AskNextChild(parent, reinterpret_cast<Object *>(stack[depth]));
        stack[depth] = reinterpret_cast<ULONG>(next);
        if (next) return next;
        if (depth == 0) return nullptr;
        depth--;
    }
}

} // namespace

namespace kel::family {

void AddChildTail(Object *family, MinList *list, Object *child) {
    IExec->AddTail(reinterpret_cast<List *>(list), NodeOf(child));
    Adopt(family, child);
}

} // namespace kel::family

ULONG m_Family_AddTail(KELP_Class *cl, Object *obj, Msg msg) {
    Object *child = ObjectWord(msg, 1);
    if (!child) return 0;
    AddChildTail(obj, ChildList(cl, obj), child);
    return 1;
}

ULONG m_Family_AddHead(KELP_Class *cl, Object *obj, Msg msg) {
    Object *child = ObjectWord(msg, 1);
    if (!child) return 0;
    IExec->AddHead(reinterpret_cast<List *>(ChildList(cl, obj)), NodeOf(child));
    Adopt(obj, child);
    return 1;
}

// {child, predecessor}: the predecessor must be one of this family's children.
ULONG m_Family_Insert(KELP_Class *cl, Object *obj, Msg msg) {
    Object *child = ObjectWord(msg, 1), *pred = ObjectWord(msg, 2);
    if (!child || !IsChildOf(obj, pred)) return 0;
    IExec->Insert(reinterpret_cast<List *>(ChildList(cl, obj)), NodeOf(child), NodeOf(pred));
    Adopt(obj, child);
    return 1;
}

// Unlinking an object of another list would break that list, so only own children go.
ULONG m_Family_RemMember(KELP_Class *, Object *obj, Msg msg) {
    Object *child = ObjectWord(msg, 1);
    if (!IsChildOf(obj, child)) return 0;
    IExec->Remove(NodeOf(child));
    KEL_NOTIFYDATA(child)->nd_Parent = nullptr;
    return 1;
}

// {number, object}
ULONG m_Family_GetChild(KELP_Class *cl, Object *obj, Msg msg) {
    MinList *l = ChildList(cl, obj);
    LONG n = LONG(Word(msg, 1));
    Object *o = ObjectWord(msg, 2);
    Object *answer = nullptr;
    switch (n) {
    case KELV_GetChild_Last: answer = LastChild(l); break;
    case KELV_GetChild_Next: answer = !o ? FirstChild(l) : IsChildOf(obj, o) ? NextChild(o) : nullptr; break;
    case KELV_GetChild_Previous: answer = !o ? LastChild(l) : IsChildOf(obj, o) ? PrevChild(o) : nullptr; break;
    case KELV_GetChild_Iterate: answer = Iterate(obj, reinterpret_cast<ULONG *>(o)); break;
    default: answer = n >= 0 ? ChildAt(l, ULONG(n)) : nullptr; break;
    }
    return reinterpret_cast<ULONG>(answer);
}

// {objects..., 0}: exactly the children, each once, or nothing changes.
ULONG m_Family_Sort(KELP_Class *cl, Object *obj, Msg msg) {
    MinList *l = ChildList(cl, obj);
    const ULONG *order = reinterpret_cast<const ULONG *>(msg) + 1;
    ULONG count = CountChildren(l);
    for (ULONG k = 0; k < count; k++) {
        Object *c = reinterpret_cast<Object *>(order[k]);
        if (!IsChildOf(obj, c)) return 0;
        for (ULONG j = 0; j < k; j++)
            if (order[j] == order[k]) return 0;
    }
    if (order[count] != 0) return 0;
    for (ULONG k = 0; k < count; k++) IExec->Remove(NodeOf(reinterpret_cast<Object *>(order[k])));
    for (ULONG k = 0; k < count; k++) IExec->AddTail(reinterpret_cast<List *>(l), NodeOf(reinterpret_cast<Object *>(order[k])));
    return 0;
}

// {target}: the next child is taken before the current one moves.
ULONG m_Family_Transfer(KELP_Class *cl, Object *obj, Msg msg) {
    Object *target = ObjectWord(msg, 1);
    if (!target) return 0;
    for (Object *c = FirstChild(ChildList(cl, obj)), *next = nullptr; c; c = next) {
        next = NextChild(c);
        kel::DoMethod(obj, OM_REMMEMBER, reinterpret_cast<ULONG>(c));
        kel::DoMethod(target, OM_ADDMEMBER, reinterpret_cast<ULONG>(c));
    }
    return 0;
}

// {object, mask}: child i belongs to bit i; only bits 0 to 30 take part.
ULONG m_Family_MutualExclude(KELP_Class *cl, Object *obj, Msg msg) {
    Object *keep = ObjectWord(msg, 1);
    ULONG mask = Word(msg, 2);
    Object *c = FirstChild(ChildList(cl, obj));
    for (int i = 0; c && i < 31; i++, c = NextChild(c)) {
        if (c == keep || !(mask & (1UL << i))) continue;
        TagItem tags[] = {{KELA_Menuitem_Checked, 0}, {TAG_DONE, 0}};
        IIntuition->SetAttrsA(c, tags);
    }
    return 0;
}

ULONG m_Family_Find(KELP_Class *cl, Object *obj, Msg msg) {
    auto matches = [&](Object *o) {
        return msg->MethodID == KELM_Notify_FindObject ? ObjectWord(msg, 1) == o : KEL_NOTIFYDATA(o)->nd_UserData == Word(msg, 1);
    };
    if (matches(obj)) return reinterpret_cast<ULONG>(obj);
    ULONG found = 0;
    WalkPlainChildren(
        cl, obj,
        [&](Object *c) {
            if (!matches(c)) return kEnter;
            found = reinterpret_cast<ULONG>(c);
            return kStop;
        },
        [](Object *) { return false; }, [&](Object *c) { return (found = kel::DoMethodA(c, msg)) != 0; });
    return found;
}
