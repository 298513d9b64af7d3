// Family.kel: creation with its children, disposal with them, and the set, get and
// method forwarding that make a family act for its children.
#include "classes/notify/family.h"
#include <kel/attribute_table.h>
#include "classes/notify/notify.h"
#include <proto/exec.h>
#include <proto/intuition.h>
#include <tavro/tagwalk.h>
#include <kel/ids/group.h>
#include <kel/ids/notify.h>
#include <kel/ids/window.h>

using namespace kel::family;

namespace {

bool IsChildTag(ULONG tag) { return tag == KELA_Family_Child || tag == KELA_Group_Child; }

// Attributes that belong to the family object alone and are not passed to the children.
constexpr ULONG kOwnAttributes[] = {
    KELA_Notify_UserData, KELA_Notify_HelpNode, KELA_Notify_HelpLine, KELA_Notify_ObjectID, KELA_Notify_Parent,
};

// Menu attributes concern the family object (a menu strip, menu or item) and never its
// children.
constexpr ULONG kMenuAttributes[] = {
    KELA_Menustrip_Changed, KELA_Menustrip_Enabled, KELA_Menu_Title, KELA_Menu_Enabled,
    KELA_Menuitem_Toggle, KELA_Menuitem_CommandString, KELA_Menuitem_Exclude, KELA_Menuitem_Checkit,
    KELA_Menuitem_Picked, KELA_Menuitem_Checked, KELA_Menuitem_Title, KELA_Menuitem_Shortcut,
    KELA_Menuitem_Enabled,
};
bool IsOwnAttribute(ULONG tag) { return kel::attr::Listed(kOwnAttributes, tag); }
bool IsMenuAttribute(ULONG tag) { return kel::attr::Listed(kMenuAttributes, tag); }

// Methods of Notify.kel that concern the family object only. The window system's list
// methods move the object's own header and must never reach the children, and a child
// asks its parent for the settings class, so passing that question down would never end.
bool IsFamilyOnlyMethod(ULONG id) {
    switch (id) {
    case KELM_Notify_Set:
    case KELM_Notify_NoNotifySet:
    case KELM_Notify_CallHook:
    case KELM_Notify_WriteString:
    case KELM_Notify_SetAsString:
    case KELM_Notify_KillNotify:
    case KELM_Notify_MultiSet:
    case KELM_Notify_Notify:
    case KELM_Notify_WriteLong:
    case KELM_Notify_KillNotifyObj:
    case KELM_Notify_GetSettingsClassID:
    case OM_ADDTAIL:
    case OM_REMOVE: return true;
    }
    return false;
}

// A method the family does not know goes to every child, each child's own children first,
// then to the child's superclass part (a plain child's, done here).
void ForwardToChildren(KELP_Class *cl, Object *obj, Msg msg) {
    WalkPlainChildren(
        cl, obj, [](Object *) { return kEnter; },
        [&](Object *c) { return kel::DoSuper(cl, c, msg), false; },
        [&](Object *c) { return kel::DoMethodA(c, msg), false; });
}

// The caller's children never leak: when the object cannot be made, every child given
// is disposed.
void DisposeChildTags(const TagItem *tags) {
    while (const TagItem *t = tavro::NextTag(&tags))
        if (IsChildTag(t->ti_Tag) && t->ti_Data) KEL_DisposeObject(reinterpret_cast<Object *>(t->ti_Data));
}

ULONG New(KELP_Class *cl, Object *obj, opSet *msg) {
    auto *made = reinterpret_cast<Object *>(kel::DoSuper(cl, obj, reinterpret_cast<Msg>(msg)));
    if (!made) {
        DisposeChildTags(msg->ops_AttrList);
        return 0;
    }
    MinList *list = ChildList(cl, made);
    IExec->NewList(reinterpret_cast<List *>(list));
    // Every child with an object is added, also behind a missing one, so that a failed
    // creation disposes each of them exactly once, together with the family.
    bool missingChild = false;
    const TagItem *cursor = msg->ops_AttrList;
    while (const TagItem *t = tavro::NextTag(&cursor)) {
        if (!IsChildTag(t->ti_Tag)) continue;
        if (t->ti_Data) AddChildTail(made, list, reinterpret_cast<Object *>(t->ti_Data));
        else missingChild = true;
    }
    if (missingChild) {
        ULONG dispose = OM_DISPOSE;
        IIntuition->CoerceMethodA(cl, made, reinterpret_cast<Msg>(&dispose));
        return 0;
    }
    return reinterpret_cast<ULONG>(made);
}

ULONG Dispose(KELP_Class *cl, Object *obj, Msg msg) {
    ChildDisposal children;
    MinList *list = ChildList(cl, obj);
    while (Object *c = FirstChild(list)) {
        IExec->Remove(reinterpret_cast<Node *>(&_OBJECT(c)->o_Node));
        KEL_NOTIFYDATA(c)->nd_Parent = nullptr;
        children.Dispose(c);
    }
    return kel::DoSuper(cl, obj, msg);
}

ULONG Set(KELP_Class *cl, Object *obj, opSet *msg) {
    bool forward = true;
    bool hasMenuAttribute = false;
    const TagItem *cursor = msg->ops_AttrList;
    while (const TagItem *t = tavro::NextTag(&cursor)) {
        if (IsOwnAttribute(t->ti_Tag)) forward = false;
        else if (t->ti_Tag == KELA_Family_Forward) forward = t->ti_Data != 0;
        else if (IsMenuAttribute(t->ti_Tag)) hasMenuAttribute = true;
    }
    // One Notify set sees every tag, menu attributes included, so each fires once; the
    // menu attributes then become ignore items before the children see the list.
    kel::DoSuper(cl, obj, reinterpret_cast<Msg>(msg));
    if (hasMenuAttribute) {
        cursor = msg->ops_AttrList;
        while (TagItem *t = tavro::NextTag(&cursor))
            if (IsMenuAttribute(t->ti_Tag)) t->ti_Tag = TAG_IGNORE;
    }
    // A plain child sees the same tags, so it takes them and passes them on in turn.
    if (forward)
        WalkPlainChildren(
            cl, obj,
            [&](Object *c) {
                kel::DoSuper(cl, c, reinterpret_cast<Msg>(msg));
                return kEnter;
            },
            [](Object *) { return false; },
            [&](Object *c) { return kel::DoMethodA(c, reinterpret_cast<Msg>(msg)), false; });
    return 0;
}

bool GetChildCount(Object *, const void *data, ULONG *store) {
    auto *list = const_cast<MinList *>(&static_cast<const KEL_FamilyData *>(data)->fd_Children);
    ULONG n = 0;
    for (Object *c = FirstChild(list); c; c = NextChild(c)) n++;
    *store = n;
    return true;
}
bool GetList(Object *, const void *data, ULONG *store) {
    *store = reinterpret_cast<ULONG>(&static_cast<const KEL_FamilyData *>(data)->fd_Children);
    return true;
}

constexpr kel::attr::Attribute kAttributes[] = {
    kel::attr::Own(KELA_Family_ChildCount, kel::attr::G, nullptr, GetChildCount),
    kel::attr::Own(KELA_Family_List, kel::attr::G, nullptr, GetList),
};

// What the family does not answer itself its children may.
ULONG Get(KELP_Class *cl, Object *obj, opGet *msg) {
    ULONG *store = msg->opg_Storage;
    if (!store) return 0;
    ULONG id = msg->opg_AttrID;
    if (kel::attr::Answer(kAttributes, cl, obj, INST_DATA(cl, obj), id, store)) return 1;
    // The first child to answer does; a plain child asks its own table, its children, then
    // its superclass part.
    if (!IsOwnAttribute(id) &&
        WalkPlainChildren(
            cl, obj,
            [&](Object *c) { return kel::attr::Answer(kAttributes, cl, c, INST_DATA(cl, c), id, store) ? kStop : kEnter; },
            [&](Object *c) { return kel::DoSuper(cl, c, reinterpret_cast<Msg>(msg)) != 0; },
            [&](Object *c) { return kel::DoMethodA(c, reinterpret_cast<Msg>(msg)) != 0; }))
        return 1;
    return kel::DoSuper(cl, obj, reinterpret_cast<Msg>(msg));
}

// {user data, attribute, storage}
ULONG GetUData(Object *obj, Msg msg) {
    const ULONG *w = reinterpret_cast<const ULONG *>(msg);
    auto *found = reinterpret_cast<Object *>(kel::DoMethod(obj, KELM_Notify_FindUData, w[1]));
    return found ? IIntuition->GetAttr(w[2], found, reinterpret_cast<ULONG *>(w[3])) : 0;
}

} // namespace

