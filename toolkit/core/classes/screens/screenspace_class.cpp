// Screenspace.kel: the system's one list of toolkit public-screen descriptions, a data
// space whose items each hold a current and a saved description. It loads and saves the
// descriptions, tells its clients and the applications of changes, and opens and closes
// the described screens (screenspace_screens.cpp).
#include "classes/screens/screens.h"
#include "classes/dataspace/dataspace.h"
#include <kel/area.h>
#include <kel/application.h>
#include <proto/intuition.h>
#include <string.h>
#include <kel/ids/application.h>
#include <kel/ids/notify.h>
#include <kel/ids/settings.h>

namespace kel::screens {

Object *FindService() {
    IExec->Forbid();
    SignalSemaphore *sem = IExec->FindSemaphore(kServiceName);
    IExec->Permit();
    return reinterpret_cast<Object *>(sem);
}

void PrepareDrawer(CONST_STRPTR name) {
    const char *drawer = IUtility->Strnicmp(name, "env:kel/", 8) == 0      ? "env:kel"
                         : IUtility->Strnicmp(name, "envarc:kel/", 11) == 0 ? "envarc:kel"
                                                                             : nullptr;
    if (!drawer) return;
    BPTR lock = IDOS->Lock(drawer, SHARED_LOCK);
    if (!lock) lock = IDOS->CreateDir(drawer);
    if (lock) IDOS->UnLock(lock);
}

namespace {

// The object's own semaphore (Semaphore.kel's data lies at the object) guards the list
// and the client slots.
SignalSemaphore *ListLock(Object *obj) { return reinterpret_cast<SignalSemaphore *>(obj); }

struct ListHeld {
    explicit ListHeld(Object *obj) : sem(ListLock(obj)) { IExec->ObtainSemaphore(sem); }
    ~ListHeld() { IExec->ReleaseSemaphore(sem); }
    SignalSemaphore *sem;
};

ScreenspaceData *DataOf(KELP_Class *cl, Object *obj) { return static_cast<ScreenspaceData *>(INST_DATA(cl, obj)); }
dataspace::Instance *ItemsOf(KELP_Class *cl, Object *obj) { return dataspace::InstanceOf(cl->cl_Super, obj); }

DescPair *PairOf(KEL_DataspaceItem *item) { return reinterpret_cast<DescPair *>(KEL_DSITEM_DATA(item)); }
bool Differs(const DescPair &p) { return memcmp(&p.current, &p.saved, sizeof p.current) != 0; }

// The built-in class, for the calls that come from outside the dispatcher (Pubscreen.kel's
// reports).
KELP_Class *Class() { return LookupBuiltinClass(kServiceName); }

ULONG New(KELP_Class *cl, Object *obj, opSet *msg) {
    IExec->Forbid();
    if (Object *existing = FindService()) {
        IExec->Permit();
        return reinterpret_cast<ULONG>(existing);
    }
    Object *made = mmDoSuperNew(cl, obj, KELA_Semaphore_Name, ULONG(kServiceName), TAG_MORE, ULONG(msg->ops_AttrList));
    if (made) {
        ScreenspaceData *d = DataOf(cl, made);
        d->idCounter = 10;
        IExec->InitSemaphore(&d->screensLock);
    }
    IExec->Permit();
    return reinterpret_cast<ULONG>(made);
}

ULONG Dispose(KELP_Class *cl, Object *obj, Msg msg) {
    ScreenspaceData *d = DataOf(cl, obj);
    IExec->ObtainSemaphore(&d->screensLock);
    for (Object *&screen : d->screens) {
        if (screen) KEL_DisposeObject(screen);
        screen = nullptr;
    }
    IExec->ReleaseSemaphore(&d->screensLock);
    return kel::DoSuper(cl, obj, msg);
}

ULONG Default(ScreenspaceData *d) {
    InitPubScreenDesc(&d->defaultDesc);
    return reinterpret_cast<ULONG>(&d->defaultDesc);
}

ULONG AddScreen(KELP_Class *cl, Object *obj, const KEL_PubScreenDesc *given) {
    ListHeld held(obj);
    ScreenspaceData *d = DataOf(cl, obj);
    KEL_PubScreenDesc desc;
    memcpy(&desc, given ? given : reinterpret_cast<const KEL_PubScreenDesc *>(Default(d)), sizeof desc);
    if (desc.psd_ID == 0) desc.psd_ID = ++d->idCounter;
    if (KEL_DataspaceItem *item = dataspace::FindItem(ItemsOf(cl, obj), desc.psd_ID)) {
        DescPair *pair = PairOf(item);
        pair->current = desc;
        if (Differs(*pair)) TellClients(obj, desc.psd_ID, true);
        return 0;
    }
    DescPair pair{desc, desc};
    if (d->loadState != kLoading) pair.current.psd_Changed++;
    if (!kel::DoMethod(obj, KELM_Dataspace_Add, reinterpret_cast<ULONG>(&pair), sizeof pair, desc.psd_ID)) return 0;
    TellClients(obj, desc.psd_ID, true);
    return desc.psd_ID;
}

ULONG Remove(KELP_Class *cl, Object *obj, Msg msg) {
    ListHeld held(obj);
    ULONG removed = kel::DoSuper(cl, obj, msg);
    if (removed) TellClients(obj, removed, true);
    return removed;
}

ULONG Import(Object *obj, CONST_STRPTR name) {
    ListHeld held(obj);
    if (!name) name = kDefaultText;
    if (strstr(name, ".iff") || strstr(name, ".prefs")) return ULONG(ImportIFF(obj, name));
    return ULONG(ImportText(obj, name));
}

ULONG Iterate(KELP_Class *cl, Object *obj, Msg msg) {
    {
        ListHeld held(obj);
        EnsureLoaded(obj, DataOf(cl, obj));
    }
    return kel::DoSuper(cl, obj, msg);
}

// {0: back to the saved states; 1, 2: the env: or envarc: files; else that text file}
ULONG Export(KELP_Class *cl, Object *obj, ULONG arg) {
    CONST_STRPTR text = arg == 1 ? kDefaultText : arg == 2 ? kEnvArcText : reinterpret_cast<CONST_STRPTR>(arg);
    CONST_STRPTR iffName = arg == 1 ? kEnvIFF : arg == 2 ? kEnvArcIFF : nullptr;
    KEL_PubScreenDesc desktop;
    bool haveDesktop = false;
    BPTR fh = 0;
    {
        ListHeld held(obj);
        EnsureLoaded(obj, DataOf(cl, obj));
        if (text) {
            PrepareDrawer(text);
            fh = IDOS->Open(text, MODE_NEWFILE);
        }
        char line[2048];
        for (KEL_DataspaceItem *item = dataspace::First(ItemsOf(cl, obj)); item; item = dataspace::Next(item)) {
            DescPair *pair = PairOf(item);
            const bool differs = Differs(*pair);
            if (!fh) {
                if (differs) {
                    pair->current = pair->saved;
                    TellClients(obj, pair->current.psd_ID, true);
                }
                continue;
            }
            if (differs) {
                pair->current.psd_Changed = 0;
                pair->saved = pair->current;
                TellClients(obj, pair->current.psd_ID, true);
            }
            const size_t length = FormatLine(pair->current, line, sizeof line);
            IDOS->Write(fh, line, LONG(length));
            if (pair->current.psd_ID == KEL_PUBSCREEN_DESKTOPID) {
                desktop = pair->current;
                haveDesktop = true;
            }
        }
        if (fh) IDOS->Close(fh);
    }
    if (fh && iffName && haveDesktop) WriteDesktopIFF(iffName, desktop);
    return 0;
}

ULONG AddClient(Object *obj, ScreenspaceData *d, Object *client) {
    ListHeld held(obj);
    for (Object *&slot : d->clients)
        if (!slot) {
            slot = client;
            return 1;
        }
    return 0;
}

// A client that leaves takes the updates still queued for it along.
ULONG RemoveClient(Object *obj, ScreenspaceData *d, Object *client) {
    ListHeld held(obj);
    for (Object *&slot : d->clients)
        if (slot && slot == client) {
            slot = nullptr;
            if (Object *app = kel::ApplicationOf(client)) kel::DoMethod(app, KELM_Application_UnpushMethod, client, 0, 0);
            return 1;
        }
    return 0;
}

bool IsShownArea(Object *obj) {
    for (KELP_Class *c = OCLASS(obj); c; c = c->cl_Super)
        if (c == AreaClass) return (KEL_AREADATA(obj)->mad_Flags & KELADF_SHOWN) != 0;
    return false;
}

} // namespace

void EnsureLoaded(Object *space, ScreenspaceData *d) {
    if (d->loadState != kNotLoaded) return;
    d->loadState = kLoading;
    if (LONG(kel::DoMethod(space, KELM_Screenspace_Import, reinterpret_cast<ULONG>(kDefaultText))) <= 0 &&
        LONG(kel::DoMethod(space, KELM_Screenspace_Import, reinterpret_cast<ULONG>(kEnvIFF))) <= 0)
        kel::DoMethod(space, KELM_Screenspace_Import, reinterpret_cast<ULONG>(kOldIFF));
    if (!dataspace::FindItem(ItemsOf(Class(), space), KEL_PUBSCREEN_DESKTOPID)) {
        KEL_PubScreenDesc desktop;
        DesktopFromScreenMode(&desktop);
        kel::DoMethod(space, KELM_Screenspace_AddScreen, reinterpret_cast<ULONG>(&desktop));
    }
    d->loadState = kLoaded;
}

void TellClients(Object *space, ULONG id, bool applications) {
    ScreenspaceData *d = DataOf(Class(), space);
    {
        ListHeld held(space);
        for (Object *client : d->clients) {
            if (!client || !IsShownArea(client)) continue;
            Object *app = kel::ApplicationOf(client);
            if (!app) continue;
            // Dropped by the application when the client has left it meanwhile.
            kel::DoMethod(app, KELM_Application_PushMethod, client, KEL_PUSH_COUNT(2, 0, KELV_Push_CheckObject),
                          KELM_Screenroster_Update, id);
        }
    }
    if (!applications || d->loadState != kLoaded || id == 0 || !ApplistObject) return;
    IExec->ObtainSemaphore(reinterpret_cast<SignalSemaphore *>(ApplistObject));
    for (MinNode *n = reinterpret_cast<MinNode *>(kel::DoMethod(ApplistObject, KELM_Applist_GetHead)); n && n->mln_Succ;
         n = n->mln_Succ) {
        Object *app = BASEOBJECT(n);
        kel::DoMethod(app, KELM_Application_PushMethod, app, KEL_PUSH_COUNT(2, 0, 0), KELM_Application_RefreshScreen, id);
    }
    IExec->ReleaseSemaphore(reinterpret_cast<SignalSemaphore *>(ApplistObject));
}

} // namespace kel::screens

