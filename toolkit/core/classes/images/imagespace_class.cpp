// Imagespace.kel: the library's one image cache. It is a semaphore held around every use
// of its record list, keeps one record per description text and screen with a count of its users,
// and runs a process that flushes the unused records of a screen about to close.
#include "../../images/image_cache.h"
#include <kel/attribute_table.h>
#include <dos/dos.h>
#include <intuition/screens.h>
#include <proto/dos.h>
#include <proto/exec.h>
#include <proto/intuition.h>
#include <kel/ids/application.h>
#include <kel/ids/image.h>
#include <kel/ids/notify.h>

namespace {

ImagespaceData *DataOf(KELP_Class *cl, Object *obj) { return static_cast<ImagespaceData *>(INST_DATA(cl, obj)); }

void Lock(Object *obj) { kel::DoMethod(obj, KELM_Semaphore_Obtain); }
void Unlock(Object *obj) { kel::DoMethod(obj, KELM_Semaphore_Release); }

// A value beginning with "0" switches the screen watcher off.
bool WatcherWanted() {
    char value[16] = {};
    return !(IDOS->GetVar("kelscreennotify", value, sizeof value, 0) >= 0 && value[0] == '0');
}

ULONG New(KELP_Class *cl, Object *obj, Msg msg) {
    auto *made = reinterpret_cast<Object *>(kel::DoSuper(cl, obj, msg));
    if (!made) return 0;
    ImagespaceData *d = DataOf(cl, made);
    IExec->NewList(reinterpret_cast<List *>(&d->records));
    d->watcher = nullptr;
    // The cache works without its watcher; records of closed screens then wait for a flush.
    if (WatcherWanted())
        d->watcher = KEL_NewObject("Process.kel", KELA_Process_SourceClass, ULONG(cl), KELA_Process_SourceObject,
                                   ULONG(made), KELA_Process_Priority, 1, KELA_Process_Name,
                                   ULONG("KEL imagespace screen notify"), KELA_Process_Child, 0, TAG_DONE);
    return reinterpret_cast<ULONG>(made);
}

ULONG Flush(KELP_Class *cl, Object *obj, KEL_ImageRecord *only, Screen *screen, ULONG force) {
    ImagespaceData *d = DataOf(cl, obj);
    ULONG removed = 0;
    Lock(obj);
    for (MinNode *n = d->records.mlh_Head, *next; (next = n->mln_Succ); n = next) {
        auto *r = reinterpret_cast<KEL_ImageRecord *>(n);
        const bool matches = only ? r == only : screen ? r->ir_Screen == screen : true;
        if (!matches || (r->ir_Users > 0 && !force)) continue;
        IExec->Remove(reinterpret_cast<Node *>(n));
        if (r->ir_Kill) r->ir_Kill(r);
        else FreeImageRecord(r);
        removed++;
    }
    Unlock(obj);
    return removed;
}

ULONG Dispose(KELP_Class *cl, Object *obj, Msg msg) {
    ImagespaceData *d = DataOf(cl, obj);
    Flush(cl, obj, nullptr, nullptr, 1);
    if (d->watcher) KEL_DisposeObject(d->watcher);
    d->watcher = nullptr;
    return kel::DoSuper(cl, obj, msg);
}

void ReplyAll(MsgPort *port) {
    while (Message *m = IExec->GetMsg(port)) IExec->ReplyMsg(m);
}

// The screen watcher, on its own process: every screen about to close first has the
// unused records made for it flushed. The close waits for the reply, so the records go
// while their screen's pens and bitmaps are still there.
ULONG Watch(Object *obj, volatile ULONG *stop) {
    MsgPort *port = IExec->CreateMsgPort();
    if (!port) return 0;
    APTR registration = IIntuition->StartScreenNotifyTags(SNA_Notify, SNOTIFY_BEFORE_CLOSESCREEN | SNOTIFY_WAIT_REPLY,
                                                          SNA_MsgPort, ULONG(port), SNA_Priority, 0, TAG_END);
    if (!registration) {
        IExec->DeleteMsgPort(port);
        return 0;
    }
    const ULONG portSignal = port->mp_SigBit < 32 ? 1UL << port->mp_SigBit : 0;
    while (portSignal && !*stop) {
        auto *m = reinterpret_cast<ScreenNotifyMessage *>(IExec->GetMsg(port));
        if (!m) {
            IExec->Wait(portSignal | SIGBREAKF_CTRL_C);
            continue;
        }
        if (m->snm_Request == registration && m->snm_Class == SNOTIFY_BEFORE_CLOSESCREEN && m->snm_Object)
            kel::DoMethod(obj, KELM_Imagespace_Flush, 0, ULONG(m->snm_Object), 0);
        IExec->ReplyMsg(&m->snm_Message);
    }
    // The platform refuses to end a registration while one of its messages is out.
    for (;;) {
        ReplyAll(port);
        if (IIntuition->EndScreenNotify(registration)) break;
        IDOS->Delay(10);
    }
    ReplyAll(port);
    IExec->DeleteMsgPort(port);
    return 0;
}

// No attributes of its own: only the version answer.
ULONG Get(KELP_Class *cl, Object *obj, opGet *msg) { return kel::attr::Get({}, cl, obj, reinterpret_cast<Msg>(msg)); }

} // namespace

KEL_ImageRecord *FindImageRecord(ImagespaceData *d, ULONG key) {
    for (MinNode *n = d->records.mlh_Head; n->mln_Succ; n = n->mln_Succ) {
        auto *r = reinterpret_cast<KEL_ImageRecord *>(n);
        if (r->ir_Key != key) continue;
        r->ir_Users++;
        return r;
    }
    return nullptr;
}

ULONG ImagespaceGetSize() { return sizeof(ImagespaceData); }

ULONG ImagespaceDispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    const ULONG *w = reinterpret_cast<const ULONG *>(msg);
    switch (msg->MethodID) {
    case OM_NEW: return New(cl, obj, msg);
    case OM_DISPOSE: return Dispose(cl, obj, msg);
    case OM_GET: return Get(cl, obj, reinterpret_cast<opGet *>(msg));
    case KELM_Imagespace_GetImage:
        return ImagespaceGetImage(cl, obj, reinterpret_cast<KEL_RenderInfo *>(w[1]), w[2], w[3]);
    case KELM_Imagespace_ReleaseImage: return ImagespaceReleaseImage(cl, obj, w[1]);
    case KELM_Imagespace_Flush:
        return Flush(cl, obj, reinterpret_cast<KEL_ImageRecord *>(w[1]), reinterpret_cast<Screen *>(w[2]), w[3]);
    case KELM_Imagespace_Process: return Watch(obj, reinterpret_cast<volatile ULONG *>(w[1]));
    case KELM_Imagespace_DrawImage: return ImagespaceDrawImage(w + 1);
    case KELM_Imagespace_GetImageAttr:
        return ImagespaceGetImageAttr(w[1], w[2], reinterpret_cast<KEL_RenderInfo *>(w[3]));
    case KELM_Imagespace_GetImageSize: return ImagespaceGetImageSize(w[1], reinterpret_cast<WORD *>(w[2]));
    }
    return kel::DoSuper(cl, obj, msg);
}
