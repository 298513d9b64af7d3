// Window.kel: the menu state and check-mark methods, which act on the menu strip in use
// by the user data of its menus and items.
#include "classes/window/window.h"
#include <proto/intuition.h>
#include <kel/ids/notify.h>
#include <kel/ids/window.h>

namespace {

// What the getters answer when no menu or item has the user data or it has no such state.
constexpr ULONG kNoAnswer = 2;

Object *FindByUserData(WindowData *d, ULONG udata) {
    if (!d->menustrip) return nullptr;
    return reinterpret_cast<Object *>(kel::DoMethod(d->menustrip, KELM_Notify_FindUData, udata));
}

// The object's value of the attribute, or kNoAnswer when it does not answer it.
ULONG StateOf(Object *obj, ULONG attr) {
    ULONG value = 0;
    return obj && IIntuition->GetAttr(attr, obj, &value) ? value : kNoAnswer;
}

ULONG SetMenuState(WindowData *d, ULONG udata, ULONG flag) {
    if (!d->menustrip) return 1;
    // Items and menus share user data values with nothing to tell them apart: set both.
    kel::DoMethod(d->menustrip, KELM_Notify_SetUData, udata, KELA_Menuitem_Enabled, ULONG(flag != 0));
    kel::DoMethod(d->menustrip, KELM_Notify_SetUData, udata, KELA_Menu_Enabled, ULONG(flag != 0));
    return 1;
}

ULONG SetMenuCheck(WindowData *d, ULONG udata, ULONG flag) {
    if (d->menustrip) kel::DoMethod(d->menustrip, KELM_Notify_SetUData, udata, KELA_Menuitem_Checked, ULONG(flag != 0));
    return 1;
}

ULONG GetMenuState(WindowData *d, ULONG udata) {
    Object *obj = FindByUserData(d, udata);
    const ULONG item = StateOf(obj, KELA_Menuitem_Enabled);
    return item != kNoAnswer ? item : StateOf(obj, KELA_Menu_Enabled);
}

ULONG GetMenuCheck(WindowData *d, ULONG udata) { return StateOf(FindByUserData(d, udata), KELA_Menuitem_Checked); }

} // namespace

namespace kel::window {

bool IsMenuStateMethod(ULONG method) {
    switch (method) {
    case KELM_Window_SetMenuState:
    case KELM_Window_SetMenuState2:
    case KELM_Window_SetMenuCheckMark:
    case KELM_Window_SetMenuCheckMark2:
    case KELM_Window_GetMenuState:
    case KELM_Window_GetMenuState2:
    case KELM_Window_GetMenuCheckMark:
    case KELM_Window_GetMenuCheckMark2: return true;
    }
    return false;
}

ULONG MenuStateMethod(Object *win, Msg msg) {
    WindowData *d = WinData(win);
    const ULONG udata = Word(msg, 1);
    switch (msg->MethodID) {
    case KELM_Window_SetMenuState:
    case KELM_Window_SetMenuState2: return SetMenuState(d, udata, Word(msg, 2));
    case KELM_Window_SetMenuCheckMark:
    case KELM_Window_SetMenuCheckMark2: return SetMenuCheck(d, udata, Word(msg, 2));
    case KELM_Window_GetMenuState:
    case KELM_Window_GetMenuState2: return GetMenuState(d, udata);
    }
    return GetMenuCheck(d, udata);
}

} // namespace kel::window
