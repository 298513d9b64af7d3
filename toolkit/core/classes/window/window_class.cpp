// Window.kel: creation with its root group and menu strips, the attribute table, the
// active and pointer objects, the close timer, global set-up and disposal, and the
// dispatcher that routes the window's methods to its files.
#include "classes/window/window.h"
#include "classes/notify/notify.h"
#include <kel/attribute_table.h>
#include <kel/application.h>
#include <proto/intuition.h>
#include <tavro/tagwalk.h>
#include <kel/ids/application.h>
#include <kel/ids/area.h>
#include <kel/ids/gadgets.h>
#include <kel/ids/group.h>
#include <kel/ids/notify.h>
#include <kel/ids/services.h>
#include <kel/ids/window.h>

using namespace kel::window;

namespace {

constexpr ULONG kCycleBufferBytes = 4096;
constexpr LONG kCentred = -1, kDefaultSize = -1001, kSameAsWindow = -1000;
constexpr ULONG kAddMember = 0x109, kRemMember = 0x10a;

enum : LONG { kNext = -1, kPrevious = -2, kPreviousInRow = -3, kNextInRow = -4, kPreviousInColumn = -5,
              kNextInColumn = -6 };

bool IsOpen(WindowData *d) { return d->ri != nullptr; }
struct Window *SystemWindow(WindowData *d) { return d->ri ? d->ri->Window : nullptr; }

void Ignore(TagItem *t) { t->ti_Tag = TAG_IGNORE; }

// Disposes the objects a failed creation was handed.
void DisposeHandedOver(const TagItem *tags) {
    const TagItem *cursor = tags;
    while (const TagItem *t = tavro::NextTag(&cursor))
        if ((t->ti_Tag == KELA_Window_RootObject || t->ti_Tag == KELA_Window_MenustripObject) && t->ti_Data)
            KEL_DisposeObject(reinterpret_cast<Object *>(t->ti_Data));
}

void SetScreen(WindowData *d, struct Screen *s) {
    d->givenScreen = nullptr;
    d->useDesktopScreen = false;
    if (s && (s->Flags & SCREENTYPE) == DESKTOPSCREEN) d->useDesktopScreen = true;
    else d->givenScreen = s;
}

// The attributes a window takes at creation (I in the table).
void TakeCreationTag(WindowData *d, const TagItem *t) {
    const ULONG v = t->ti_Data;
    auto o = [v] { return reinterpret_cast<Object *>(v); };
    switch (t->ti_Tag) {
    case KELA_Window_ID: d->id = v; break;
    case KELA_Window_RefWindow: d->refWindow = o(); break;
    case KELA_Window_DragBar: d->dragBar = v; break;
    case KELA_Window_DepthGadget: d->depthGadget = v; break;
    case KELA_Window_AltLeftEdge: d->altLeft = LONG(v); break;
    case KELA_Window_AltTopEdge: d->altTop = LONG(v); break;
    case KELA_Window_AltWidth: d->altWidth = LONG(v); break;
    case KELA_Window_AltHeight: d->altHeight = LONG(v); break;
    case KELA_Window_BorderButton1: d->button1 = v; break;
    case KELA_Window_BorderButton2: d->button2 = v; break;
    case KELA_Window_BorderButton4: d->button4 = v; break;
    case KELA_Window_BorderButton8: d->button8 = v; break;
    case KELA_Window_BorderButton16: d->button16 = v; break;
    case KELA_Window_ScreenTitle: d->screenTitle = reinterpret_cast<CONST_STRPTR>(v); break;
    case KELA_Window_StoredFlagA: d->storedFlagA = v; break;
    case KELA_Window_StoredFlagB: d->storedFlagB = v; break;
    case KELA_Window_UseLeftBorderScroller: d->useScroller[kLeftBorder] = v; break;
    case KELA_Window_UseRightBorderScroller: d->useScroller[kRightBorder] = v; break;
    case KELA_Window_UseBottomBorderScroller: d->useScroller[kBottomBorder] = v; break;
    case KELA_Window_SizeRight: d->sizeRight = v; break;
    case KELA_Window_DisabledKeys: d->disabledKeys = v; break;
    case KELA_Window_ExtraValue: d->extraValue = v; break;
    case KELA_Window_LeftEdge: d->left = LONG(v); break;
    case KELA_Window_TopEdge: d->top = LONG(v); break;
    case KELA_Window_Width: d->width = LONG(v); break;
    case KELA_Window_Height: d->height = LONG(v); break;
    case KELA_Window_CloseTimer: d->closeDelay = LONG(v); break;
    case KELA_Window_RefreshBackground: d->refreshBackground = v; break;
    case KELA_Window_PublicScreen: d->publicScreen = reinterpret_cast<CONST_STRPTR>(v); break;
    case KELA_Window_AppWindow: d->appWindowWanted = v; break;
    case KELA_Window_MenustripObject: d->ownMenustrip = o(); break;
    case KELA_Window_Menustrip: d->menuPosition = v; break;
    case KELA_Window_BackfillHook: d->userBackfill = reinterpret_cast<Hook *>(v); break;
    case KELA_Window_Activate: d->activate = v; break;
    case KELA_Window_DefaultObject: d->defaultObject = o(); break;
    case KELA_Window_Borderless: d->borderless = v; break;
    case KELA_Window_BorderMenuAbout: d->borderMenuAbout = v; break;
    case KELA_Window_NoMenus: d->noMenus = true; break; // any value counts
    case KELA_Window_CloseGadget: d->closeGadget = v; break;
    case KELA_Window_AltFrame: d->altFrame = v; break;
    case KELA_Window_Transparency: d->transparency = v; break;
    case KELA_Window_Title: d->title = reinterpret_cast<CONST_STRPTR>(v); break;
    case KELA_Window_KeepOnAppDispose: d->keepOnAppDispose = v; break;
    case KELA_Window_ActivationRank: d->activationRank = v; break;
    case KELA_Window_Backdrop: d->backdrop = v; break;
    case KELA_Window_RootObject: d->contents = o(); break;
    case KELA_Window_NewMenu: d->newMenu = reinterpret_cast<const void *>(v); break;
    case KELA_Window_Screen: SetScreen(d, reinterpret_cast<struct Screen *>(v)); break;
    case KELA_Window_SizeGadget: d->sizeGadget = v; break;
    case KELA_Window_RememberGeometry: d->rememberGeometry = v; break;
    case KELA_Window_InputObject: d->inputObject = o(); break;
    case KELA_Window_AllowMenuBar: d->allowMenuBar = v; break;
    }
}

void Defaults(WindowData *d, Object *obj) {
    d->backfillHook.h_Entry = reinterpret_cast<HOOKFUNC>(&BackfillFunc);
    d->backfillHook.h_Data = d;
    d->self = obj;
    for (MinList *l : {&d->handlers, &d->pending, &d->bubbles}) IExec->NewList(reinterpret_cast<List *>(l));
    d->sizeGadget = d->dragBar = d->depthGadget = d->closeGadget = d->activate = d->rememberGeometry = true;
    d->button1 = d->button2 = d->button4 = d->button8 = d->button16 = d->storedFlagC = d->resort = true;
    d->borderMenuAbout = true;
    d->allowMenuBar = TRUE;
    d->left = d->top = kCentred;
    d->width = d->height = kDefaultSize;
    d->altLeft = d->altTop = kSameAsWindow;
    d->trackedX = d->trackedY = -1;
}

ULONG New(KELP_Class *cl, Object *obj, opSet *msg) {
    const TagItem *tags = msg->ops_AttrList;
    auto *made = reinterpret_cast<Object *>(kel::DoSuper(cl, obj, reinterpret_cast<Msg>(msg)));
    if (!made) {
        DisposeHandedOver(tags);
        return 0;
    }
    WindowData *d = WinData(made);
    Defaults(d, made);
    const TagItem *cursor = tags;
    while (const TagItem *t = tavro::NextTag(&cursor)) TakeCreationTag(d, t);
    if (!d->noMenus && d->newMenu && d->newMenu != reinterpret_cast<const void *>(-1)) {
        const ULONG params[] = {reinterpret_cast<ULONG>(d->newMenu), 0};
        d->builtMenustrip = KEL_MakeObjectA(KELO_MenustripNM, params);
    }
    d->menustrip = d->ownMenustrip ? d->ownMenustrip : d->builtMenustrip;
    auto selfDispose = [&] {
        ULONG dispose = OM_DISPOSE;
        IIntuition->CoerceMethodA(cl, made, reinterpret_cast<Msg>(&dispose));
        return 0;
    };
    if (!d->contents) return selfDispose();
    d->rootGroup = KEL_NewObject("Rootgrp.kel", KELA_Group_Spacing, 0, TAG_DONE);
    if (!d->rootGroup) {
        KEL_DisposeObject(d->contents);
        d->contents = nullptr;
        return selfDispose();
    }
    kel::DoMethod(d->rootGroup, kAddMember, d->contents);
    return reinterpret_cast<ULONG>(made);
}

ULONG Dispose(KELP_Class *cl, Object *obj, Msg msg) {
    WindowData *d = WinData(obj);
    if (IsOpen(d)) SetAttr(obj, KELA_Window_Open, FALSE);
    DropPopupList(obj);
    if (d->rootGroup) KEL_DisposeObject(d->rootGroup);
    d->rootGroup = d->contents = nullptr;
    for (Object *strip : {d->ownMenustrip, d->builtMenustrip})
        if (strip) KEL_DisposeObject(strip);
    d->ownMenustrip = d->builtMenustrip = d->menustrip = nullptr;
    return kel::DoSuper(cl, obj, msg);
}

ULONG GlobalSetup(KELP_Class *cl, Object *obj, Msg msg) {
    WindowData *d = WinData(obj);
    kel::DoSuper(cl, obj, msg);
    if (d->rootGroup) kel::DoMethodA(d->rootGroup, msg);
    if (!d->noMenus) {
        d->menustrip = d->ownMenustrip ? d->ownMenustrip : d->builtMenustrip;
        if (!d->menustrip) {
            ULONG strip = 0;
            if (Object *app = kel::ApplicationOf(obj)) IIntuition->GetAttr(KELA_Application_Menustrip, app, &strip);
            d->menustrip = reinterpret_cast<Object *>(strip);
        }
    }
    for (Object *strip : {d->ownMenustrip, d->builtMenustrip})
        if (strip) kel::DoMethodA(strip, msg);
    return 0;
}

// The user-data methods: the window itself, then its own and built menu strips and the
// root group, until one answers.
ULONG UserData(KELP_Class *cl, Object *obj, Msg msg, bool all) {
    WindowData *d = WinData(obj);
    ULONG answer = kel::DoSuper(cl, obj, msg);
    for (Object *o : {d->ownMenustrip, d->builtMenustrip, d->rootGroup}) {
        if (!all && answer) break;
        if (o) answer = kel::DoMethodA(o, msg);
    }
    return all ? 0 : answer;
}

ULONG SetCycleChain(WindowData *d, Msg msg) {
    if (d->rootGroup) kel::DoMethod(d->rootGroup, KELM_Group_ClearCycleFlags);
    for (const ULONG *o = reinterpret_cast<const ULONG *>(msg) + 1; *o; o++)
        SetAttr(reinterpret_cast<Object *>(*o), KELA_Area_CycleChain, TRUE);
    return 0;
}

// ---- the active object ----

bool Overlaps(LONG a0, LONG alen, LONG b0, LONG blen) { return a0 <= b0 + blen - 1 && b0 <= a0 + alen - 1; }

Object *Step(Object **list, ULONG count, Object *current, bool next) {
    if (!count) return nullptr;
    for (ULONG k = 0; k < count; k++) {
        if (list[k] != current) continue;
        if (next) return k + 1 < count ? list[k + 1] : list[0];
        return k > 0 ? list[k - 1] : list[count - 1];
    }
    return next ? list[0] : list[count - 1];
}

// The object a request names: next or previous in the chain, in the row or the column.
Object *Candidate(WindowData *d, LONG v, bool *stepRequest) {
    *stepRequest = v >= kNextInColumn && v <= kNext;
    if (!*stepRequest) return v ? reinterpret_cast<Object *>(v) : nullptr;
    auto *list = static_cast<Object **>(IExec->AllocVec(kCycleBufferBytes, MEMF_ANY));
    if (!list) return reinterpret_cast<Object *>(~0UL);
    // The groups fill the list and count in the message's own word.
    ULONG collect[] = {KELM_Group_BuildCycleList, reinterpret_cast<ULONG>(list), 0};
    kel::DoMethodA(d->rootGroup, reinterpret_cast<Msg>(collect));
    ULONG count = collect[2];
    count = count > kCycleBufferBytes / sizeof(Object *) ? kCycleBufferBytes / sizeof(Object *) : count;
    Object *current = d->activeObject;
    const bool row = v == kPreviousInRow || v == kNextInRow, column = v == kPreviousInColumn || v == kNextInColumn;
    if ((row || column) && current) {
        const KEL_AreaData *c = KEL_AREADATA(current);
        ULONG kept = 0;
        for (ULONG k = 0; k < count; k++) {
            const KEL_AreaData *a = KEL_AREADATA(list[k]);
            const bool meets = row ? Overlaps(a->mad_Top, a->mad_Height, c->mad_Top, c->mad_Height)
                                   : Overlaps(a->mad_Left, a->mad_Width, c->mad_Left, c->mad_Width);
            if (list[k] == current || meets) list[kept++] = list[k];
        }
        count = kept;
    }
    const bool next = v == kNext || v == kNextInRow || v == kNextInColumn;
    Object *found = Step(list, count, current, next);
    IExec->FreeVec(list);
    return found;
}

// Set KELA_Window_ActiveObject while open; false when the tag is not passed on.
bool SetActiveObject(WindowData *d, LONG v) {
    bool stepRequest = false;
    Object *candidate = Candidate(d, v, &stepRequest);
    if (candidate == reinterpret_cast<Object *>(~0UL)) return false; // no buffer: ignored
    Object *result = candidate && InTree(d, candidate) ? candidate : nullptr;
    struct Window *w = SystemWindow(d);
    if (!result && (v == 0 || stepRequest) && w && (w->Flags & WFLG_WINDOWACTIVE)) result = d->fallbackKeyObject;
    if (result == d->activeObject) {
        if (result) {
            const ULONG flags = KEL_AREADATA(result)->mad_Flags;
            ULONG gadget = 0;
            if ((flags & KELADF_SHOWN) && !(flags & KELADF_DISABLED) && IsStringObject(result) &&
                IIntuition->GetAttr(KELA_Gadget_Gadget, result, &gadget) && gadget && w)
                IIntuition->ActivateGadget(reinterpret_cast<Gadget *>(gadget), w, nullptr);
        }
        return false;
    }
    if (Object *old = d->activeObject) {
        d->activeObject = nullptr;
        if (InTree(d, old)) kel::DoMethod(old, KELM_Area_GoInactive);
    }
    if (result && !(KEL_AREADATA(result)->mad_Flags & KELADF_DISABLED)) {
        KEL_AreaData *a = KEL_AREADATA(result);
        if ((a->mad_Flags & KELADF_INVIRTUALGROUP) && KEL_NOTIFYDATA(result)->nd_Parent)
            kel::DoMethod(KEL_NOTIFYDATA(result)->nd_Parent, KELM_Area_MakeVisible, result, 0);
        if (a->mad_Flags & KELADF_SHOWN) {
            d->activeObject = result;
            ULONG flags = 0;
            kel::DoMethod(result, KELM_Area_GoActive, reinterpret_cast<ULONG>(&flags));
            d->keysToActive = flags;
        }
    }
    if (d->activeObject) d->rememberedActive = nullptr;
    d->resort = true;
    return true;
}

// The pointer object: notifications fire on the objects it leaves and enters.
bool SetMouseObject(WindowData *d, Object *v) {
    if (v == d->mouseObject) return false;
    auto notifyOn = [](Object *o) {
        TagItem one[] = {{KELA_Window_MouseObject, 0}, {TAG_DONE, 0}};
        opSet set = {OM_SET, one, nullptr};
        m_Notify_SET(NotifyClass, o, reinterpret_cast<Msg>(&set));
    };
    if (d->mouseObject && InTree(d, d->mouseObject)) notifyOn(d->mouseObject);
    if (v && InTree(d, v)) notifyOn(v);
    d->mouseObject = v;
    return true;
}

// The close timer: -1 restarts the stored delay, 0 cancels, others are stored and started.
void SetCloseTimer(Object *obj, WindowData *d, TagItem *t) {
    if (LONG(t->ti_Data) == -1) t->ti_Data = ULONG(d->closeDelay);
    else d->closeDelay = LONG(t->ti_Data);
    if (d->closeDelay == 0) {
        if (d->closeHandle) ToApplication(obj, KELM_Application_UnpushMethod, 0, d->closeHandle, 0);
        d->closeHandle = 0;
        return;
    }
    if (d->closeHandle && ToApplication(obj, KELM_Application_SetPushMethodDelay, d->closeHandle, d->closeDelay))
        return;
    d->closeHandle = 0;
    if (!IsOpen(d)) return;
    // The delay in milliseconds rides in the count word's delay bits, taken without sign.
    const ULONG delay = ULONG(d->closeDelay) > 0x0ffffff0 / 256 ? 0x0ffffff0 : ULONG(d->closeDelay) * 256;
    d->closeHandle = Push(obj, obj, delay | 3, {KELM_Notify_Set, KELA_Window_CloseRequest, TRUE});
}

void SetOpen(Object *obj, WindowData *d, TagItem *t) {
    if (t->ti_Data) {
        if (IsOpen(d)) {
            IIntuition->WindowToFront(SystemWindow(d));
            IIntuition->ActivateWindow(SystemWindow(d));
            Ignore(t);
            return;
        }
        Object *app = kel::ApplicationOf(obj);
        if (!app || !d->rootGroup) {
            Ignore(t);
            return;
        }
        if (!kel::DoMethod(app, KELM_Application_WindowCheckO, obj)) {
            d->openPending = true;
            Ignore(t);
            return;
        }
        if (!OpenTheWindow(obj, nullptr)) Ignore(t);
        return;
    }
    if (!IsOpen(d)) {
        d->openPending = false;
        Ignore(t);
        return;
    }
    CloseTheWindow(obj, nullptr);
    if (d->activate)
        if (Object *app = kel::ApplicationOf(obj)) kel::DoMethod(app, KELM_Application_Activate);
}

void SetRootObject(WindowData *d, Object *v) {
    if (IsOpen(d) || !d->rootGroup) return;
    if (d->contents) kel::DoMethod(d->rootGroup, kRemMember, d->contents);
    d->contents = v;
    if (v) kel::DoMethod(d->rootGroup, kAddMember, v);
}

ULONG Set(KELP_Class *cl, Object *obj, opSet *msg) {
    WindowData *d = WinData(obj);
    bool geometry = false;
    const TagItem *cursor = msg->ops_AttrList;
    while (TagItem *t = const_cast<TagItem *>(tavro::NextTag(&cursor))) {
        const ULONG v = t->ti_Data;
        auto o = [v] { return reinterpret_cast<Object *>(v); };
        switch (t->ti_Tag) {
        case KELA_Window_ID: d->id = v; break;
        case KELA_Window_RefWindow: d->refWindow = o(); break;
        case KELA_Window_DragBar: d->dragBar = v; break;
        case KELA_Window_DepthGadget: d->depthGadget = v; break;
        case KELA_Notify_AppMessage:
            if (IsOpen(d) && d->rootGroup) SetAttr(d->rootGroup, KELA_Notify_AppMessage, v);
            break;
        case KELA_Window_BorderButton1: d->button1 = v; break;
        case KELA_Window_BorderButton2: d->button2 = v; break;
        case KELA_Window_BorderButton4: d->button4 = v; break;
        case KELA_Window_BorderButton8: d->button8 = v; break;
        case KELA_Window_BorderButton16: d->button16 = v; break;
        case KELA_Window_ScreenTitle:
            d->screenTitle = reinterpret_cast<CONST_STRPTR>(v);
            if (IsOpen(d)) IIntuition->SetWindowTitles(SystemWindow(d), reinterpret_cast<CONST_STRPTR>(-1), d->screenTitle);
            break;
        case KELA_Window_Title:
            d->title = reinterpret_cast<CONST_STRPTR>(v);
            if (IsOpen(d)) IIntuition->SetWindowTitles(SystemWindow(d), d->title, reinterpret_cast<CONST_STRPTR>(-1));
            break;
        case KELA_Window_UseLeftBorderScroller: d->useScroller[kLeftBorder] = v; break;
        case KELA_Window_UseRightBorderScroller: d->useScroller[kRightBorder] = v; break;
        case KELA_Window_UseBottomBorderScroller: d->useScroller[kBottomBorder] = v; break;
        case KELA_Window_SizeRight: d->sizeRight = v; break;
        case KELA_Window_DisabledKeys: d->disabledKeys = v; break;
        case KELA_Window_LeftEdge: d->left = LONG(v), geometry = true; break;
        case KELA_Window_TopEdge: d->top = LONG(v), geometry = true; break;
        case KELA_Window_Width: d->width = LONG(v), geometry = true; break;
        case KELA_Window_Height: d->height = LONG(v), geometry = true; break;
        case KELA_Window_CloseTimer: SetCloseTimer(obj, d, t); break;
        case KELA_Window_PublicScreen:
            d->publicScreen = reinterpret_cast<CONST_STRPTR>(v);
            if (v) d->givenScreen = nullptr, d->useDesktopScreen = false;
            break;
        case KELA_Window_Screen:
            SetScreen(d, reinterpret_cast<struct Screen *>(v));
            if (v) d->publicScreen = nullptr;
            break;
        case KELA_Window_ActiveObject:
            if (!IsOpen(d)) d->rememberedActive = o();
            else if (!SetActiveObject(d, LONG(v))) Ignore(t);
            break;
        case KELA_Window_MouseObject:
            if (!SetMouseObject(d, o())) Ignore(t);
            break;
        case KELA_Window_Menustrip:
            if (d->menuPosition != v) {
                d->menuPosition = v;
                WindowMenuPositionChanged(obj);
            }
            break;
        case KELA_Window_Open: SetOpen(obj, d, t); break;
        case KELA_Window_Activate:
            d->activate = v;
            if (v && IsOpen(d) && !(SystemWindow(d)->Flags & WFLG_WINDOWACTIVE))
                IIntuition->ActivateWindow(SystemWindow(d));
            break;
        case KELA_Window_DefaultObject: d->defaultObject = o(), d->resort = true; break;
        case KELA_Window_Borderless: d->borderless = v; break;
        case KELA_Window_BorderMenuAbout: d->borderMenuAbout = v; break;
        case KELA_Window_NoMenus: d->noMenus = v; break;
        case KELA_Window_CloseGadget: d->closeGadget = v; break;
        case KELA_Window_Transparency:
            if (v != d->transparency) {
                d->transparency = v;
                if (IsOpen(d)) {
                    SetAttr(obj, KELA_Window_Open, FALSE);
                    SetAttr(obj, KELA_Window_Open, TRUE);
                }
            }
            break;
        case KELA_Window_KeepOnAppDispose: d->keepOnAppDispose = v; break;
        case KELA_Window_ActivationRank: d->activationRank = v; break;
        case KELA_Window_StoredFlagA: d->storedFlagA = v; break;
        case KELA_Window_Sleep:
        case KELA_Window_SleepKeepTracking:
            SleepSet(obj, v != 0, t->ti_Tag == KELA_Window_SleepKeepTracking);
            break;
        case KELA_Window_Backdrop: d->backdrop = v; break;
        case KELA_Window_RootObject: SetRootObject(d, o()); break;
        case KELA_Window_SizeGadget: d->sizeGadget = v; break;
        case KELA_Window_RememberGeometry: d->rememberGeometry = v; break;
        case KELA_Window_InputObject: d->inputObject = o(); break;
        case KELA_Window_AllowMenuBar: d->allowMenuBar = v; break;
        }
    }
    if (geometry && IsOpen(d) && SystemWindow(d)) {
        KEL_MinMax limits;
        if (CalcMinMax(obj, &limits, nullptr)) {
            LONG l = d->left, tp = d->top, wd = d->width, ht = d->height;
            CalcSizes(&l, &tp, &wd, &ht, limits, d->ri->Screen, d->refWindow);
            struct Window *w = SystemWindow(d);
            bool has[4] = {false, false, false, false};
            cursor = msg->ops_AttrList;
            while (const TagItem *t = tavro::NextTag(&cursor)) {
                has[0] |= t->ti_Tag == KELA_Window_LeftEdge;
                has[1] |= t->ti_Tag == KELA_Window_TopEdge;
                has[2] |= t->ti_Tag == KELA_Window_Width;
                has[3] |= t->ti_Tag == KELA_Window_Height;
            }
            IIntuition->ChangeWindowBox(w, has[0] ? l : w->LeftEdge, has[1] ? tp : w->TopEdge, has[2] ? wd : w->Width,
                                        has[3] ? ht : w->Height);
        }
    }
    return kel::DoSuper(cl, obj, reinterpret_cast<Msg>(msg));
}

// Answers that are not a field of the instance data: the platform window's, and objects
// that are answered only while they are in the window's tree.
const WindowData *W(const void *data) { return static_cast<const WindowData *>(data); }
struct Window *Sys(const void *data) { return SystemWindow(const_cast<WindowData *>(W(data))); }
template <typename F> constexpr auto Computed(F) {
    return [](Object *obj, const void *data, ULONG *store) { return *store = F{}(obj, W(data)), true; };
}
ULONG P(const void *v) { return reinterpret_cast<ULONG>(v); }
constexpr auto kSystemWindow = Computed([](Object *, const WindowData *d) { return P(Sys(d)); });
constexpr auto kDrawInfo = Computed([](Object *, const WindowData *d) { return d->ri ? P(d->ri->DrawInfo) : 0; });
constexpr auto kInputEvent = Computed([](Object *, const WindowData *d) { return P(&d->inputEvent); });
constexpr auto kLeftEdge = Computed([](Object *, const WindowData *d) { return Sys(d) ? ULONG(Sys(d)->LeftEdge) : 0; });
constexpr auto kTopEdge = Computed([](Object *, const WindowData *d) { return Sys(d) ? ULONG(Sys(d)->TopEdge) : 0; });
constexpr auto kWidth = Computed([](Object *, const WindowData *d) { return Sys(d) ? ULONG(Sys(d)->Width) : 0; });
constexpr auto kHeight = Computed([](Object *, const WindowData *d) { return Sys(d) ? ULONG(Sys(d)->Height) : 0; });
constexpr auto kNothing = Computed([](Object *, const WindowData *) { return 0ul; });
constexpr auto kActiveObject = Computed([](Object *, const WindowData *d) {
    auto *wd = const_cast<WindowData *>(d);
    return d->activeObject && InTree(wd, d->activeObject) ? P(d->activeObject) : 0;
});
constexpr auto kDefaultObject = Computed([](Object *, const WindowData *d) {
    auto *wd = const_cast<WindowData *>(d);
    return d->defaultObject && InTree(wd, d->defaultObject) ? P(d->defaultObject) : 0;
});
constexpr auto kOpen = Computed([](Object *, const WindowData *d) { return ULONG(IsOpen(const_cast<WindowData *>(d))); });
constexpr auto kActivate = Computed([](Object *, const WindowData *d) {
    return Sys(d) ? ULONG((Sys(d)->Flags & WFLG_WINDOWACTIVE) != 0) : 0;
});
constexpr auto kApplication = Computed([](Object *obj, const WindowData *) { return P(kel::ApplicationOf(obj)); });
constexpr auto kSleeping = Computed([](Object *, const WindowData *d) { return ULONG(d->sleepCount > 0); });

// The answers of a get; creation and set stay with the code above, which has more to do
// for most of them than store a field.
constexpr kel::attr::Attribute kAttributes[] = {
    KEL_ATTR(KELA_Window_ID, WindowData, id, Long, G),
    kel::attr::Own(KELA_Window_SystemWindow, kel::attr::G, nullptr, kSystemWindow),
    kel::attr::Own(KELA_Window_Window, kel::attr::G, nullptr, kSystemWindow),
    KEL_ATTR(KELA_Window_AltLeftEdge, WindowData, altLeft, Long, G),
    KEL_ATTR(KELA_Window_AltTopEdge, WindowData, altTop, Long, G),
    KEL_ATTR(KELA_Window_AltWidth, WindowData, altWidth, Long, G),
    KEL_ATTR(KELA_Window_AltHeight, WindowData, altHeight, Long, G),
    KEL_ATTR(KELA_Window_BorderButton1, WindowData, button1, Bool, G),
    KEL_ATTR(KELA_Window_BorderButton2, WindowData, button2, Bool, G),
    KEL_ATTR(KELA_Window_BorderButton4, WindowData, button4, Bool, G),
    KEL_ATTR(KELA_Window_BorderButton8, WindowData, button8, Bool, G),
    KEL_ATTR(KELA_Window_BorderButton16, WindowData, button16, Bool, G),
    KEL_ATTR(KELA_Window_ScreenTitle, WindowData, screenTitle, Long, G),
    KEL_ATTR(KELA_Window_Title, WindowData, title, Long, G),
    kel::attr::Own(KELA_Window_DrawInfo, kel::attr::G, nullptr, kDrawInfo),
    KEL_ATTR(KELA_Window_UseLeftBorderScroller, WindowData, useScroller[kLeftBorder], Bool, G),
    KEL_ATTR(KELA_Window_UseRightBorderScroller, WindowData, useScroller[kRightBorder], Bool, G),
    KEL_ATTR(KELA_Window_UseBottomBorderScroller, WindowData, useScroller[kBottomBorder], Bool, G),
    kel::attr::Own(KELA_Window_InputEvent, kel::attr::G, nullptr, kInputEvent),
    KEL_ATTR(KELA_Window_DisabledKeys, WindowData, disabledKeys, Long, G),
    kel::attr::Own(KELA_Window_LeftEdge, kel::attr::G, nullptr, kLeftEdge),
    kel::attr::Own(KELA_Window_TopEdge, kel::attr::G, nullptr, kTopEdge),
    kel::attr::Own(KELA_Window_Width, kel::attr::G, nullptr, kWidth),
    kel::attr::Own(KELA_Window_Height, kel::attr::G, nullptr, kHeight),
    KEL_ATTR(KELA_Window_CloseTimer, WindowData, closeDelay, Long, G),
    kel::attr::Own(KELA_Window_MenuAction, kel::attr::G, nullptr, kNothing),
    KEL_ATTR(KELA_Window_PublicScreen, WindowData, publicScreen, Long, G),
    kel::attr::Own(KELA_Window_ActiveObject, kel::attr::G, nullptr, kActiveObject),
    kel::attr::Own(KELA_Window_DefaultObject, kel::attr::G, nullptr, kDefaultObject),
    // Notify, above, knows none of these three.
    KEL_ATTR(KELA_Window_DoubleClicked, WindowData, doubleClicked, Long, G),
    KEL_ATTR(KELA_Window_Menustrip, WindowData, menuPosition, Long, G),
    KEL_ATTR(KELA_Window_AllowMenuBar, WindowData, allowMenuBar, Long, G),
    KEL_ATTR(KELA_Window_MenustripObject, WindowData, ownMenustrip, Long, G),
    kel::attr::Own(KELA_Window_Open, kel::attr::G, nullptr, kOpen),
    kel::attr::Own(KELA_Window_Activate, kel::attr::G, nullptr, kActivate),
    kel::attr::Own(KELA_Window_ApplicationObject, kel::attr::G, nullptr, kApplication),
    KEL_ATTR(KELA_Window_BorderMenuAbout, WindowData, borderMenuAbout, Bool, G),
    KEL_ATTR(KELA_Window_Transparency, WindowData, transparency, Long, G),
    KEL_ATTR(KELA_Window_KeepOnAppDispose, WindowData, keepOnAppDispose, Bool, G),
    KEL_ATTR(KELA_Window_ActivationRank, WindowData, activationRank, Long, G),
    KEL_ATTR(KELA_Window_StoredFlagA, WindowData, storedFlagA, Bool, G),
    KEL_ATTR(KELA_Window_MouseObject, WindowData, mouseObject, Long, G),
    KEL_ATTR(KELA_Window_RootObject, WindowData, contents, Long, G),
    KEL_ATTR(KELA_Window_Screen, WindowData, screen, Long, G),
    kel::attr::Own(KELA_Window_Sleep, kel::attr::G, nullptr, kSleeping),
    KEL_ATTR(KELA_Window_InputObject, WindowData, inputObject, Long, G),
};

ULONG Get(KELP_Class *cl, Object *obj, opGet *msg) {
    if (kel::attr::Answer(kAttributes, cl, obj, WinData(obj), msg->opg_AttrID, msg->opg_Storage)) return 1;
    ULONG answered = kel::DoSuper(cl, obj, reinterpret_cast<Msg>(msg));
    if (!answered && msg->opg_Storage) *msg->opg_Storage = 0;
    return answered;
}

ULONG ActionIconify(Object *obj) {
    if (Object *app = kel::ApplicationOf(obj)) SetAttr(app, KELA_Application_Iconified, TRUE);
    return 0;
}

} // namespace

