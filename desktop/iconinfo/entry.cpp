// The information method that stands in for the desktop's: one InfoWindow per request,
// served in the process that asked until the window closes; the change notifications of
// the object and its icon; information windows for dropped icons.
#include "iconinfo.h"
#include <desktop/desktop.h>
#include <desktop/icon.h>
#include <dos/dostags.h>
#include <interfaces/dos.h>
#include <interfaces/graphics.h>
#include <interfaces/icon.h>
#include <interfaces/intuition.h>
#include <interfaces/quarn.h>
#include <interfaces/utility.h>
#include <intuition/screens.h>
#include <proto/exec.h>
#include <cstring>
#include <initializer_list>
#include <new>

namespace iconinfo {
namespace {

bool SameObject(InfoWindow *iw, BPTR lock, CONST_STRPTR compareName) {
    return IDOS->SameLock(iw->lock, lock) == LOCK_SAME && IUtility->Stricmp(iw->name, compareName) == 0;
}

// An open window of the same object comes to the front instead of a second one.
bool BringExistingToFront(BPTR lock, CONST_STRPTR name) {
    CONST_STRPTR compareName = IUtility->Stricmp(name, "Disk") == 0 ? "" : name;
    bool found = false;
    IExec->ObtainSemaphore(&gProgram.listSemaphore);
    for (MinNode *n = gProgram.infoWindows.mlh_Head; n->mln_Succ; n = n->mln_Succ) {
        auto *iw = reinterpret_cast<InfoWindow *>(n);
        if (SameObject(iw, lock, compareName)) {
            IExec->Signal(iw->task, SIGBREAKF_CTRL_F);
            found = true;
            break;
        }
    }
    IExec->ReleaseSemaphore(&gProgram.listSemaphore);
    return found;
}

void CutToDirectory(char *path) {
    char *part = const_cast<char *>(reinterpret_cast<const char *>(IDOS->PathPart(path)));
    *part = 0;
}

BOOL InformationEntry(QuarnIFace *self, BPTR lock, CONST_STRPTR name, Screen *screen) {
    Program &p = gProgram;
    if (!IExec->AttemptSemaphoreShared(&p.runSemaphore)) return FALSE;
    if (!name) name = "";
    if (BringExistingToFront(lock, name)) {
        IExec->ReleaseSemaphore(&p.runSemaphore);
        return FALSE;
    }
    if (p.commodityDisabled) {
        IExec->ReleaseSemaphore(&p.runSemaphore);
        return p.previousInfoMethod(self, lock, name, screen);
    }
    auto *iw = static_cast<InfoWindow *>(IExec->AllocVec(sizeof(InfoWindow), MEMF_CLEAR));
    if (!iw) {
        IExec->ReleaseSemaphore(&p.runSemaphore);
        return FALSE;
    }
    new (iw) InfoWindow{};
    iw->toggleSignal = -1;
    IUtility->Strlcpy(iw->name, name, sizeof iw->name);
    iw->lock = lock;
    iw->screen = screen;
    if (Option(ArgLoadPath)) IUtility->Strlcpy(iw->loadPath, Option(ArgLoadPath), sizeof iw->loadPath);
    if (Option(ArgSavePath)) IUtility->Strlcpy(iw->savePath, Option(ArgSavePath), sizeof iw->savePath);

    if (IDOS->NameFromLock(lock, iw->path, sizeof iw->path)) {
        if (iw->name[0]) IDOS->AddPart(iw->path, iw->name, sizeof iw->path);
        else if (BPTR parent = IDOS->ParentDir(lock)) {
            iw->lock = parent;
            iw->ownsLock = TRUE;
            IUtility->Strlcpy(iw->name, IDOS->FilePart(iw->path), sizeof iw->name);
        } else {
            IUtility->Strlcpy(iw->name, "Disk", sizeof iw->name);
        }
    } else {
        iw->path[0] = 0;
    }
    BPTR oldDir = IDOS->CurrentDir(iw->lock);
    iw->pen = -1;
    iw->task = IExec->FindTask(nullptr);
    IExec->ObtainSemaphore(&p.listSemaphore);
    IExec->AddTail(reinterpret_cast<List *>(&p.infoWindows), reinterpret_cast<Node *>(&iw->node));
    IExec->ReleaseSemaphore(&p.listSemaphore);

    bool lockedScreen = false;
    if (!iw->screen) {
        iw->screen = IIntuition->LockPubScreen(nullptr);
        lockedScreen = iw->screen != nullptr;
    }
    BOOL result = FALSE;
    bool passOn = false;
    LONG isDefault = FALSE;
    iw->diskObject = IIcon->GetIconTags(iw->name, ICONGETA_FailIfUnavailable, FALSE, ICONGETA_Screen, ULONG(iw->screen),
                                        ICONGETA_IsDefaultIcon, ULONG(&isDefault), TAG_DONE);
    // A volume's root without an icon of its own gets the default disk icon.
    if (iw->diskObject && isDefault && iw->diskObject->do_Type != WBDISK && IUtility->Stricmp(iw->name, "Disk") == 0) {
        BPTR parent = IDOS->ParentDir(iw->lock);
        if (!parent) {
            IIcon->FreeDiskObject(iw->diskObject);
            iw->diskObject = IIcon->GetIconTags(nullptr, ICONGETA_GetDefaultType, WBDISK, ICONGETA_Screen,
                                                ULONG(iw->screen), TAG_DONE);
        }
        IDOS->UnLock(parent);
    }
    iw->defaultIcon = isDefault;
    if (iw->diskObject) {
        UBYTE type = iw->diskObject->do_Type;
        if (type == WBDISK && IUtility->Stricmp(iw->name, "Disk") == 0) {
            CutToDirectory(iw->path);
            iw->name[0] = 0;
        }
        if (type == 0 || type > WBGARBAGE) {
            passOn = true;
        } else if ((iw->windowObject = BuildWindow(iw)) && FillWindow(iw)) {
            if (OpenInfoWindow(iw)) {
                if ((type == WBDRAWER || type == WBGARBAGE) && Switch(ArgAutoGetSize)) ComputeDrawerSize(iw);
                StartNotifications(iw);
                LONG close = 0;
                while (!close) {
                    // The size walk may have asked for the window to close.
                    ULONG got = IExec->SetSignal(0, 0) & SIGBREAKF_CTRL_C;
                    if (got) IExec->SetSignal(0, SIGBREAKF_CTRL_C);
                    else got = IExec->Wait(iw->signalMask);
                    close = HandleEvents(iw, got);
                }
                result = close > 0 ? TRUE : FALSE;
                EndNotifications(iw);
            }
        }
        CloseInfoWindow(iw);
    }
    if (iw->diskObject) IIcon->FreeDiskObject(iw->diskObject);
    if (iw->drawerSource) IIcon->FreeDiskObject(iw->drawerSource);
    if (iw->appPort) {
        while (::Message *m = IExec->GetMsg(iw->appPort)) IExec->ReplyMsg(m);
        IExec->DeleteMsgPort(iw->appPort);
    }
    IExec->ObtainSemaphore(&p.listSemaphore);
    IExec->Remove(reinterpret_cast<Node *>(&iw->node));
    IExec->ReleaseSemaphore(&p.listSemaphore);
    if (iw->ownsLock) IDOS->UnLock(iw->lock);
    if (iw->pen >= 0 && iw->screen) IGraphics->ReleasePen(iw->screen->ViewPort.ColorMap, iw->pen);
    if (lockedScreen) IIntuition->UnlockPubScreen(nullptr, iw->screen);
    IDOS->CurrentDir(oldDir);
    IExec->FreeVec(iw);
    IExec->ReleaseSemaphore(&p.runSemaphore);
    if (passOn) return p.previousInfoMethod(self, lock, name, screen);
    return result;
}

} // namespace

BOOL ReplacementInfoMethod(QuarnIFace *self, BPTR lock, CONST_STRPTR name, Screen *screen) {
    Task *me = IExec->FindTask(nullptr);
    const char here = 0;
    const ULONG lower = ULONG(me->tc_SPLower);
    const ULONG left = lower && ULONG(&here) > lower ? ULONG(&here) - lower : 0xFFFFFFFF;
    if (left > 14335) return InformationEntry(self, lock, name, screen);
    // Too little stack left for the window: a private one for the time of the request.
    auto *block = static_cast<UBYTE *>(IExec->AllocVec(16396, MEMF_ANY));
    if (!block) return FALSE;
    auto *swap = reinterpret_cast<StackSwapStruct *>(block);
    swap->stk_Lower = block + 12;
    swap->stk_Upper = ULONG(block + 16396);
    swap->stk_Pointer = block + 16396;
    IExec->StackSwap(swap);
    BOOL result = InformationEntry(self, lock, name, screen);
    IExec->StackSwap(swap);
    IExec->FreeVec(block);
    return result;
}

void StartNotifications(InfoWindow *iw) {
    IExec->SetSignal(0, SIGBREAKF_CTRL_D | SIGBREAKF_CTRL_E);
    if (!iw->iconNotify) {
        NotifyRequest &r = iw->iconRequest;
        r = NotifyRequest{};
        IUtility->SNPrintf(iw->iconNotifyName, sizeof iw->iconNotifyName, "%s.info", iw->name[0] ? iw->name : "Disk");
        r.nr_Name = reinterpret_cast<UBYTE *>(iw->iconNotifyName);
        r.nr_Flags = NRF_SEND_SIGNAL;
        r.nr_stuff.nr_Signal.nr_Task = iw->task;
        r.nr_stuff.nr_Signal.nr_SignalNum = SIGBREAKB_CTRL_D;
        if (IDOS->StartNotify(&r)) iw->iconNotify = &r;
    }
    if (!iw->fileNotify) {
        NotifyRequest &r = iw->fileRequest;
        r = NotifyRequest{};
        r.nr_Name = reinterpret_cast<UBYTE *>(iw->name[0] ? iw->name : iw->path);
        r.nr_Flags = NRF_SEND_SIGNAL;
        r.nr_stuff.nr_Signal.nr_Task = iw->task;
        r.nr_stuff.nr_Signal.nr_SignalNum = SIGBREAKB_CTRL_E;
        if (IDOS->StartNotify(&r)) iw->fileNotify = &r;
    }
}

void EndNotifications(InfoWindow *iw) {
    for (NotifyRequest **r : {&iw->iconNotify, &iw->fileNotify}) {
        if (*r) IDOS->EndNotify(*r);
        *r = nullptr;
    }
    IExec->SetSignal(0, SIGBREAKF_CTRL_D | SIGBREAKF_CTRL_E);
}

namespace {
// A process of its own for each dropped icon: its name is the object's full path.
void DroppedIconProcess() {
    Task *me = IExec->FindTask(nullptr);
    char path[257];
    IUtility->Strlcpy(path, me->tc_Node.ln_Name ? me->tc_Node.ln_Name : "", sizeof path);
    CONST_STRPTR file = IDOS->FilePart(path);
    char name[257];
    IUtility->Strlcpy(name, file, sizeof name);
    *const_cast<char *>(reinterpret_cast<const char *>(IDOS->PathPart(path))) = 0;
    BPTR dir = IDOS->Lock(path, SHARED_LOCK);
    if (!dir) return;
    if (Screen *s = IIntuition->LockPubScreen(nullptr)) {
        IQuarn->QNInfo(dir, name, s);
        IIntuition->UnlockPubScreen(nullptr, s);
    }
    IDOS->UnLock(dir);
}
} // namespace

void HandleDroppedIcons(const AppMessage *msg) {
    for (LONG k = 0; k < msg->am_NumArgs; k++) {
        char path[257];
        if (!FullPath(msg->am_ArgList[k].wa_Lock, msg->am_ArgList[k].wa_Name, path, sizeof path)) continue;
        IDOS->CreateNewProcTags(NP_Entry, ULONG(DroppedIconProcess), NP_Name, ULONG(path), NP_StackSize, 8192,
                                TAG_DONE);
    }
}

} // namespace iconinfo
