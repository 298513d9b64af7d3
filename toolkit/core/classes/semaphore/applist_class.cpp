// Applist.kel: the running applications. Users take the object's lock around every walk,
// find or forward; the methods here take none themselves.
#include <kel/ids/application.h>
#include <kel/ids/notify.h>
#include "../../frame/kelmaster_private.h"
#include <kel/attribute_table.h>
#include <proto/exec.h>
#include <proto/intuition.h>
#include <proto/utility.h>

namespace {

MinList *ListOf(KELP_Class *cl, Object *obj) { return static_cast<MinList *>(INST_DATA(cl, obj)); }

Object *First(MinList *l) { return l->mlh_Head->mln_Succ ? BASEOBJECT(l->mlh_Head) : nullptr; }
Object *Next(Object *app) {
    MinNode *n = _OBJECT(app)->o_Node.mln_Succ;
    return n && n->mln_Succ ? BASEOBJECT(n) : nullptr;
}

// {a method message}: every application gets it; the answers are ORed.
ULONG Forward(MinList *l, Msg msg) {
    Msg inner = reinterpret_cast<Msg>(reinterpret_cast<ULONG *>(msg) + 1);
    ULONG result = 0;
    for (Object *app = First(l), *next = nullptr; app; app = next) {
        next = Next(app);
        result |= kel::DoMethodA(app, inner);
    }
    return result;
}

// {attribute, value}: the task and the broker port compare as values, every other
// attribute as a text, ignoring case.
ULONG Find(MinList *l, ULONG attr, ULONG value) {
    bool byValue = attr == KELA_Application_Task || attr == KELA_Application_BrokerPort;
    for (Object *app = First(l); app; app = Next(app)) {
        ULONG got = 0;
        IIntuition->GetAttr(attr, app, &got);
        if (byValue ? got == value
                    : got && value && IUtility->Stricmp(reinterpret_cast<CONST_STRPTR>(got), reinterpret_cast<CONST_STRPTR>(value)) == 0)
            return reinterpret_cast<ULONG>(app);
    }
    return 0;
}

} // namespace

ULONG ApplistGetSize() { return sizeof(MinList); }

ULONG ApplistDispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    const ULONG *w = reinterpret_cast<const ULONG *>(msg);
    switch (msg->MethodID) {
    case OM_NEW: return kel::NewWithEmptyList(cl, obj, msg);
    case OM_ADDMEMBER:
        if (w[1]) kel::DoMethod(reinterpret_cast<Object *>(w[1]), OM_ADDTAIL, reinterpret_cast<ULONG>(ListOf(cl, obj)));
        return 0;
    case OM_REMMEMBER:
        if (w[1]) kel::DoMethod(reinterpret_cast<Object *>(w[1]), OM_REMOVE);
        return 0;
    case KELM_Applist_GetHead: return reinterpret_cast<ULONG>(ListOf(cl, obj)->mlh_Head);
    case KELM_Applist_Forward: return Forward(ListOf(cl, obj), msg);
    case KELM_Applist_Find: return Find(ListOf(cl, obj), w[1], w[2]);
    case OM_GET: return kel::attr::Get({}, cl, obj, msg);
    }
    return kel::DoSuper(cl, obj, msg);
}