namespace kel::window {

ULONG Config(Object *win, ULONG item) {
    ULONG value = 0;
    kel::DoMethod(win, KELM_Notify_GetConfigItem, item, &value);
    return value;
}

ULONG SetAttr(Object *obj, ULONG attr, ULONG value) { return IIntuition->SetAttrs(obj, attr, value, TAG_DONE); }

bool IsStringObject(Object *obj) {
    ULONG self = 0;
    return IIntuition->GetAttr(KELA_String_Object, obj, &self) && self == reinterpret_cast<ULONG>(obj);
}

bool InTree(WindowData *d, Object *obj) {
    return obj && d->rootGroup && kel::DoMethod(d->rootGroup, KELM_Notify_FindObject, obj) != 0;
}

ULONG Push(Object *win, Object *target, ULONG count, std::initializer_list<ULONG> words) {
    Object *app = kel::ApplicationOf(win);
    if (!app) return 0;
    ULONG msg[3 + 8] = {KELM_Application_PushMethod, reinterpret_cast<ULONG>(target), count};
    ULONG k = 3;
    for (ULONG w : words)
        if (k < sizeof msg / sizeof msg[0]) msg[k++] = w;
    // Through the Application class itself when the application is one.
    for (KELP_Class *c = OCLASS(app); c; c = c->cl_Super)
        if (c == ApplicationClass)
            return ApplicationClass->cl_Dispatcher.h_Entry(&ApplicationClass->cl_Dispatcher, app, msg);
    return kel::DoMethodA(app, reinterpret_cast<Msg>(msg));
}

} // namespace kel::window

