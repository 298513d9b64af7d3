// Notify.kel: the dispatcher, the attributes every object answers and the small generic
// methods every object understands. The notification lists are notify_notifications.cpp.
#include "classes/notify/notify.h"
#include <kel/attribute_table.h>
#include <proto/exec.h>
#include <proto/intuition.h>
#include <proto/utility.h>
#include <tavro/tagwalk.h>
#include <stdio.h>
#include <string.h>
#include <kel/ids/application.h>
#include <kel/ids/notify.h>

using namespace kel::notify;

namespace {

// Reads a message as an array of ULONG words: word 0 is the method ID, so the first parameter is
// word 1.
ULONG Word(Msg msg, int k) { return reinterpret_cast<const ULONG *>(msg)[k]; }

// Goes through SetAttrsA rather than m_Notify_SET, so the object's own class sees the set first
// and its notifications fire when the set reaches Notify.
ULONG SetOne(Object *obj, ULONG attr, ULONG value) {
    TagItem tags[] = {{attr, value}, {TAG_DONE, 0}};
    return IIntuition->SetAttrsA(obj, tags);
}

bool GetApplication(Object *, const void *data, ULONG *store) {
    // Until KELM_Notify_GlobalSetup has run there is no global info; the get then succeeds with 0.
    const KEL_GlobalInfo *gi = static_cast<const KEL_NotifyData *>(data)->nd_GlobalInfo;
    *store = gi ? reinterpret_cast<ULONG>(gi->gi_ApplicationObject) : 0;
    return true;
}

// The attributes Notify keeps; the others are the subclasses'.
constexpr kel::attr::Attribute kAttributes[] = {
    KEL_ATTR(KELA_Notify_UserData, KEL_NotifyData, nd_UserData, Long, ISG),
    KEL_ATTR(KELA_Notify_ObjectID, KEL_NotifyData, nd_ObjectID, Long, ISG),
    KEL_ATTR(KELA_Notify_HelpNode, KEL_NotifyData, nd_HelpNode, Long, ISG),
    KEL_ATTR(KELA_Notify_HelpLine, KEL_NotifyData, nd_HelpLine, Long, ISG),
    KEL_ATTR(KELA_Notify_Parent, KEL_NotifyData, nd_Parent, Long, G),
    kel::attr::Own(KELA_Notify_ApplicationObject, kel::attr::G, nullptr, GetApplication),
};


// {attribute, format, up to seven format arguments}: the buffer lives only for the set.
ULONG SetAsString(Object *obj, Msg msg) {
    char buffer[1024];
    // Word 0 is the method, 1 the attribute and 2 the format, so the arguments start at word 3.
    const ULONG *a = reinterpret_cast<const ULONG *>(msg) + 3;
    const char *format = reinterpret_cast<const char *>(Word(msg, 2));
    if (!format) format = "";
    // Text longer than 1023 characters is cut to fit, with the terminating zero kept.
    snprintf(buffer, sizeof buffer, format, a[0], a[1], a[2], a[3], a[4], a[5], a[6]);
    return SetOne(obj, Word(msg, 1), reinterpret_cast<ULONG>(buffer));
}

// {attribute, value, objects..., 0}
ULONG MultiSet(Msg msg) {
    const ULONG *w = reinterpret_cast<const ULONG *>(msg);
    // The objects start at word 3 and end at the first 0: {method, attr, 1, A, B, 0} sets attr to
    // 1 on A, then on B. The object that receives the method is set only if it is listed too.
    for (const ULONG *o = w + 3; *o; o++) SetOne(reinterpret_cast<Object *>(*o), w[1], w[2]);
    return 0;
}

// The first class of the object's chain that comes from a ".kcc" library names the
// object's settings class; failing that, the parent's answer counts.
ULONG SettingsClassID(Object *obj) {
    // Starts at the object's true class and goes up, so the most derived match wins. Classes
    // without an ID are skipped before strstr reads the name.
    for (KELP_Class *c = OCLASS(obj); c; c = c->cl_Super)
        if (c->cl_Dispatcher.h_Data && c->cl_ID && strstr(c->cl_ID, ".kcc")) return reinterpret_cast<ULONG>(c->cl_ID);
    Object *parent = KEL_NOTIFYDATA(obj)->nd_Parent;
    // Asks by method, not by calling this function, so the parent's class may give its own answer.
    // The question climbs the tree until some object answers or one has no parent, which gives 0.
    return parent ? kel::DoMethod(parent, KELM_Notify_GetSettingsClassID) : 0;
}

ULONG GetConfigItem(Object *obj, Msg msg) {
    KEL_GlobalInfo *gi = KEL_NOTIFYDATA(obj)->nd_GlobalInfo;
    // An object that is not set up yet, or an application without a configuration object, gets 0
    // and nothing is asked.
    if (!gi || !gi->gi_ConfigObject) return 0;
    return kel::DoMethod(gi->gi_ConfigObject, KELM_Configdata_Get, Word(msg, 1), Word(msg, 2));
}

} // namespace