namespace kel::family {

// The disposals in progress on one task, and the children left to its outermost one. A
// disposal may wait, and another task dispose meanwhile, so each task keeps its own.
struct Nesting {
    Task *task;
    LONG depth;
    MinList left; // linked through the children's object headers
};

namespace {

constexpr LONG kDirectLevels = 16;
Nesting gNestings[8];

Nesting *NestingOf(Task *task) {
    Nesting *free = nullptr;
    for (Nesting &n : gNestings) {
        if (n.task == task) return &n;
        if (!n.task && !free) free = &n;
    }
    if (free) {
        free->task = task, free->depth = 0;
        IExec->NewList(reinterpret_cast<List *>(&free->left));
    }
    return free; // none: more tasks dispose at once than kept, and this one disposes directly
}

} // namespace

ChildDisposal::ChildDisposal() : nesting_(NestingOf(IExec->FindTask(nullptr))) {
    if (nesting_) nesting_->depth++;
}

void ChildDisposal::Dispose(Object *child) {
    if (nesting_ && nesting_->depth > kDirectLevels)
        IExec->AddTail(reinterpret_cast<List *>(&nesting_->left), reinterpret_cast<Node *>(&_OBJECT(child)->o_Node));
    else KEL_DisposeObject(child);
}

ChildDisposal::~ChildDisposal() {
    if (!nesting_ || --nesting_->depth > 0) return;
    // The outermost: what deeper disposals left goes now, at the depth of its own children.
    nesting_->depth++;
    while (Node *n = IExec->RemHead(reinterpret_cast<List *>(&nesting_->left))) KEL_DisposeObject(BASEOBJECT(n));
    nesting_->depth--;
    nesting_->task = nullptr;
}

} // namespace kel::family

