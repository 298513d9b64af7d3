// The application's input loop: each NewInput call runs passes over every source of input
// (settings changes, return IDs, pushed methods, the tick, signal handlers, the desktop
// screen, the commodity broker, the REXX port and the window port) until one of them has
// something for the program or nothing is waiting.
#include "classes/application/application.h"
#include <desktop/desktop.h>
#include <intuition/screens.h>
#include <libraries/commodities.h>
#include <string.h>
#include <kel/ids/application.h>
#include <kel/ids/notify.h>
#include <kel/ids/window.h>

namespace {

constexpr ULONG kHotKeyID = 0x03131248;
constexpr ULONG kNoKey = ULONG(-1);
constexpr LONG kNextWindowKey = 18, kPreviousWindowKey = 19;
constexpr int kCycleWindows = 20;
constexpr size_t kCopiedMessageSize = 52;

// v starts at 0, so an object that does not answer the attribute reads as 0 or FALSE.
ULONG GetAttrOf(Object *o, ULONG attr) {
    ULONG v = 0;
    IIntuition->GetAttr(attr, o, &v);
    return v;
}

// The bit to wait on, for example mp_SigBit 5 gives 0x20. A null port gives 0, which lets WaitMask
// combine ports that may not exist, and the range test keeps the shift below 32.
ULONG SignalOf(struct MsgPort *port) { return port && port->mp_SigBit < 32 ? 1UL << port->mp_SigBit : 0; }

// One pushed method, if any: answers whether it counts as something that happened.
bool RunPushed(Object *app, ApplicationData *d, bool *wantTick) {
    // An entry that is put back answers false. If it counted as something that happened, the loop
    // would spin on it instead of letting the program wait, so *wantTick asks for the tick to
    // bring the loop round again.
    KEL_PushEntry e;
    if (!AppQueueTake(d->pushQueue, &e)) return false;
    // An entry without a destination is used up without a call and still counts, so the loop makes
    // another pass and reaches the entries behind it.
    if (!e.pe_Destination) return true;
    // The destination may have gone since the push. With this flag the application is asked for it
    // first, and the entry is dropped when it is not found.
    if ((e.pe_Flags & KELV_Push_CheckObject) &&
        !kel::DoMethod(app, KELM_Notify_FindObject, reinterpret_cast<ULONG>(e.pe_Destination)))
        return true;
    bool early = e.pe_Due && e.pe_Due >= Uptime(d);
    // Besides entries that are not due yet, those marked MoveDelay wait while moveDelay is above
    // 0, that is, until enough IDCMP_INTUITICKS have followed the last skipped mouse move in
    // WindowMessage.
    if (early || ((e.pe_Flags & KELV_Push_MoveDelay) && d->moveDelay)) {
        AppQueuePut(d->pushQueue, &e);
        *wantTick = true;
        return false;
    }
    kel::DoMethodA(e.pe_Destination, reinterpret_cast<Msg>(e.pe_Method));
    return true;
}

// A scaled timer advances on every 11th, 101st or 1001st tick.
void AdvanceTimer(KEL_InputHandlerNode *h) {
    ULONG scale = h->ihn_Flags & KELF_IHN_TIMERSCALEMASK;
    if (scale) {
        ULONG limit = scale == KELF_IHN_TIMERSCALE10 ? 10 : scale == KELF_IHN_TIMERSCALE100 ? 100 : 1000;
        // The upper 16 bits of ihn_Flags count the skipped ticks, and the lower 16 hold the real
        // flags. Both updates below must keep the lower half.
        ULONG counter = h->ihn_Flags >> 16;
        if (counter < limit) {
            h->ihn_Flags = (h->ihn_Flags & 0xffff) | ((counter + 1) << 16);
            return;
        }
        h->ihn_Flags &= 0xffff;
    }
    h->ihn_Current = UWORD(h->ihn_Current + 50);
}

// Walks the handlers with the cursor that RemInputHandler corrects, so that a handler
// may remove itself or others from inside its call.
template <typename F> void WalkHandlers(ApplicationData *d, F visit) {
    d->handlerCursor = reinterpret_cast<KEL_InputHandlerNode *>(d->handlers.mlh_Head);
    // The list's tail has a null successor, so the walk ends there and an empty list visits
    // nothing.
    while (d->handlerCursor && d->handlerCursor->ihn_Node.mln_Succ) {
        visit(d->handlerCursor);
        // The successor is read through the shared cursor after the visit. A successor saved
        // before the call could belong to a handler that the call removed.
        d->handlerCursor = reinterpret_cast<KEL_InputHandlerNode *>(d->handlerCursor->ihn_Node.mln_Succ);
    }
    d->handlerCursor = nullptr;
}

// Each collected tick adds 50 to a timer handler. With ihn_Millis 120 it reaches 50, 100, 150 and
// runs on the third tick, or on the 33rd with the scale of 10.
void Tick(ApplicationData *d) {
    if (!CollectTick(d)) return;
    WalkHandlers(d, [](KEL_InputHandlerNode *h) {
        if (!(h->ihn_Flags & KELF_IHN_TIMER)) return;
        AdvanceTimer(h);
        if (h->ihn_Current >= h->ihn_Millis) {
            // Cleared before the call, because the handler may remove its node there and h must
            // not be touched afterwards. What ran over the limit is dropped: after 150 of 120 the
            // count restarts at 0, not 30.
            h->ihn_Current = 0;
            kel::DoMethod(h->ihn_Object, h->ihn_Method, 0, reinterpret_cast<ULONG>(h));
        }
    });
    RestartOrEndTick(d);
}

// With received 0 every signal handler runs, otherwise those that share a bit with it. AppNewInput
// keeps received for all its passes, so a handler can run several times for one wakeup. Timer
// handlers are not called here, they just ask for the tick.
void SignalHandlers(ApplicationData *d, ULONG received, bool *wantTick) {
    WalkHandlers(d, [&](KEL_InputHandlerNode *h) {
        if (h->ihn_Flags & KELF_IHN_TIMER) {
            *wantTick = true;
        } else if (received == 0 || (h->ihn_Signals & received)) {
            kel::DoMethod(h->ihn_Object, h->ihn_Method, received, reinterpret_cast<ULONG>(h));
        }
    });
}

// New handlers join the list between walks, never during one, and get their first turn in a later
// pass. The signal mask is rebuilt from the whole list, leaving out timer handlers, which the tick
// drives.
void MovePendingHandlers(ApplicationData *d) {
    bool moved = false;
    while (Node *n = IExec->RemHead(reinterpret_cast<List *>(&d->pendingHandlers))) {
        IExec->AddTail(reinterpret_cast<List *>(&d->handlers), n);
        moved = true;
    }
    if (moved) {
        ULONG signals = 0;
        for (MinNode *n = d->handlers.mlh_Head; n->mln_Succ; n = n->mln_Succ) {
            auto *h = reinterpret_cast<KEL_InputHandlerNode *>(n);
            if (!(h->ihn_Flags & KELF_IHN_TIMER)) signals |= h->ihn_Signals;
        }
        d->handlerSignals = signals;
    }
}

// A null screen stands for any screen, so one open window anywhere is enough.
bool AnyWindowOnScreen(ApplicationData *d, struct Screen *screen) {
    bool found = false;
    ForEachWindow(d, [&](Object *w) {
        if (GetAttrOf(w, KELA_Window_Open) && (!screen || GetAttrOf(w, KELA_Window_Screen) == reinterpret_cast<ULONG>(screen)))
            found = true;
    });
    return found;
}

// closedForDesktop records that the iconifying was done here. Only then do the later notifications
// undo it, so an application that had no open window on that screen, for instance one already
// iconified, stays as it was.
bool ScreenNotification(Object *app, ApplicationData *d) {
    if (!d->notifyPort) return false;
    auto *m = reinterpret_cast<ScreenNotifyMessage *>(IExec->GetMsg(d->notifyPort));
    if (!m) return false;
    if (m->snm_Class == SNOTIFY_BEFORE_CLOSEDESKTOP) {
        d->closedForDesktop = false;
        if (AnyWindowOnScreen(d, m->snm_Object)) {
            d->closedForDesktop = true;
            IIntuition->SetAttrs(app, KELA_Application_Iconified, TRUE, TAG_DONE);
        }
    } else if ((m->snm_Class == SNOTIFY_AFTER_CLOSEDESKTOP && m->snm_Code == 0) ||
               m->snm_Class == SNOTIFY_AFTER_OPENDESKTOP) {
        if (d->closedForDesktop) {
            d->closedForDesktop = false;
            IIntuition->SetAttrs(app, KELA_Application_Iconified, FALSE, TAG_DONE);
        }
    }
    // Replied after the attributes are set, so that a sender waiting for the reply finds the
    // windows already told to close. m is not read after this.
    IExec->ReplyMsg(&m->snm_Message);
    return true;
}

// A commodity message: answers whether one came; *quit when the broker was told to kill.
bool CommodityMessage(Object *app, ApplicationData *d, bool *quit) {
    if (!d->brokerPort) return false;
    auto *m = reinterpret_cast<CxMsg *>(IExec->GetMsg(d->brokerPort));
    if (!m) return false;
    if (d->brokerHook)
        reinterpret_cast<ULONG (*)(struct Hook *, Object *, CxMsg *)>(d->brokerHook->h_Entry)(d->brokerHook, app, m);
    // Type and ID are fetched before the reply, which gives the message back. The hook above also
    // sees it while it is still ours.
    ULONG type = ICommodities->CxMsgType(m);
    ULONG id = ULONG(ICommodities->CxMsgID(m));
    IExec->ReplyMsg(reinterpret_cast<Message *>(m));
    if (type == CXM_IEVENT && id == kHotKeyID) {
        AppPushSet(d, app, KELA_Application_Iconified, d->iconified ? FALSE : TRUE);
    } else if (type == CXM_COMMAND) {
        switch (id) {
        case CXCMD_DISABLE: IIntuition->SetAttrs(app, KELA_Application_Active, FALSE, TAG_DONE); break;
        case CXCMD_ENABLE: IIntuition->SetAttrs(app, KELA_Application_Active, TRUE, TAG_DONE); break;
        case CXCMD_APPEAR: IIntuition->SetAttrs(app, KELA_Application_Iconified, FALSE, TAG_DONE); break;
        case CXCMD_DISAPPEAR: IIntuition->SetAttrs(app, KELA_Application_Iconified, TRUE, TAG_DONE); break;
        case CXCMD_KILL: *quit = true; break;
        }
    }
    return true;
}

// A REXX message: answers whether one came; *id gets a return ID the command asked for.
bool RexxMessage(Object *app, ApplicationData *d, ULONG *id) {
    if (!d->rexxPort) return false;
    struct RexxMsg *m = KELR_GetTRexxMsg(d->rexxPort);
    // The marker kRexxReplyFailed is not a message and must be neither read nor replied to, so it
    // counts as nothing received.
    if (!m || m == kRexxReplyFailed) return false;
    LONG rc = 0, returnID = 0;
    STRPTR result = nullptr;
    bool asksID = KELR_HandleRexxCommand(ApplicationClass, app, ARG0(m), &rc, &result, &returnID, m);
    KELR_ReplyTRexxMsg(d->rexxPort, m, result, rc);
    // An ID of 0 is the same as none for AppNewInput: the loop then goes on instead of returning
    // it.
    if (asksID) *id = ULONG(returnID);
    return true;
}

// Activates the next or the previous of the first 20 open, awake windows.
void CycleWindows(ApplicationData *d, LONG key) {
    Object *list[kCycleWindows];
    int count = 0, active = -1;
    ForEachWindow(d, [&](Object *w) {
        // The count is tested first, so list is never overrun. An active window behind the first
        // 20 goes unnoticed and leaves active at -1.
        if (count == kCycleWindows || !GetAttrOf(w, KELA_Window_Open) || GetAttrOf(w, KELA_Window_Sleep)) return;
        if (GetAttrOf(w, KELA_Window_Activate)) active = count;
        list[count++] = w;
    });
    if (!count) return;
    int pick;
    // Both directions wrap. With three windows and the last active (2), next picks 0; with the
    // first active, previous picks 2. With none active, next takes the first and previous the
    // last.
    if (key == kNextWindowKey) pick = active < 0 || active == count - 1 ? 0 : active + 1;
    else pick = active <= 0 ? count - 1 : active - 1;
    // The window is already open, so the activation rests on what the window class does when Open
    // is set to TRUE again.
    IIntuition->SetAttrs(list[pick], KELA_Window_Open, TRUE, TAG_DONE);
}

// Null when no window object shows it, for example for a message still queued after its window
// closed; the caller then just replies.
Object *WindowShowing(ApplicationData *d, struct Window *window) {
    Object *found = nullptr;
    ForEachWindow(d, [&](Object *w) {
        if (!found && GetAttrOf(w, KELA_Window_Window) == reinterpret_cast<ULONG>(window)) found = w;
    });
    return found;
}

bool IsMouseMove(struct Message *m) {
    return m && reinterpret_cast<IntuiMessage *>(m)->Class == IDCMP_MOUSEMOVE;
}

// One message of the window port; answers false when the port is empty.
bool WindowMessage(Object *app, ApplicationData *d) {
    struct Message *m = IExec->GetMsg(d->port);
    if (!m) return false;
    auto *am = reinterpret_cast<AppMessage *>(m);
    // Application window messages and Intuition messages share this port. Type and ID must both
    // match before the message is treated as an AppMessage.
    if (am->am_Type == AMTYPE_APPWINDOW && am->am_ID == KEL_AppWindowID) {
        if (Object *target = reinterpret_cast<Object *>(am->am_UserData))
            IIntuition->SetAttrs(target, KELA_Notify_AppMessage, am, TAG_DONE);
        IExec->ReplyMsg(m);
        return true;
    }
    auto *im = reinterpret_cast<IntuiMessage *>(m);
    if (im->Class == IDCMP_REFRESHWINDOW) {
        // Refreshing is done before the reply and does not pass through KELM_Window_Input.
        if (Object *w = WindowShowing(d, im->IDCMPWindow)) kel::DoMethod(w, KELM_Window_CheckRefresh);
        IExec->ReplyMsg(m);
        return true;
    }
    if (im->Class == IDCMP_MOUSEMOVE) {
        IExec->Forbid();
        // GetMsg unlinks m but leaves its ln_Succ, which still leads to what stood behind it. The
        // second test tells a real message from the list's tail, whose ln_Succ is null. Forbid
        // keeps other tasks from changing the list meanwhile.
        bool another = IsMouseMove(reinterpret_cast<Message *>(m->mn_Node.ln_Succ)) && m->mn_Node.ln_Succ->ln_Succ;
        IExec->Permit();
        if (another) {
            // A move directly followed by another is skipped, so of five moves in a row the
            // windows get just the last. Each skip sets the delay back to 5, and every
            // IDCMP_INTUITICKS message takes one off.
            d->moveDelay = 5;
            IExec->ReplyMsg(m);
            return true;
        }
    }
    if (im->Class == IDCMP_INTUITICKS && d->moveDelay > 0) d->moveDelay--;
    union {
        IntuiMessage msg;
        UBYTE bytes[kCopiedMessageSize];
    } copy;
    // The windows work on this copy, since the message is replied before they see it. Nothing
    // below the reply may read m.
    memcpy(copy.bytes, m, kCopiedMessageSize);
    // A wheel turn's record lives in the message: it is copied too, since the reply hands
    // the message back.
    IntuiWheelData wheel{};
    if (copy.msg.Class == IDCMP_EXTENDEDMOUSE && (copy.msg.Code & IMSGCODE_INTUIWHEELDATA) && copy.msg.IAddress) {
        wheel = *static_cast<const IntuiWheelData *>(copy.msg.IAddress);
        copy.msg.IAddress = &wheel;
    }
    // So is a gadget's list of changed attributes: the window system frees it with the
    // message.
    TagItem *updated = nullptr;
    if (copy.msg.Class == IDCMP_IDCMPUPDATE && copy.msg.IAddress) {
        // When cloning fails, IAddress becomes null and the windows get the message without a
        // list, never a pointer into the replied message.
        updated = IUtility->CloneTagItems(static_cast<const TagItem *>(copy.msg.IAddress));
        copy.msg.IAddress = updated;
    }
    IExec->ReplyMsg(m);
    d->lastQualifier = copy.msg.Qualifier;
    ULONG key = kNoKey;
    if (copy.msg.Class == IDCMP_RAWKEY) {
        LONG found = KELP_TestIntuiMsg(app, &copy.msg);
        if (found == kNextWindowKey || found == kPreviousWindowKey) {
            CycleWindows(d, found);
            // The cycling keys end here: neither the windows nor RawKeyHandler see them. updated
            // is still null, as it is set for IDCMP_IDCMPUPDATE alone, so there is nothing to
            // free.
            return true;
        }
        key = ULONG(found);
    }
    bool taken = false;
    ForEachWindow(d, [&](Object *w) {
        // The first window that answers other than 0 takes the message. ForEachWindow walks on,
        // but taken keeps the remaining windows from being asked.
        if (!taken) taken = kel::DoMethod(w, KELM_Window_Input, reinterpret_cast<ULONG>(&copy.msg), key) != 0;
    });
    // Raw keys and ticks go to the application whether or not a window took them.
    if (copy.msg.Class == IDCMP_RAWKEY || copy.msg.Class == IDCMP_INTUITICKS)
        kel::DoMethod(app, KELM_Application_RawKeyHandler, reinterpret_cast<ULONG>(&copy.msg));
    // Freed only now, because the copy given to the windows points to it.
    if (updated) IUtility->FreeTagItems(updated);
    return true;
}

// Each source that a pass polls needs its signal here, or the program would sleep through its
// input. A new source must be added in both places.
ULONG WaitMask(ApplicationData *d) {
    ULONG mask = SignalOf(d->port) | SignalOf(d->brokerPort) | SignalOf(d->notifyPort) |
                 SignalOf(d->appRegistrationPort) | SignalOf(d->iconPort) | d->handlerSignals;
    if (d->helpHandle) mask |= d->helpSignal;
    if (d->rexxPort) mask |= KELR_TRexxSignal(d->rexxPort);
    if (d->timer) mask |= SignalOf(d->timer->Request.io_Message.mn_ReplyPort);
    return mask;
}

} // namespace

