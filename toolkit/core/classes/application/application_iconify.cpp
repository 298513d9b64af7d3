// Iconifying: the application's windows close (the active one last) and it shows itself
// as a desktop icon, a desktop tools-menu item and a registration with the application
// library, as its settings ask; uniconifying takes these away and opens the windows again.
#include "classes/application/application.h"
#include "classes/window/window.h"
#include <desktop/desktop.h>
#include <dos/dosextens.h>
#include <exec/sysobjects.h>
#include <interfaces/icon.h>
#include <interfaces/quarn.h>
#include <algorithm>
#include <type_traits>
#include <kel/ids/application.h>
#include <kel/ids/notify.h>
#include <kel/ids/window.h>
#include <tavro/quiet_requesters.h>

namespace {

constexpr ULONG kIconItem = 20, kMenuItemItem = 125, kRegistrationItem = 221;
constexpr LONG kDefaultIconKinds[] = {WBAPPICON, WBTOOL, WBDISK};

ULONG GetAttrOf(Object *o, ULONG attr) {
    ULONG v = 0;
    IIntuition->GetAttr(attr, o, &v);
    return v;
}

// The mark lives in the window's own data; members of other classes carry none.
bool *ReopenMark(Object *w) {
    for (KELP_Class *cl = OCLASS(w); cl; cl = cl->cl_Super)
        if (cl == WindowClass) return &WinData(w)->reopenMark;
    return nullptr;
}

void CloseAndMark(Object *w) {
    IIntuition->SetAttrs(w, KELA_Window_Open, FALSE, TAG_DONE);
    if (bool *mark = ReopenMark(w)) *mark = true;
}

// The first open window that the test accepts, from the head of the list.
template <typename F> Object *FirstOpen(ApplicationData *d, F accept) {
    Object *found = nullptr;
    ForEachWindow(d, [&](Object *w) {
        if (!found && GetAttrOf(w, KELA_Window_Window) && accept(w)) found = w;
    });
    return found;
}

// The first icon that loads of the default icon files and the platform's defaults, with
// the volume requesters held off; a program icon's type is 0 on the desktop.
DiskObject *LoadDefaultIcon(ApplicationData *d) {
    DiskObject *icon = nullptr;
    {
        tavro::QuietRequesters quiet;
        for (CONST_STRPTR name : {"env:sys/def_kel", "kel:Icons/def_kel"})
            if (!icon) icon = d->iconIface->GetDiskObject(name);
        for (LONG kind : kDefaultIconKinds)
            if (!icon) icon = d->iconIface->GetDefDiskObject(kind);
    }
    if (icon) icon->do_Type = 0;
    return icon;
}

CONST_STRPTR ShownText(ApplicationData *d) { return d->iconTitle ? d->iconTitle : d->title; }

void AddDesktopIcon(ApplicationData *d) {
    d->appIcon = d->desktopIface->AddAppIcon(0, 0, ShownText(d), d->iconPort, 0, d->iconInUse, TAG_DONE);
}

} // namespace

void OpenIconLibraries(ApplicationData *d) {
    auto open = [](CONST_STRPTR name, Library **base, auto **iface) {
        *base = IExec->OpenLibrary(name, 39);
        if (*base)
            *iface = reinterpret_cast<std::remove_reference_t<decltype(*iface)>>(IExec->GetInterface(*base, "main", 1, nullptr));
        if (*base && !*iface) {
            IExec->CloseLibrary(*base);
            *base = nullptr;
        }
    };
    open("icon.library", &d->iconBase, &d->iconIface);
    open("quarn.library", &d->desktopBase, &d->desktopIface);
}

void CloseIconLibraries(ApplicationData *d) {
    if (d->iconIface) IExec->DropInterface(reinterpret_cast<Interface *>(d->iconIface));
    if (d->iconBase) IExec->CloseLibrary(d->iconBase);
    if (d->desktopIface) IExec->DropInterface(reinterpret_cast<Interface *>(d->desktopIface));
    if (d->desktopBase) IExec->CloseLibrary(d->desktopBase);
    d->iconIface = nullptr, d->iconBase = nullptr;
    d->desktopIface = nullptr, d->desktopBase = nullptr;
}

