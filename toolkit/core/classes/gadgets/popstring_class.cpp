// Popstring.kel: a string object and a pop-up button side by side, and the protocol of a
// pop-up: opened through an open hook by the button (or the pop-up key in the string),
// closed later, always through the application's queue, through a close hook with a
// success flag. The pop-up itself is its subclasses' business.
#include "classes/gadgets/gadget_input.h"
#include "classes/gadgets/popstring.h"
#include <kel/attribute_table.h>
#include <kel/ids/application.h>
#include <kel/ids/area.h>
#include <kel/ids/gadgets.h>
#include <kel/ids/group.h>
#include <kel/ids/notify.h>

using namespace kel::area;
using namespace kel::gadgets;

namespace {

// kToggle is the caller's option, on by default; kOpen is state, set by a successful open hook and
// cleared by ReallyClose.
constexpr ULONG kToggle = 0x40000000, kOpen = 0x20000000;

struct PopstringData {
    Object *string, *button;
    Hook *openHook, *closeHook;
    ULONG flags;
};

PopstringData *Ps(KELP_Class *cl, Object *obj) { return static_cast<PopstringData *>(INST_DATA(cl, obj)); }

constexpr kel::attr::Attribute kAttributes[] = {
    KEL_ATTR(KELA_Popstring_String, PopstringData, string, Long, IG),
    KEL_ATTR(KELA_Popstring_Button, PopstringData, button, Long, IG),
    KEL_ATTR(KELA_Popstring_OpenHook, PopstringData, openHook, Long, ISG),
    KEL_ATTR(KELA_Popstring_CloseHook, PopstringData, closeHook, Long, ISG),
    KEL_ATTR(KELA_Popstring_Toggle, PopstringData, flags, Bit, ISG, kel::attr::NoRedraw, kToggle),
};

ULONG New(KELP_Class *cl, Object *obj, Msg msg) {
    const TagItem *tags = TagsOf(msg);
    auto *string = reinterpret_cast<Object *>(tavro::GetTag(KELA_Popstring_String, 0, tags));
    auto *button = reinterpret_cast<Object *>(tavro::GetTag(KELA_Popstring_Button, 0, tags));
    // The string is optional: without one its child tag becomes TAG_IGNORE and the group holds the
    // button alone.
    Object *o = mmDoSuperNew(cl, obj, string ? ULONG(KELA_Group_Child) : ULONG(TAG_IGNORE), ULONG(string),
                             KELA_Group_Child, ULONG(button), KELA_Group_Horiz, TRUE, KELA_Group_Spacing, 1, TAG_MORE,
                             ULONG(tags));
    if (!o) return 0;
    Data(o)->mad_Flags |= KELADF_OWNACTIVESTATE;
    PopstringData *d = Ps(cl, o);
    d->flags = kToggle;
    kel::attr::Apply(kAttributes, o, d, tags, kel::attr::I);
    // Fires when Pressed turns FALSE, so the pop-up opens as the button is let go.
    kel::DoMethod(button, KELM_Notify_Notify, KELA_Area_Pressed, FALSE, o, 1, KELM_Popstring_Open);
    if (string) SetOne(string, KELA_String_PopObject, ULONG(o));
    return reinterpret_cast<ULONG>(o);
}

// The real close waits in the queue because the request often comes from an object inside the
// pop-up, which the close hook may dispose. Without an application nothing is queued and the
// pop-up stays open.
void Close(Object *obj, ULONG success) {
    if (Object *app = kel::ApplicationOf(obj))
        kel::DoMethod(app, KELM_Application_PushMethod, obj, 2, KELM_Popstring_ReallyClose, success);
}

ULONG Open(KELP_Class *cl, Object *obj) {
    PopstringData *d = Ps(cl, obj);
    if (!IsShown(obj)) return 0;
    const bool toggle = d->flags & kToggle;
    // A press while open asks for a close without success if toggling is on, and is otherwise
    // ignored, so the open hook is not called twice in a row.
    if (d->flags & kOpen) {
        if (toggle) kel::DoMethod(obj, KELM_Popstring_Close, FALSE);
        return 0;
    }
    if (!d->openHook) return 0;
    // Without toggling, the button is disabled for as long as the pop-up is open. It is enabled
    // again below if the hook returns 0, or later in ReallyClose.
    if (!toggle) SetOne(d->button, KELA_Area_Disabled, TRUE);
    if (CallHook(d->openHook, obj, d->string)) d->flags |= kOpen;
    else if (!toggle) SetOne(d->button, KELA_Area_Disabled, FALSE);
    return 0;
}

ULONG ReallyClose(KELP_Class *cl, Object *obj, ULONG success) {
    PopstringData *d = Ps(cl, obj);
    // Several closes may be queued for one opening, such as a double click and a close request.
    // The first calls the hook and clears kOpen; the rest find it clear and skip the hook.
    if (d->flags & kOpen) {
        CallHook(d->closeHook, obj, d->string, success);
        if (!(d->flags & kToggle)) SetOne(d->button, KELA_Area_Disabled, FALSE);
    }
    d->flags &= ~kOpen;
    return 0;
}

// Passes the message on unchanged, so the string object answers in place of the whole group.
// Without a string the answer is 0.
ULONG ToString(KELP_Class *cl, Object *obj, Msg msg) {
    Object *string = Ps(cl, obj)->string;
    return string ? kel::DoMethodA(string, msg) : 0;
}

} // namespace

ULONG PopstringGetSize() { return sizeof(PopstringData); }

ULONG PopstringDispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    switch (msg->MethodID) {
    case OM_NEW: return New(cl, obj, msg);
    case OM_SET: {
        PopstringData *d = Ps(cl, obj);
        const TagItem *tags = TagsOf(msg);
        kel::attr::Apply(kAttributes, obj, d, tags, kel::attr::S);
        // The control character goes to the string as well as to the superclass, which gets the
        // full tag list below.
        if (const TagItem *key = tavro::FindTag(KELA_Area_ControlChar, tags); key && d->string)
            SetOne(d->string, KELA_Area_ControlChar, key->ti_Data);
        return kel::DoSuper(cl, obj, msg);
    }
    case OM_GET: return kel::attr::Get(kAttributes, cl, obj, msg);
    case KELM_Popstring_Open: return Open(cl, obj);
    case KELM_Popstring_Close: Close(obj, Word(msg, 1)); return 0;
    case KELM_Popstring_ReallyClose: return ReallyClose(cl, obj, Word(msg, 1));
    // These four do not reach the superclass: activation and the import and export of contents
    // concern the string alone.
    case KELM_Area_GoActive:
    case KELM_Area_GoInactive:
    case KELM_Area_Import:
    case KELM_Area_Export: return ToString(cl, obj, msg);
    default: return kel::DoSuper(cl, obj, msg);
    }
}