ULONG WindowGetSize() { return sizeof(WindowData); }

ULONG WindowDispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    switch (msg->MethodID) {
    case OM_NEW: return New(cl, obj, reinterpret_cast<opSet *>(msg));
    case OM_DISPOSE: return Dispose(cl, obj, msg);
    case OM_SET: return Set(cl, obj, reinterpret_cast<opSet *>(msg));
    case OM_GET: return Get(cl, obj, reinterpret_cast<opGet *>(msg));
    }
    WindowData *d = WinData(obj);
    switch (msg->MethodID) {
    case KELM_Notify_GlobalSetup: return GlobalSetup(cl, obj, msg);
    case KELM_Notify_SetUData: return UserData(cl, obj, msg, true);
    case KELM_Notify_GetUData:
    case KELM_Notify_FindUData: return UserData(cl, obj, msg, false);
    case KELM_Notify_FindObject:
        if (Word(msg, 1) == reinterpret_cast<ULONG>(obj)) return reinterpret_cast<ULONG>(obj);
        return d->rootGroup ? kel::DoMethodA(d->rootGroup, msg) : 0;
    case KELM_Area_WhichObject: return d->rootGroup ? kel::DoMethodA(d->rootGroup, msg) : 0;
    case KELM_Area_Export:
    case KELM_Area_Import:
        if (d->rootGroup) kel::DoMethodA(d->rootGroup, msg);
        if (d->ownMenustrip) kel::DoMethodA(d->ownMenustrip, msg);
        return kel::DoSuper(cl, obj, msg);
    case KELM_Window_SetCycleChain: return SetCycleChain(d, msg);
    case KELM_Window_ActionIconify: return ActionIconify(obj);
    case KELM_Window_Setup: return TRUE;
    case KELM_Window_Cleanup: return 0;
    case KELM_Window_Recalc: return Recalc(obj);
    case KELM_Window_CalcMinMax: return CalcMinMaxMethod(obj, reinterpret_cast<Object *>(Word(msg, 1)));
    case KELM_Window_ToFront:
    case KELM_Window_ToBack:
    case KELM_Window_ScreenToFront:
    case KELM_Window_ScreenToBack: return ToFront(obj, msg->MethodID);
    case KELM_Window_Snapshot: return Snapshot(obj, Word(msg, 1));
    case KELM_Window_CheckRefresh: return CheckRefresh(obj);
    case KELM_Window_HandOver: return HandOver(obj, reinterpret_cast<Object *>(Word(msg, 1)));
    case KELM_Window_Input: return Input(obj, msg);
    case KELM_Window_AddEventHandler: return AddEventHandler(obj, reinterpret_cast<KEL_EventHandlerNode *>(Word(msg, 1)));
    case KELM_Window_RemEventHandler: return RemEventHandler(obj, reinterpret_cast<KEL_EventHandlerNode *>(Word(msg, 1)));
    case KELM_Window_LockMode: return LockMode(obj, Word(msg, 1));
    case KELM_Window_ShowBubble:
        return ShowBubble(obj, reinterpret_cast<Object *>(Word(msg, 1)), LONG(Word(msg, 2)), LONG(Word(msg, 3)));
    case KELM_Window_HideBubble: return HideBubble(obj);
    case KELM_Window_ResyncBubbles: return ResyncBubbles(obj);
    case KELM_Window_ShowHelp: return ShowHelp(obj);
    case KELM_Window_HandleRMB: return HandleRMB(obj, reinterpret_cast<IntuiMessage *>(Word(msg, 1)));
    case KELM_Window_HandleWinborderMenu: return HandleWinborderMenu(obj);
    }
    if (IsMenuStateMethod(msg->MethodID)) return MenuStateMethod(obj, msg);
    return kel::DoSuper(cl, obj, msg);
}

// The layout helpers ask the window for its event classes after a change of an
// object's input classes.
void WindowRecalcSignals(Object *window) {
    for (KELP_Class *c = OCLASS(window); c; c = c->cl_Super)
        if (c == WindowClass) {
            RecalcSignals(WinData(window));
            return;
        }
}