// Each scan starts again from the head, as closing one window may change which is
// active; a window is told once per scan, so one that stays open holds nothing up.
void TempCloseWindows(ApplicationData *d) {
    ULONG count = 0;
    ForEachWindow(d, [&](Object *) { count++; });
    if (!count) return;
    auto *told = d->pool ? static_cast<Object **>(IExec->AllocVecPooled(d->pool, count * sizeof(Object *))) : nullptr;
    if (!told) {
        // Without memory for the order: each open window once, in list order.
        ForEachWindow(d, [](Object *w) {
            if (GetAttrOf(w, KELA_Window_Window)) CloseAndMark(w);
        });
        return;
    }
    auto untold = [&](Object *w, ULONG n) { return std::find(told, told + n, w) == told + n; };
    for (bool activeToo : {false, true}) {
        ULONG n = 0;
        while (n < count) {
            Object *w = FirstOpen(d, [&](Object *o) {
                return untold(o, n) && (activeToo || !GetAttrOf(o, KELA_Window_Activate));
            });
            if (!w) break;
            told[n++] = w;
            CloseAndMark(w);
        }
    }
    IExec->FreeVecPooled(d->pool, told);
}

void ReopenMarkedWindows(ApplicationData *d) {
    ForEachWindow(d, [](Object *w) {
        bool *mark = ReopenMark(w);
        if (!mark || !*mark) return;
        *mark = false;
        IIntuition->SetAttrs(w, KELA_Window_Open, TRUE, TAG_DONE);
    });
}

void Iconify(Object *app) {
    ApplicationData *d = AppData(app);
    bool icon = d->configStructure[kIconItem - 1] && d->iconIface && d->desktopIface;
    bool menuItem = d->configStructure[kMenuItemItem - 1] && d->desktopIface;
    bool registration = d->configStructure[kRegistrationItem - 1] && d->iconIface && d->appLibIface;
    TempCloseWindows(d);
    kel::DoMethod(app, KELM_Application_ClosePublic);
    // Hiding only: the windows go, nothing shows the application meanwhile.
    if (d->hideOnly) return;
    if ((icon || menuItem) && !d->iconPort) d->iconPort = IExec->CreateMsgPort();
    if (!d->iconPort) icon = menuItem = false;
    if (icon || registration) {
        if (!d->diskObject && !d->defaultIcon) d->defaultIcon = LoadDefaultIcon(d);
        d->iconInUse = d->diskObject ? static_cast<DiskObject *>(d->diskObject) : d->defaultIcon;
        if (d->iconInUse) {
            d->iconInUse->do_CurrentX = d->iconInUse->do_CurrentY = NO_ICON_POSITION;
            if (icon) AddDesktopIcon(d);
            if (registration) RegisterWhileIconified(d, d->iconInUse);
        }
    }
    if (menuItem) d->appMenuItem = d->desktopIface->AddAppMenuItem(0, 0, ShownText(d), d->iconPort, TAG_DONE);
    d->iconified = true;
}

void UnIconify(Object *app, bool reopen) {
    ApplicationData *d = AppData(app);
    if (d->appIcon) d->desktopIface->RemoveAppIcon(d->appIcon);
    if (d->appMenuItem) d->desktopIface->RemoveAppMenuItem(d->appMenuItem);
    d->appIcon = nullptr;
    d->appMenuItem = nullptr;
    UnregisterAfterIconified(d);
    if (d->defaultIcon) d->iconIface->FreeDiskObject(d->defaultIcon);
    d->defaultIcon = nullptr;
    DeletePortSafe(d->iconPort);
    d->iconPort = nullptr;
    d->iconified = false;
    d->iconInUse = nullptr;
    if (!reopen) return;
    ReopenMarkedWindows(d);
    kel::DoMethod(app, KELM_Application_Activate);
}

// A shown desktop icon is replaced by one with the new text.
void SetIconTitle(ApplicationData *d, CONST_STRPTR title) {
    d->iconTitle = title;
    if (!d->appIcon) return;
    d->desktopIface->RemoveAppIcon(d->appIcon);
    AddDesktopIcon(d);
}

bool IconPortMessages(ApplicationData *d) {
    if (!d->iconPort) return false;
    bool uniconify = false;
    while (auto *m = reinterpret_cast<AppMessage *>(IExec->GetMsg(d->iconPort))) {
        if (m->am_Type == AMTYPE_APPMENUITEM || (m->am_Type == AMTYPE_APPICON && m->am_NumArgs == 0))
            uniconify = true;
        else if (m->am_Type == AMTYPE_APPICON && d->dropObject)
            IIntuition->SetAttrs(d->dropObject, KELA_Notify_AppMessage, m, TAG_DONE);
        IExec->ReplyMsg(&m->am_Message);
    }
    return uniconify;
}
