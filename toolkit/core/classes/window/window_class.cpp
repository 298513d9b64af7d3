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

ULONG Dispose(KELP_Class *cl, Object *obj, Msg msg) {
    WindowData *d = WinData(obj);
    // A window disposed while still a member leaves its application first; its list
    // would otherwise keep a freed window.
    if (Object *app = kel::ApplicationOf(obj)) kel::DoMethod(app, OM_REMMEMBER, reinterpret_cast<ULONG>(obj));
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

// Drop: the window stays as it is, and nobody hears of the set.
UBYTE SetOpen(Object *obj, WindowData *d, TagItem *t) {
    if (t->ti_Data) {
        if (IsOpen(d)) {
            IIntuition->WindowToFront(SystemWindow(d));
            IIntuition->ActivateWindow(SystemWindow(d));
            return kel::attr::Drop;
        }
        Object *app = kel::ApplicationOf(obj);
        if (!app || !d->rootGroup) {
            return kel::attr::Drop;
        }
        if (!kel::DoMethod(app, KELM_Application_WindowCheckO, obj)) {
            d->openPending = true;
            return kel::attr::Drop;
        }
        return OpenTheWindow(obj, nullptr) ? UBYTE(kel::attr::NoRedraw) : kel::attr::Drop;
    }
    if (!IsOpen(d)) {
        d->openPending = false;
        return kel::attr::Drop;
    }
    CloseTheWindow(obj, nullptr);
    if (d->activate)
        if (Object *app = kel::ApplicationOf(obj)) kel::DoMethod(app, KELM_Application_Activate);
    return kel::attr::NoRedraw;
}

void SetRootObject(WindowData *d, Object *v) {
    if (IsOpen(d) || !d->rootGroup) return;
    if (d->contents) kel::DoMethod(d->rootGroup, kRemMember, d->contents);
    d->contents = v;
    if (v) kel::DoMethod(d->rootGroup, kAddMember, v);
}

// ---- attributes ----

WindowData *Win(void *data) { return static_cast<WindowData *>(data); }
template <typename T> T *As(ULONG v) { return reinterpret_cast<T *>(v); }

// Stores that do more than keep a field.
bool SetNoMenusAtCreation(Object *, void *data, ULONG) { return Win(data)->noMenus = true; } // any value counts
bool SetScreenAtCreation(Object *, void *data, ULONG v) {
    SetScreen(Win(data), As<struct Screen>(v));
    return true;
}
bool SetScreenTitle(Object *, void *data, ULONG v) {
    WindowData *d = Win(data);
    d->screenTitle = As<const char>(v);
    if (IsOpen(d)) IIntuition->SetWindowTitles(SystemWindow(d), reinterpret_cast<CONST_STRPTR>(-1), d->screenTitle);
    return true;
}
bool SetTitle(Object *, void *data, ULONG v) {
    WindowData *d = Win(data);
    d->title = As<const char>(v);
    if (IsOpen(d)) IIntuition->SetWindowTitles(SystemWindow(d), d->title, reinterpret_cast<CONST_STRPTR>(-1));
    return true;
}
bool PassAppMessage(Object *, void *data, ULONG v) {
    WindowData *d = Win(data);
    if (IsOpen(d) && d->rootGroup) SetAttr(d->rootGroup, KELA_Notify_AppMessage, v);
    return true;
}
UBYTE StoreCloseTimer(Object *obj, void *data, TagItem *t) {
    SetCloseTimer(obj, Win(data), t);
    return kel::attr::NoRedraw;
}
// A public screen by name and a screen given are each other's alternatives.
bool SetPublicScreen(Object *, void *data, ULONG v) {
    WindowData *d = Win(data);
    d->publicScreen = As<const char>(v);
    if (v) d->givenScreen = nullptr, d->useDesktopScreen = false;
    return true;
}
bool SetScreenRow(Object *, void *data, ULONG v) {
    WindowData *d = Win(data);
    SetScreen(d, As<struct Screen>(v));
    if (v) d->publicScreen = nullptr;
    return true;
}
// Remembered while closed; an object the open window cannot activate is dropped.
bool SetActiveObjectRow(Object *, void *data, ULONG v) {
    WindowData *d = Win(data);
    if (!IsOpen(d)) {
        d->rememberedActive = As<Object>(v);
        return true;
    }
    return SetActiveObject(d, LONG(v));
}
bool SetMouseObjectRow(Object *, void *data, ULONG v) { return SetMouseObject(Win(data), As<Object>(v)); }
bool SetMenuPosition(Object *obj, void *data, ULONG v) {
    WindowData *d = Win(data);
    if (d->menuPosition != v) {
        d->menuPosition = v;
        WindowMenuPositionChanged(obj);
    }
    return true;
}
UBYTE StoreOpen(Object *obj, void *data, TagItem *t) { return SetOpen(obj, Win(data), t); }
bool SetActivate(Object *, void *data, ULONG v) {
    WindowData *d = Win(data);
    d->activate = v;
    if (v && IsOpen(d) && !(SystemWindow(d)->Flags & WFLG_WINDOWACTIVE)) IIntuition->ActivateWindow(SystemWindow(d));
    return true;
}
bool SetDefaultObject(Object *, void *data, ULONG v) {
    Win(data)->defaultObject = As<Object>(v);
    Win(data)->resort = true;
    return true;
}
// Another transparency takes a new platform window.
bool SetTransparency(Object *obj, void *data, ULONG v) {
    WindowData *d = Win(data);
    if (v == d->transparency) return true;
    d->transparency = v;
    if (IsOpen(d)) {
        SetAttr(obj, KELA_Window_Open, FALSE);
        SetAttr(obj, KELA_Window_Open, TRUE);
    }
    return true;
}
template <bool keepTracking> bool SetSleep(Object *obj, void *, ULONG v) {
    SleepSet(obj, v != 0, keepTracking);
    return true;
}
bool SetRootObjectRow(Object *, void *data, ULONG v) {
    SetRootObject(Win(data), As<Object>(v));
    return true;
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

using kel::attr::Own;
using kel::attr::I;
using kel::attr::S;
using kel::attr::G;
using kel::attr::IS;
using kel::attr::IG;
using kel::attr::ISG;
// A change of the window's box, applied once the set is done.
constexpr UBYTE kGeometry = 1;
#define WIN_ATTR(id, member, field, when, ...) KEL_ATTR(id, WindowData, member, field, when __VA_OPT__(, ) __VA_ARGS__)

constexpr kel::attr::Attribute kAttributes[] = {
    WIN_ATTR(KELA_Window_ID, id, Long, ISG),
    WIN_ATTR(KELA_Window_RefWindow, refWindow, Long, IS),
    WIN_ATTR(KELA_Window_DragBar, dragBar, Bool, IS),
    WIN_ATTR(KELA_Window_DepthGadget, depthGadget, Bool, IS),
    Own(KELA_Window_SystemWindow, G, nullptr, kSystemWindow),
    Own(KELA_Window_Window, G, nullptr, kSystemWindow),
    WIN_ATTR(KELA_Window_AltLeftEdge, altLeft, Long, IG),
    WIN_ATTR(KELA_Window_AltTopEdge, altTop, Long, IG),
    WIN_ATTR(KELA_Window_AltWidth, altWidth, Long, IG),
    WIN_ATTR(KELA_Window_AltHeight, altHeight, Long, IG),
    Own(KELA_Notify_AppMessage, S, PassAppMessage, nullptr),
    WIN_ATTR(KELA_Window_BorderButton1, button1, Bool, ISG),
    WIN_ATTR(KELA_Window_BorderButton2, button2, Bool, ISG),
    WIN_ATTR(KELA_Window_BorderButton4, button4, Bool, ISG),
    WIN_ATTR(KELA_Window_BorderButton8, button8, Bool, ISG),
    WIN_ATTR(KELA_Window_BorderButton16, button16, Bool, ISG),
    WIN_ATTR(KELA_Window_ScreenTitle, screenTitle, Long, IG),
    WIN_ATTR(KELA_Window_ScreenTitle, screenTitle, Long, S).WithSet(SetScreenTitle),
    WIN_ATTR(KELA_Window_Title, title, Long, IG),
    WIN_ATTR(KELA_Window_Title, title, Long, S).WithSet(SetTitle),
    WIN_ATTR(KELA_Window_StoredFlagA, storedFlagA, Bool, ISG),
    WIN_ATTR(KELA_Window_StoredFlagB, storedFlagB, Bool, I),
    Own(KELA_Window_DrawInfo, G, nullptr, kDrawInfo),
    WIN_ATTR(KELA_Window_UseLeftBorderScroller, useScroller[kLeftBorder], Bool, ISG),
    WIN_ATTR(KELA_Window_UseRightBorderScroller, useScroller[kRightBorder], Bool, ISG),
    WIN_ATTR(KELA_Window_UseBottomBorderScroller, useScroller[kBottomBorder], Bool, ISG),
    WIN_ATTR(KELA_Window_SizeRight, sizeRight, Bool, IS),
    Own(KELA_Window_InputEvent, G, nullptr, kInputEvent),
    WIN_ATTR(KELA_Window_DisabledKeys, disabledKeys, Long, ISG),
    WIN_ATTR(KELA_Window_ExtraValue, extraValue, Long, I),
    WIN_ATTR(KELA_Window_LeftEdge, left, Long, IS, kGeometry),
    WIN_ATTR(KELA_Window_TopEdge, top, Long, IS, kGeometry),
    WIN_ATTR(KELA_Window_Width, width, Long, IS, kGeometry),
    WIN_ATTR(KELA_Window_Height, height, Long, IS, kGeometry),
    Own(KELA_Window_LeftEdge, G, nullptr, kLeftEdge),
    Own(KELA_Window_TopEdge, G, nullptr, kTopEdge),
    Own(KELA_Window_Width, G, nullptr, kWidth),
    Own(KELA_Window_Height, G, nullptr, kHeight),
    WIN_ATTR(KELA_Window_CloseTimer, closeDelay, Long, IG),
    WIN_ATTR(KELA_Window_CloseTimer, closeDelay, Long, S).WithStore(StoreCloseTimer),
    WIN_ATTR(KELA_Window_RefreshBackground, refreshBackground, Bool, I),
    Own(KELA_Window_MenuAction, G, nullptr, kNothing),
    WIN_ATTR(KELA_Window_PublicScreen, publicScreen, Long, IG),
    WIN_ATTR(KELA_Window_PublicScreen, publicScreen, Long, S).WithSet(SetPublicScreen),
    WIN_ATTR(KELA_Window_AppWindow, appWindowWanted, Bool, I),
    WIN_ATTR(KELA_Window_MenustripObject, ownMenustrip, Long, IG),
    WIN_ATTR(KELA_Window_BackfillHook, userBackfill, Long, I),
    Own(KELA_Window_ActiveObject, kel::attr::SG, SetActiveObjectRow, kActiveObject),
    WIN_ATTR(KELA_Window_DefaultObject, defaultObject, Long, I),
    Own(KELA_Window_DefaultObject, kel::attr::SG, SetDefaultObject, kDefaultObject),
    // Notify, above, knows none of these three.
    WIN_ATTR(KELA_Window_DoubleClicked, doubleClicked, Long, G),
    WIN_ATTR(KELA_Window_Menustrip, menuPosition, Long, IG),
    WIN_ATTR(KELA_Window_Menustrip, menuPosition, Long, S).WithSet(SetMenuPosition),
    WIN_ATTR(KELA_Window_AllowMenuBar, allowMenuBar, Long, ISG),
    Own(KELA_Window_Open, kel::attr::SG, nullptr, kOpen).WithStore(StoreOpen),
    WIN_ATTR(KELA_Window_Activate, activate, Bool, I),
    Own(KELA_Window_Activate, kel::attr::SG, SetActivate, kActivate),
    Own(KELA_Window_ApplicationObject, G, nullptr, kApplication),
    WIN_ATTR(KELA_Window_Borderless, borderless, Bool, IS),
    WIN_ATTR(KELA_Window_BorderMenuAbout, borderMenuAbout, Bool, ISG),
    Own(KELA_Window_NoMenus, I, SetNoMenusAtCreation, nullptr),
    WIN_ATTR(KELA_Window_NoMenus, noMenus, Bool, S),
    WIN_ATTR(KELA_Window_CloseGadget, closeGadget, Bool, IS),
    WIN_ATTR(KELA_Window_AltFrame, altFrame, Bool, I),
    WIN_ATTR(KELA_Window_Transparency, transparency, Long, IG),
    WIN_ATTR(KELA_Window_Transparency, transparency, Long, S).WithSet(SetTransparency),
    WIN_ATTR(KELA_Window_KeepOnAppDispose, keepOnAppDispose, Bool, ISG),
    WIN_ATTR(KELA_Window_ActivationRank, activationRank, Long, ISG),
    WIN_ATTR(KELA_Window_MouseObject, mouseObject, Long, G),
    Own(KELA_Window_MouseObject, S, SetMouseObjectRow, nullptr),
    WIN_ATTR(KELA_Window_Backdrop, backdrop, Bool, IS),
    WIN_ATTR(KELA_Window_RootObject, contents, Long, IG),
    Own(KELA_Window_RootObject, S, SetRootObjectRow, nullptr),
    WIN_ATTR(KELA_Window_NewMenu, newMenu, Long, I),
    Own(KELA_Window_Screen, I, SetScreenAtCreation, nullptr),
    Own(KELA_Window_Screen, S, SetScreenRow, nullptr),
    WIN_ATTR(KELA_Window_Screen, screen, Long, G),
    Own(KELA_Window_Sleep, kel::attr::SG, SetSleep<false>, kSleeping),
    Own(KELA_Window_SleepKeepTracking, S, SetSleep<true>, nullptr),
    WIN_ATTR(KELA_Window_SizeGadget, sizeGadget, Bool, IS),
    WIN_ATTR(KELA_Window_RememberGeometry, rememberGeometry, Bool, IS),
    WIN_ATTR(KELA_Window_InputObject, inputObject, Long, ISG),
};
#undef WIN_ATTR

ULONG Set(KELP_Class *cl, Object *obj, opSet *msg) {
    WindowData *d = WinData(obj);
    const bool geometry = kel::attr::Apply(kAttributes, obj, d, msg->ops_AttrList, S) & kGeometry;
    if (geometry && IsOpen(d) && SystemWindow(d)) {
        KEL_MinMax limits;
        if (CalcMinMax(obj, &limits, nullptr)) {
            LONG l = d->left, tp = d->top, wd = d->width, ht = d->height;
            CalcSizes(&l, &tp, &wd, &ht, limits, d->ri->Screen, d->refWindow);
            struct Window *w = SystemWindow(d);
            bool has[4] = {false, false, false, false};
            const TagItem *cursor = msg->ops_AttrList;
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

ULONG New(KELP_Class *cl, Object *obj, opSet *msg) {
    const TagItem *tags = msg->ops_AttrList;
    auto *made = reinterpret_cast<Object *>(kel::DoSuper(cl, obj, reinterpret_cast<Msg>(msg)));
    if (!made) {
        DisposeHandedOver(tags);
        return 0;
    }
    WindowData *d = WinData(made);
    Defaults(d, made);
    kel::attr::Apply(kAttributes, made, d, tags, kel::attr::I);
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