namespace kel::notify {

Object *WindowObjectOf(Object *obj) {
    // INST_DATA is valid only for a class in the object's own chain, so AreaClass must be found
    // there before its data is read.
    for (KELP_Class *c = OCLASS(obj); c; c = c->cl_Super) {
        if (c != AreaClass) continue;
        auto *area = static_cast<KEL_AreaData *>(INST_DATA(c, obj));
        return area->mad_RenderInfo ? area->mad_RenderInfo->WindowObject : nullptr;
    }
    return nullptr;
}

} // namespace kel::notify

ULONG NotifyGetSize() { return sizeof(KEL_NotifyData); }

ULONG m_Notify_NEW(KELP_Class *cl, Object *obj, Msg m) {
    auto *msg = reinterpret_cast<opSet *>(m);
    Object *made = reinterpret_cast<Object *>(kel::DoSuper(cl, obj, m));
    if (!made) return 0;
    KEL_NotifyData *nd = KEL_NOTIFYDATA(made);
    kel::attr::Apply(kAttributes, made, nd, msg->ops_AttrList, kel::attr::I);
    return reinterpret_cast<ULONG>(made);
}

ULONG m_Notify_DISPOSE(KELP_Class *cl, Object *obj, Msg msg) {
    // Must come before the superclass call, which releases the object and with it the nd_Lists
    // pointer.
    FreeAll(obj);
    return kel::DoSuper(cl, obj, msg);
}

// Works in two passes: the loop stores every value and gathers the controls, then Fire runs. A
// notified method therefore sees all new values, and a NoNotify tag silences the whole list
// wherever it stands: {UserData, 2}, {NoNotify, TRUE} stores 2 and fires nothing. When a control
// tag is repeated, its last occurrence counts.
ULONG m_Notify_SET(KELP_Class *, Object *obj, Msg m) {
    auto *msg = reinterpret_cast<opSet *>(m);
    KEL_NotifyData *nd = KEL_NOTIFYDATA(obj);
    SetControls controls;
    const TagItem *cursor = msg->ops_AttrList;
    while (TagItem *tag = tavro::NextTag(&cursor)) {
        kel::attr::Store(kAttributes, obj, nd, tag, kel::attr::S);
        if (tag->ti_Tag == KELA_Notify_NoNotify) controls.noNotify = tag->ti_Data != 0;
        if (tag->ti_Tag == KELA_Notify_NoNotifyMethod) {
            // A separate flag marks the exclusion as given, so no method ID has to be reserved to
            // mean none.
            controls.hasExcludedMethod = true;
            controls.excludedMethod = tag->ti_Data;
        }
    }
    Fire(obj, msg->ops_AttrList, controls);
    return 0;
}

// Asked of the root, these are cleared as well as unanswered.
constexpr ULONG kUnansweredAttributes[] = {KELA_Notify_Version, KELA_Notify_Revision, KELA_Notify_AppMessage};

ULONG m_Notify_GET(KELP_Class *cl, Object *obj, Msg m) {
    auto *msg = reinterpret_cast<opGet *>(m);
    KEL_NotifyData *nd = KEL_NOTIFYDATA(obj);
    ULONG *store = msg->opg_Storage;
    // Without storage the get counts as unanswered. A result of 1 means the value was stored.
    if (!store) return 0;
    if (kel::attr::Answer(kAttributes, cl, obj, nd, msg->opg_AttrID, store)) return 1;
    // The root of every class: what it does not answer, nobody does. The version of an
    // object of a subclass is that subclass's to give.
    if (kel::attr::Listed(kUnansweredAttributes, msg->opg_AttrID)) *store = 0;
    return 0;
}

