// The locked-layer loop: a gesture's own input loop on one window, with the screen or all
// of its layers locked while it runs so that nothing else draws under it.
#include "locked_layer.h"
#include "../frame/utility_helpers.h"
#include <dos/dosextens.h>
#include <intuition/intuition.h>
#include <intuition/screens.h>
#include <graphics/clip.h>
#include <kel/ids/window.h>
#include <tavro/quiet_requesters.h>

namespace {

constexpr ULONG kScreenLockMicros = 1000000;
constexpr ULONG kWatchdogMicros = 250000;
constexpr int kLayerAttempts = 3;
constexpr ULONG kBusyDelayTicks = 5;
constexpr ULONG kGestureWindowFlags = WFLG_RMBTRAP | WFLG_REPORTMOUSE;

// "env:kel/nolock" switches locking off; looked for without a requester.
bool NoLockFlagFile() {
    tavro::QuietRequesters quiet;
    BPTR lock = IDOS->Lock("env:kel/nolock", SHARED_LOCK);
    if (lock) IDOS->UnLock(lock);
    return lock != 0;
}

// Locks every layer of the screen when its layer info is free; the test and the lock are
// not separated by a task switch. Three busy attempts, five ticks apart, give up.
bool LockAllLayersWhenFree(Layer_Info *li) {
    for (int attempt = 0; attempt < kLayerAttempts; attempt++) {
        IExec->Forbid();
        if (!li->Lock.ss_Owner) {
            ILayers->LockLayers(li);
            IExec->Permit();
            return true;
        }
        IExec->Permit();
        IDOS->Delay(kBusyDelayTicks);
    }
    return false;
}

void StartWatchdog(TimeRequest *timer) {
    timer->Request.io_Command = TR_ADDREQUEST;
    timer->Time.Seconds = 0;
    timer->Time.Microseconds = kWatchdogMicros;
    IExec->SendIO(&timer->Request);
}

// The loop shares the application's port with its other windows: their messages are kept
// aside and handed back, in their order, ahead of what arrives later.
void GiveBack(MsgPort *port, MinList *kept) {
    IExec->Forbid();
    while (Node *n = IExec->RemTail(reinterpret_cast<List *>(kept))) IExec->AddHead(&port->mp_MsgList, n);
    const bool any = !IsListEmpty(&port->mp_MsgList);
    IExec->Permit();
    if (any && port->mp_SigTask) IExec->Signal(static_cast<Task *>(port->mp_SigTask), 1UL << port->mp_SigBit);
}

// Takes every queued message of the window to the message hook; true when the loop ended
// (*result says how).
bool HandleQueued(Window *window, APTR data, Hook *message, MinList *kept, bool *handled, BOOL *result) {
    MsgPort *port = window->UserPort;
    while (auto *im = reinterpret_cast<IntuiMessage *>(IExec->GetMsg(port))) {
        if (im->IDCMPWindow != window) {
            IExec->AddTail(reinterpret_cast<List *>(kept), &im->ExecMessage.mn_Node);
            continue;
        }
        *handled = true;
        LONG answer = kLoopCancel;
        if (im->Class != IDCMP_INACTIVEWINDOW) answer = LONG(IUtility->CallHookPkt(message, data, im));
        IExec->ReplyMsg(&im->ExecMessage);
        if (answer == kLoopSuccess || answer == kLoopCancel) {
            *result = answer == kLoopSuccess;
            return true;
        }
    }
    return false;
}

} // namespace

BOOL KELP_HandleLockedStuff(Window *window, APTR data, Hook *startup, Hook *message, Hook *wait, Hook *shutdown,
                            ULONG lockFlags, Object *windowObject) {
    if (!window || !message || !window->UserPort) return FALSE;
    const ULONG oldIDCMP = window->IDCMPFlags;
    const ULONG oldFlags = window->Flags;
    if ((lockFlags & (kLockScreen | kLockAllLayers)) && NoLockFlagFile()) lockFlags &= ~(kLockScreen | kLockAllLayers);

    Screen *screen = window->WScreen;
    TimeRequest *timer = nullptr;
    bool layersLocked = false, screenLocked = false;
    if (lockFlags & (kLockScreen | kLockAllLayers)) {
        timer = KELP_CreateTimer(UNIT_VBLANK);
        if (!timer) return FALSE;
        if (lockFlags & kLockAllLayers) layersLocked = LockAllLayersWhenFree(&screen->LayerInfo);
        else screenLocked = IIntuition->LockScreen(screen, kScreenLockMicros) != 0;
    }
    const bool lockMissing = timer && !layersLocked && !screenLocked;

    if (windowObject) kel::DoMethod(windowObject, KELM_Window_LockMode, 1);
    IIntuition->ModifyIDCMP(window, kLockedLoopIDCMP);
    IExec->Forbid();
    window->Flags |= kGestureWindowFlags;
    IExec->Permit();

    BOOL result = FALSE;
    if (!lockMissing && (!startup || IUtility->CallHookPkt(startup, data, nullptr))) {
        if (timer) StartWatchdog(timer);
        MinList kept;
        IExec->NewList(reinterpret_cast<List *>(&kept));
        const ULONG portSignal = 1UL << window->UserPort->mp_SigBit;
        const ULONG timerSignal = timer ? 1UL << timer->Request.io_Message.mn_ReplyPort->mp_SigBit : 0;
        bool handled = false;
        while (!HandleQueued(window, data, message, &kept, &handled, &result)) {
            const ULONG mask = portSignal | timerSignal;
            if (wait) IUtility->CallHookPkt(wait, data, reinterpret_cast<APTR>(mask));
            else IExec->Wait(mask);
            // Without input for a whole period while locks are held, the gesture ends.
            if (timer && IExec->CheckIO(&timer->Request)) {
                IExec->WaitIO(&timer->Request);
                if (!handled) break;
                handled = false;
                StartWatchdog(timer);
            }
        }
        if (timer) {
            if (!IExec->CheckIO(&timer->Request)) IExec->AbortIO(&timer->Request);
            IExec->WaitIO(&timer->Request);
        }
        GiveBack(window->UserPort, &kept);
        if (shutdown) IUtility->CallHookPkt(shutdown, data, nullptr);
    }

    if (layersLocked) ILayers->UnlockLayers(&screen->LayerInfo);
    if (screenLocked) IIntuition->UnlockScreen(screen);
    KELP_DeleteTimer(timer);
    IExec->Forbid();
    window->Flags &= ~(kGestureWindowFlags & ~oldFlags);
    IExec->Permit();
    IIntuition->ModifyIDCMP(window, oldIDCMP);
    if (windowObject) kel::DoMethod(windowObject, KELM_Window_LockMode, 0);
    return result;
}
