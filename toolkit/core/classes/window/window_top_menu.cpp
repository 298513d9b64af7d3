// Window.kel: the menu bar embedded in the window. The menu display plug-in shows the
// window's menu strip along one border of the root group, optionally with a bar between
// it and the contents; it is built anew whenever the menu position changes and when a
// window opens that was asked to open while its application was iconified.
#include "classes/window/window.h"
#include <proto/intuition.h>
#include <kel/ids/area.h>
#include <kel/ids/group.h>
#include <kel/ids/notify.h>
#include <kel/ids/services.h>
#include <kel/ids/widgets.h>
#include <kel/ids/window.h>

using namespace kel::window;

namespace {

// The user data by which the root group knows the menu bar when the user drags it.
constexpr ULONG kMenuBarUserData = 0xdf1b767a;
constexpr ULONG kSeparatorItem = 212, kSeparatorSpace = 2;
enum MenuPosition : ULONG { kNoBar = 0, kTop = 1, kBottom = 2, kLeft = 3, kRight = 4 };

void RemoveMember(Object *root, Object **member) {
    if (!*member) return;
    kel::DoMethod(root, OM_REMMEMBER, *member);
    KEL_DisposeObject(*member);
    *member = nullptr;
}

void AddAt(Object *root, Object *member, LONG index) {
    kel::DoMethod(root, OM_ADDMEMBER, member);
    kel::DoMethod(root, KELM_Group_MoveMember, member, ULONG(index));
}

void MakeSeparator(Object *win, WindowData *d, bool horizontal, bool leading) {
    const ULONG look = Config(win, kSeparatorItem);
    if (!look) return;
    const ULONG params[] = {kSeparatorSpace};
    Object *bar = KEL_MakeObjectA(horizontal ? KELO_HBar : KELO_VBar, params);
    if (!bar) return;
    if (look == 2) SetAttr(bar, KELA_Rectangle_SwapPens, 1);
    d->secondMenu = bar;
    AddAt(d->rootGroup, bar, leading ? 1 : -2);
}

void MakeBar(Object *win, WindowData *d) {
    const ULONG position = d->menuPosition;
    const bool horizontal = position == kTop || position == kBottom;
    const bool leading = position == kTop || position == kLeft;
    Object *bar = KEL_NewObject("Menushow.kel", KELA_Group_Horiz, horizontal, KELA_Area_MenuBarFlag, TRUE,
                                KELA_Notify_UserData, kMenuBarUserData, KELA_Window_Menustrip, position,
                                KELA_Area_CycleChain, TRUE, TAG_DONE);
    if (!bar) return;
    kel::DoMethod(bar, KELM_Menushow_SetMenu, d->menustrip);
    SetAttr(d->rootGroup, KELA_Group_Horiz, !horizontal);
    d->menuDisplay = bar;
    AddAt(d->rootGroup, bar, leading ? 0 : -1);
    MakeSeparator(win, d, horizontal, leading);
}

void TopMenuSet(Object *win) {
    WindowData *d = WinData(win);
    if (!d->rootGroup || !(d->menustrip || d->menuDisplay) || !d->allowMenuBar) return;
    if (d->borderless && !d->backdrop) return;
    kel::DoMethod(d->rootGroup, KELM_Group_InitChange);
    RemoveMember(d->rootGroup, &d->menuDisplay);
    RemoveMember(d->rootGroup, &d->secondMenu);
    if (d->menuPosition != kNoBar && d->menustrip) MakeBar(win, d);
    kel::DoMethod(d->rootGroup, KELM_Group_ExitChange);
}

} // namespace

void WindowBindMenus(Object *win) { TopMenuSet(win); }
void WindowMenuPositionChanged(Object *win) { TopMenuSet(win); }
