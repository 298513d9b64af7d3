// The application's smaller services: closing and reopening the windows around a screen
// change, choosing the window to activate, finding the window of a layer, its own public
// screen, the about window, the placeholder image and the menu states of all windows.
#include "classes/application/application.h"
#include <graphics/clip.h>
#include <kel/ids/application.h>
#include <kel/ids/gadgets.h>
#include <kel/ids/settings.h>
#include <kel/ids/window.h>

namespace {

constexpr ULONG kPublicScreenItem = 36;
constexpr ULONG kUnknownMenuItem = 2;

ULONG GetAttrOf(Object *o, ULONG attr) {
    ULONG v = 0;
    IIntuition->GetAttr(attr, o, &v);
    return v;
}

// The screen service is one object for the whole system, found by its public lock; one
// made here that did not take that lock is nobody else's and goes after use.
template <typename F> ULONG WithScreenService(F ask) {
    IExec->Forbid();
    SignalSemaphore *shared = IExec->FindSemaphore("Screenspace.kel");
    IExec->Permit();
    if (shared) return ask(reinterpret_cast<Object *>(shared));
    Object *service = KEL_NewObject("Screenspace.kel", TAG_DONE);
    if (!service) return 0;
    ULONG result = ask(service);
    IExec->Forbid();
    shared = IExec->FindSemaphore("Screenspace.kel");
    IExec->Permit();
    if (!shared) KEL_DisposeObject(service);
    return result;
}

} // namespace

ULONG AppRefreshScreen(Object *app, struct Screen *screen) {
    ApplicationData *d = AppData(app);
    if (d->iconified || (screen && screen != d->pubScreen)) return 0;
    TempCloseWindows(d);
    kel::DoMethod(app, KELM_Application_ClosePublic);
    ReopenMarkedWindows(d);
    return 0;
}

// The open window of the highest rank; among equals the first, unless a later one is active.
ULONG AppActivate(Object *app) {
    ApplicationData *d = AppData(app);
    if (d->iconified) return 0;
    Object *chosen = nullptr;
    ULONG best = 0;
    ForEachWindow(d, [&](Object *w) {
        if (!GetAttrOf(w, KELA_Window_Window) || !GetAttrOf(w, KELA_Window_Open)) return;
        ULONG rank = GetAttrOf(w, KELA_Window_ActivationRank);
        if (!chosen || rank > best || (rank == best && GetAttrOf(w, KELA_Window_Activate))) {
            chosen = w;
            best = rank;
        }
    });
    if (!chosen) return 0;
    IIntuition->SetAttrs(chosen, KELA_Window_Activate, TRUE, TAG_DONE);
    return 1;
}

ULONG AppIdentifyLayer(Object *app, struct Layer *layer) {
    if (!layer) return 0;
    Object *found = nullptr;
    ForEachWindow(AppData(app), [&](Object *w) {
        if (!found && GetAttrOf(w, KELA_Window_Window) == reinterpret_cast<ULONG>(layer->Window)) found = w;
    });
    return reinterpret_cast<ULONG>(found);
}

ULONG AppOpenPublic(Object *app) {
    ApplicationData *d = AppData(app);
    auto name = reinterpret_cast<CONST_STRPTR>(d->configStructure[kPublicScreenItem - 1]);
    d->pubScreen = nullptr;
    if (!name || !*name) return 0;
    ULONG opened = WithScreenService([&](Object *service) {
        return kel::DoMethod(service, KELM_Screenspace_Open, 0, reinterpret_cast<ULONG>(name));
    });
    d->pubScreen = reinterpret_cast<struct Screen *>(opened);
    return opened;
}

// The help viewer may be on that screen: it goes first.
ULONG AppClosePublic(Object *app) {
    ApplicationData *d = AppData(app);
    CloseHelpViewer(d);
    if (!d->pubScreen) return 0;
    ULONG closed = WithScreenService([&](Object *service) {
        return kel::DoMethod(service, KELM_Screenspace_Close, reinterpret_cast<ULONG>(d->pubScreen), 0);
    });
    if (closed) d->pubScreen = nullptr;
    return closed;
}

// The about window joins the application's windows when it is made and goes with them.
ULONG AppAboutKEL(Object *app, Object *refWindow) {
    ApplicationData *d = AppData(app);
    if (!d->aboutWindow)
        d->aboutWindow = KEL_NewObject("Kelinfo.kel", KELA_Window_RefWindow, refWindow, KELA_Kelinfo_Application, app,
                                       TAG_DONE);
    if (d->aboutWindow) IIntuition->SetAttrs(d->aboutWindow, KELA_Window_Open, TRUE, TAG_DONE);
    else IIntuition->DisplayBeep(nullptr);
    return 0;
}

ULONG AppImageObject() {
    return reinterpret_cast<ULONG>(KEL_NewObject("Text.kel", KELA_Text_Contents, "?", TAG_DONE));
}

ULONG AppMenuSet(Object *app, ULONG windowMethod, ULONG menuID, ULONG state) {
    ULONG result = 0;
    ForEachWindow(AppData(app), [&](Object *w) { result |= kel::DoMethod(w, windowMethod, menuID, state); });
    return result;
}

// The first window that knows the item answers.
ULONG AppMenuGet(Object *app, ULONG windowMethod, ULONG menuID) {
    ULONG result = kUnknownMenuItem;
    ForEachWindow(AppData(app), [&](Object *w) {
        if (result == kUnknownMenuItem) result = kel::DoMethod(w, windowMethod, menuID);
    });
    return result;
}
