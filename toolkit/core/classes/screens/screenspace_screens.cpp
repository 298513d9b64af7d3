// Opening and closing the described screens: each open screen is a Pubscreen.kel object
// whose process is named after the description's ID; closing signals that process.
#include "classes/screens/screens.h"
#include "classes/dataspace/dataspace.h"
#include <dos/dos.h>
#include <intuition/screens.h>
#include <proto/intuition.h>
#include <stdio.h>
#include <string.h>
#include <kel/ids/application.h>

namespace kel::screens {
namespace {

// Looks up a screen's description and starts or ends the process that serves the screen. An open
// copies the description out under the service's own semaphore, then takes screensLock to check
// the public screens and fill a free slot in d->screens. A close finds the process by the name
// that both sides build from the ID, signals it and waits briefly for its end.
constexpr int kCloseChecks = 9;
// At 50 ticks a second, nine checks with two ticks after each give up after 18 ticks, or 360 ms.
constexpr ULONG kCloseWaitTicks = 2;
constexpr LONG kClosePriority = 5;

void ProcessName(ULONG id, char (&name)[32]) { snprintf(name, sizeof name, kProcessNameFormat, static_cast<unsigned long>(id)); }

// The description by ID (no name given), by ID or name (both), or by name (ID 0).
bool FindDesc(Object *space, ScreenspaceData *d, ULONG id, CONST_STRPTR name, KEL_PubScreenDesc *found) {
    const bool named = name && *name;
    if (!id && !named) return false;
    SignalSemaphore *list = reinterpret_cast<SignalSemaphore *>(space);
    IExec->ObtainSemaphore(list);
    // Loading and walking share one hold of the semaphore, and *found gets a full copy because the
    // item may change or go after the release.
    EnsureLoaded(space, d);
    bool hit = false;
    for (KEL_DataspaceItem *item = dataspace::First(dataspace::InstanceOf(LookupBuiltinClass(kServiceName)->cl_Super, space));
         item && !hit; item = dataspace::Next(item)) {
        const KEL_PubScreenDesc &desc = reinterpret_cast<const DescPair *>(KEL_DSITEM_DATA(item))->current;
        // The first item that fits either key wins, so with both given an earlier name match beats
        // a later ID match.
        hit = (id && desc.psd_ID == id) || (named && IUtility->Stricmp(desc.psd_Name, name) == 0);
        if (hit) *found = desc;
    }
    IExec->ReleaseSemaphore(list);
    return hit;
}

bool PublicScreenOpen(const char *name) {
    List *list = IIntuition->LockPubScreenList();
    bool open = false;
    for (Node *n = list->lh_Head; n->ln_Succ && !open; n = n->ln_Succ)
        open = n->ln_Name && IUtility->Stricmp(n->ln_Name, name) == 0 && reinterpret_cast<PubScreenNode *>(n)->psn_Screen;
    IIntuition->UnlockPubScreenList();
    return open;
}

bool TaskThere(const char *name) {
    IExec->Forbid();
    const bool there = IExec->FindTask(name) != nullptr;
    IExec->Permit();
    return there;
}

} // namespace

// Call it with screensLock held, as both callers here do. An object that still reports a process
// stays; the others are disposed and their slots set to null, which marks them free.
void SweepScreens(ScreenspaceData *d) {
    for (Object *&screen : d->screens) {
        if (!screen) continue;
        ULONG task = 0;
        IIntuition->GetAttr(KELA_Process_Task, screen, &task);
        if (task) continue;
        KEL_DisposeObject(screen);
        screen = nullptr;
    }
}

ULONG OpenScreen(Object *space, ScreenspaceData *d, ULONG id, CONST_STRPTR name) {
    KEL_PubScreenDesc desc;
    if (!FindDesc(space, d, id, name, &desc)) return 0;
    IExec->ObtainSemaphore(&d->screensLock);
    ULONG result = 0;
    if (desc.psd_ID == KEL_PUBSCREEN_DESKTOPID) {
        result = KEL_PUBSCREEN_DESKTOPID;
    } else if (PublicScreenOpen(desc.psd_Name)) {
        result = desc.psd_ID;
    } else {
        SweepScreens(d);
        for (Object *&slot : d->screens) {
            // With no slot free even after the sweep, the loop runs out and the result stays 0. A
            // failed creation leaves its slot null for the next call.
            if (slot) continue;
            char processName[32];
            ProcessName(desc.psd_ID, processName);
            slot = KEL_NewObject("Pubscreen.kel", KELA_Process_Name, ULONG(processName), KELA_Pubscreen_Desc, ULONG(&desc),
                                 TAG_DONE);
            result = slot ? desc.psd_ID : 0;
            break;
        }
    }
    IExec->ReleaseSemaphore(&d->screensLock);
    return result;
}

ULONG CloseScreen(ScreenspaceData *d, ULONG id) {
    char name[32];
    ProcessName(id, name);
    IExec->ObtainSemaphore(&d->screensLock);
    ULONG result = 0;
    // Forbid spans lookup and signal so that the task cannot end in between. After Permit the
    // pointer just tells that a process was found; TaskThere searches by name again.
    IExec->Forbid();
    Task *task = IExec->FindTask(name);
    if (task) {
        IExec->SetTaskPri(task, kClosePriority);
        IExec->Signal(task, SIGBREAKF_CTRL_C);
    }
    IExec->Permit();
    for (int check = 0; task && check < kCloseChecks; check++) {
        if (!TaskThere(name)) {
            result = 1;
            break;
        }
        IDOS->Delay(kCloseWaitTicks);
    }
    // A screen object whose process ended holds the library open for it until it goes.
    if (result) SweepScreens(d);
    IExec->ReleaseSemaphore(&d->screensLock);
    return result;
}

} // namespace kel::screens