ULONG m_Notify_NoNotifySet(KELP_Class *, Object *obj, Msg msg) {
    // NoNotify may follow the value because m_Notify_SET reads the whole list before it fires.
    // Subclasses still see an ordinary set.
    TagItem tags[] = {{Word(msg, 1), Word(msg, 2)}, {KELA_Notify_NoNotify, TRUE}, {TAG_DONE, 0}};
    return IIntuition->SetAttrsA(obj, tags);
}

ULONG NotifyDispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    // With OM_NEW, obj is no instance yet, so its data must not be located.
    KEL_NotifyData *nd = obj && msg->MethodID != OM_NEW ? KEL_NOTIFYDATA(obj) : nullptr;
    switch (msg->MethodID) {
    case OM_NEW: return m_Notify_NEW(cl, obj, msg);
    case OM_DISPOSE: return m_Notify_DISPOSE(cl, obj, msg);
    case OM_SET: return m_Notify_SET(cl, obj, msg);
    case OM_GET: return m_Notify_GET(cl, obj, msg);
    case KELM_Notify_Notify: return m_Notify_Notify(cl, obj, msg);
    case KELM_Notify_KillNotify: return m_Notify_KillNotify(cl, obj, msg);
    case KELM_Notify_KillNotifyObj: return m_Notify_KillNotifyObj(cl, obj, msg);
    case KELM_Notify_Set: return SetOne(obj, Word(msg, 1), Word(msg, 2));
    case KELM_Notify_NoNotifySet: return m_Notify_NoNotifySet(cl, obj, msg);
    case KELM_Notify_MultiSet: return MultiSet(msg);
    case KELM_Notify_SetAsString: return SetAsString(obj, msg);
    case KELM_Notify_CallHook: {
        auto *hookToCall = reinterpret_cast<Hook *>(Word(msg, 1));
        // The hook receives the object and the address of word 2, so it reads the remaining
        // parameters in place from the message. A null hook gives 0.
        return hookToCall ? IUtility->CallHookPkt(hookToCall, obj, reinterpret_cast<ULONG *>(msg) + 2) : 0;
    }
    case KELM_Notify_WriteLong:
        if (ULONG *to = reinterpret_cast<ULONG *>(Word(msg, 2))) *to = Word(msg, 1);
        return 0;
    case KELM_Notify_WriteString:
        if (char *to = reinterpret_cast<char *>(Word(msg, 2))) {
            const char *text = reinterpret_cast<const char *>(Word(msg, 1));
            strcpy(to, text ? text : "");
        }
        return 0;
    // Compares this object only and returns it on a match. A search for 0 matches an object whose
    // user data is 0.
    case KELM_Notify_FindUData: return nd->nd_UserData == Word(msg, 1) ? reinterpret_cast<ULONG>(obj) : 0;
    case KELM_Notify_GetUData:
        if (nd->nd_UserData != Word(msg, 1)) return 0;
        return IIntuition->GetAttr(Word(msg, 2), obj, reinterpret_cast<ULONG *>(Word(msg, 3)));
    // For a single object both methods do the same; the result 1 reports that the user data
    // matched, not what the set returned.
    case KELM_Notify_SetUData:
    case KELM_Notify_SetUDataOnce:
        if (nd->nd_UserData != Word(msg, 1)) return 0;
        SetOne(obj, Word(msg, 2), Word(msg, 3));
        return 1;
    // Only the pointer is kept, so the structure must outlive its use by this object.
    case KELM_Notify_GlobalSetup: nd->nd_GlobalInfo = reinterpret_cast<KEL_GlobalInfo *>(Word(msg, 1)); return 0;
    case KELM_Notify_GetConfigItem: return GetConfigItem(obj, msg);
    case KELM_Notify_GetSettingsClassID: return SettingsClassID(obj);
    }
    return kel::DoSuper(cl, obj, msg);
}