ULONG FamilyGetSize() { return sizeof(KEL_FamilyData); }

ULONG FamilyDispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    switch (msg->MethodID) {
    case OM_NEW: return New(cl, obj, reinterpret_cast<opSet *>(msg));
    case OM_DISPOSE: return Dispose(cl, obj, msg);
    case OM_SET: return Set(cl, obj, reinterpret_cast<opSet *>(msg));
    case OM_GET: return Get(cl, obj, reinterpret_cast<opGet *>(msg));
    case OM_ADDMEMBER:
    case KELM_Family_AddTail: return m_Family_AddTail(cl, obj, msg);
    case KELM_Family_AddHead: return m_Family_AddHead(cl, obj, msg);
    case KELM_Family_Insert: return m_Family_Insert(cl, obj, msg);
    case OM_REMMEMBER:
    case KELM_Family_RemMember: return m_Family_RemMember(cl, obj, msg);
    case KELM_Family_GetChild: return m_Family_GetChild(cl, obj, msg);
    case KELM_Family_Sort: return m_Family_Sort(cl, obj, msg);
    case KELM_Family_Transfer: return m_Family_Transfer(cl, obj, msg);
    case KELM_Family_MutualExclude: return m_Family_MutualExclude(cl, obj, msg);
    case KELM_Notify_FindObject:
    case KELM_Notify_FindUData: return m_Family_Find(cl, obj, msg);
    case KELM_Notify_GetUData: return GetUData(obj, msg);
    }
    if (IsFamilyOnlyMethod(msg->MethodID)) return kel::DoSuper(cl, obj, msg);
    ForwardToChildren(cl, obj, msg);
    return kel::DoSuper(cl, obj, msg);
}
