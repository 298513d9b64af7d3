// String.kel's input: the edit hook the platform's string gadget calls for every key and
// click, and the window events (activation key, clicks into the gadget, the gadget-up
// that ends an edit with Tab or Return).
#include "classes/gadgets/string.h"
#include "../../frame/utility_helpers.h"
#include <devices/inputevent.h>
#include <intuition/sghooks.h>
#include <cstring>
#include <kel/ids/area.h>
#include <kel/ids/gadgets.h>
#include <kel/ids/notify.h>
#include <kel/ids/window.h>

namespace {

constexpr UWORD kShiftKeys = 0x0003, kControlAltKeys = 0x0038, kRightCommand = 0x0080;
constexpr ULONG kActionBits = 0xF;
constexpr LONG kPopupKey = 21;
constexpr ULONG kNextObject = ~0u, kPreviousObject = ~1u; // -1 and -2

ULONG Word(Msg msg, int k) { return reinterpret_cast<const ULONG *>(msg)[k]; }

void SetActions(SGWork *w, ULONG low) { w->Actions = (w->Actions & ~kActionBits) | low; }
void Refuse(SGWork *w) { w->Actions = (w->Actions & ~ULONG(SGA_USE)) | SGA_BEEP; }

// The keys the attached object takes from the string: release of press, press, up,
// down, page up, page down, top and bottom.
bool PassedToAttached(LONG key) { return key == -2 || key == 0 || (key >= 2 && key <= 7); }

// Whether the edited text breaks the accept or reject rule.
bool Refused(const StringData *d, CONST_STRPTR text) {
    for (CONST_STRPTR c = text; d->reject && *c; c++)
        if (strchr(d->reject, *c)) return true;
    for (CONST_STRPTR c = text; d->accept && *c; c++)
        if (!strchr(d->accept, *c)) return true;
    return false;
}

ULONG EditKey(StringData *d, SGWork *w) {
    const UWORD code = w->IEvent ? w->IEvent->ie_Code : 0, qual = w->IEvent ? w->IEvent->ie_Qualifier : 0;
    bool filter = true;
    if (code >= 0x60 && code <= 0x67) { // the qualifier keys alone
        w->Actions &= ~ULONG(SGA_USE | SGA_BEEP);
        return 1;
    }
    if (qual & kRightCommand) {
        // The platform's own editing keys (undo, clear, copy, paste) edit unfiltered;
        // every other command key ends the edit and goes to the window.
        if (code != 0x32 && code != 0x10 && code != 0x33 && code != 0x34) {
            SetActions(w, SGA_END | SGA_REUSE);
            return 1;
        }
        filter = false;
    } else if (code == 0x5F || code == 0x45) { // Help, Esc
        SetActions(w, SGA_END | SGA_REUSE);
        return 1;
    } else if (code == 0x42) { // Tab
        d->tabPressed = 1;
        SetActions(w, SGA_END);
        return 1;
    } else if (code == 0x44 || code == 0x43) { // Return, Enter
        d->returnPressed = 1;
        SetActions(w, SGA_END);
        return 1;
    }
    if (filter) {
        if ((d->attachedObject || d->popObject) && w->IEvent) {
            const LONG key = KELP_TestInputEvent(d->object, w->IEvent);
            if (d->attachedObject && PassedToAttached(key))
                kel::string::Push(d->attachedObject, {KELM_Area_HandleEvent, 0, ULONG(key)});
            if (d->popObject && key == kPopupKey) {
                kel::string::Push(d->popObject, {KELM_Popstring_Open});
                w->Actions &= ~ULONG(SGA_USE | SGA_BEEP);
            }
        }
        if (Refused(d, w->WorkBuffer)) Refuse(w);
    }
    // Reported once the platform has finished the edit.
    if (w->WorkBuffer && w->PrevBuffer && strcmp(w->WorkBuffer, w->PrevBuffer))
        kel::string::Push(d->object, {KELM_Notify_Set, KELA_String_Contents, ~0u});
    return 1;
}

void SetActiveObject(Object *obj, ULONG value) {
    if (Object *win = kel::area::WindowOf(obj)) IIntuition->SetAttrs(win, KELA_Window_ActiveObject, value, TAG_DONE);
}

} // namespace

ULONG StringEditFunc(Hook *hook, APTR work, APTR message) {
    auto *d = static_cast<StringData *>(hook->h_Data);
    auto *w = static_cast<SGWork *>(work);
    if (!kel::string::GadgetDataOf(d)->mgd_Added) return 0;
    if (Hook *user = d->userEditHook) {
        const ULONG result = user->h_Entry(user, work, message);
        if (d->hookAlone) return result;
    }
    d->returnPressed = d->tabPressed = 0;
    if (*static_cast<const ULONG *>(message) != SGH_KEY) {
        w->EditOp |= 1;
        return 0;
    }
    return EditKey(d, w);
}

ULONG StringHandleEvent(KELP_Class *cl, Object *obj, Msg msg) {
    StringData *d = static_cast<StringData *>(INST_DATA(cl, obj));
    const IntuiMessage *im = reinterpret_cast<const IntuiMessage *>(Word(msg, 1));
    if (!im) return 0;
    const KEL_GadgetData *g = kel::string::GadgetDataOf(d);
    switch (im->Class) {
    case IDCMP_RAWKEY:
        if (d->controlChar && KELP_IMsgToChar(im, 0, kShiftKeys) == d->controlChar &&
            !(kel::area::Data(obj)->mad_Flags & KELADF_DISABLED) && g->mgd_Gadget && g->mgd_Window)
            IIntuition->ActivateGadget(g->mgd_Gadget, g->mgd_Window, nullptr);
        break;
    case IDCMP_GADGETDOWN:
        if (im->IAddress != d->gadget) break;
        if (d->activatedByToolkit) d->activatedByToolkit = 0;
        else SetActiveObject(obj, reinterpret_cast<ULONG>(obj));
        break;
    case IDCMP_GADGETUP:
        if (im->IAddress != d->gadget) break;
        if (d->tabPressed || (d->returnPressed && d->advanceOnReturn)) {
            const ULONG next = (im->Qualifier & kControlAltKeys) ? 0
                               : (im->Qualifier & kShiftKeys)    ? kPreviousObject
                                                                 : kNextObject;
            SetActiveObject(obj, next);
        }
        if (d->returnPressed) IIntuition->SetAttrs(obj, KELA_String_Acknowledge, kel::string::InfoOf(d)->Buffer, TAG_DONE);
        d->returnPressed = d->tabPressed = 0;
        break;
    default: break;
    }
    return 0;
}