using namespace kel::screens;

ULONG ScreenspaceGetSize() { return sizeof(ScreenspaceData); }

ULONG ScreenspaceDispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    const ULONG *w = reinterpret_cast<const ULONG *>(msg);
    switch (msg->MethodID) {
    case OM_NEW: return New(cl, obj, reinterpret_cast<opSet *>(msg));
    case OM_DISPOSE: return Dispose(cl, obj, msg);
    case KELM_Screenspace_AddScreen: return AddScreen(cl, obj, reinterpret_cast<const KEL_PubScreenDesc *>(w[1]));
    case KELM_Dataspace_Remove: return Remove(cl, obj, msg);
    case KELM_Dataspace_Iterate: return Iterate(cl, obj, msg);
    case KELM_Screenspace_Import: return Import(obj, reinterpret_cast<CONST_STRPTR>(w[1]));
    case KELM_Screenspace_Export: return Export(cl, obj, w[1]);
    case KELM_Screenspace_Open: return OpenScreen(obj, DataOf(cl, obj), w[1], reinterpret_cast<CONST_STRPTR>(w[2]));
    case KELM_Screenspace_Close: return CloseScreen(DataOf(cl, obj), w[1]);
    case KELM_Screenspace_Default: return Default(DataOf(cl, obj));
    case KELM_Screenspace_AddClient: return AddClient(obj, DataOf(cl, obj), reinterpret_cast<Object *>(w[1]));
    case KELM_Screenspace_RemoveClient: return RemoveClient(obj, DataOf(cl, obj), reinterpret_cast<Object *>(w[1]));
    case KELM_Screenspace_NotifyClients: TellClients(obj, w[1], true); return 0;
    case KELM_Screenspace_Preview: return 0;
    }
    return kel::DoSuper(cl, obj, msg);
}