// signals carries the received signals in and the mask to wait for out. It is 0 again whenever an
// ID is returned, which tells the program to call once more before waiting. A null pointer is
// allowed: every signal handler then runs, and bufferedQueue is left alone.
ULONG AppNewInput(Object *app, ULONG *signals) {
    ApplicationData *d = AppData(app);
    ULONG received = 0;
    if (signals) {
        received = *signals;
        *signals = 0;
    }
    for (;;) {
        if (d->configChanged) {
            // Cleared before the refresh, so that a change made during it is not lost and is
            // handled by the next call.
            d->configChanged = false;
            if (!d->quitRequested) kel::DoMethod(app, KELM_Application_RefreshConfig);
            // The program waits on the word next: the port's own signal brings it straight back.
            if (signals) {
                *signals = WaitMask(d);
                SignalPort(d->port);
            }
            return 0;
        }
        ULONG id;
        // One ID goes out per call, the buffered ones first, and the rest stay queued. This stands
        // before any polling, so an ID queued by one pass is returned before the next pass handles
        // more input.
        if ((signals && AppQueueTake(d->bufferedQueue, &id)) || AppQueueTake(d->returnQueue, &id)) return id;
        // A quit whose ID found the queue full still reaches the program once.
        if (d->quitPending) {
            d->quitPending = false;
            return KELV_Application_ReturnID_Quit;
        }
        bool wantTick = false;
        bool happened = RunPushed(app, d, &wantTick);
        Tick(d);
        SignalHandlers(d, received, &wantTick);
        if (wantTick) {
            // Renewed in every pass that still needs the tick.
            d->timerLife = 100;
            StartTick(d);
        }
        MovePendingHandlers(d);
        // Unlike ||, |= always calls the right side, so each source gets its turn even when an
        // earlier one had something.
        happened |= ScreenNotification(app, d);
        bool quit = false;
        happened |= CommodityMessage(app, d, &quit);
        if (quit) return KELV_Application_ReturnID_Quit;
        ULONG rexxID = 0;
        happened |= RexxMessage(app, d, &rexxID);
        if (rexxID) return rexxID;
        // While iconified: the desktop icon and menu item, the requests of the application library.
        if (d->iconified && IconPortMessages(d)) IIntuition->SetAttrs(app, KELA_Application_Iconified, FALSE, TAG_DONE);
        // iconified is read again, since the line above may just have ended that state.
        if (d->iconified && RegistrationMessages(app, d))
            IIntuition->SetAttrs(app, KELA_Application_Iconified, FALSE, TAG_DONE);
        HelpViewerMessages(d);
        // One window message per pass: return IDs and pushed methods it caused are dealt with
        // before the next message.
        if (WindowMessage(app, d)) continue;
        if (happened) continue;
        // Reached only after a pass in which nothing happened, so the program can wait on the
        // mask.
        if (signals) *signals = WaitMask(d);
        return 0;
    }
}

// Runs the command at once without a REXX message, hence the null at the end. A return ID it asks
// for is queued through AppReturnID and comes out of a later AppNewInput, while the caller gets
// the command's return code. The result string is not passed on.
ULONG AppSyncRexx(Object *app, CONST_STRPTR command) {
    LONG rc = 0, returnID = 0;
    STRPTR result = nullptr;
    if (KELR_HandleRexxCommand(ApplicationClass, app, command, &rc, &result, &returnID, nullptr))
        AppReturnID(AppData(app), ULONG(returnID));
    return ULONG(rc);
}
