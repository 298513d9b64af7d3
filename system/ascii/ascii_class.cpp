// The class "ascii.datatype": the text class's object with line records of its own,
// made by the layout of line_layout.cpp from a pool the object owns.
#include "ascii_private.h"
#include <datatypes/datatypes.h>
#include <datatypes/textclass.h>
#include <dos/dos.h>
#include <exec/sysobjects.h>
#include <intuition/cghooks.h>
#include <algorithm>

namespace tavro::ascii {
namespace {

IClass *gClass = nullptr;
constexpr ULONG kLineRecord = sizeof(Line);

// Puddles grow with the text: one record for every 80 characters, 200 at most.
ULONG PuddleSize(ULONG bufferLength) { return std::min<ULONG>(bufferLength / 80 + 1, 200) * kLineRecord; }

// Both the binary type and the name, in either case, must match; a null at any step of the chain
// means no.
bool IsEuc(const DataType *dt) {
    if (!dt || !dt->dtn_Header || !dt->dtn_Header->dth_Name) return false;
    return (dt->dtn_Header->dth_Flags & DTF_TYPE_MASK) == DTF_BINARY &&
           IUtility->Stricmp(dt->dtn_Header->dth_Name, "EUC") == 0;
}

ULONG New(IClass *cl, Object *o, Msg msg) {
    Object *obj = reinterpret_cast<Object *>(IIntuition->DoSuperMethodA(cl, o, msg));
    if (!obj) return 0;
    AsciiInstance *d = InstanceOf(cl, obj);
    // If the attributes are not answered, these defaults give a puddle of one record and no EUC
    // mode.
    DataType *dt = nullptr;
    ULONG length = 0;
    IDataTypes->GetDTAttrs(obj, DTA_DataType, &dt, TDTA_BufferLen, &length, TAG_DONE);
    // A text of 8000 characters gives 101 records; from 15,920 characters on, the limit of 200
    // applies.
    const ULONG puddle = PuddleSize(length);
    d->pool = IExec->AllocSysObjectTags(ASOT_MEMPOOL, ASOPOOL_MFlags, MEMF_CLEAR, ASOPOOL_Puddle, puddle,
                                        ASOPOOL_Threshold, puddle, ASOPOOL_Name,
                                        reinterpret_cast<ULONG>("ascii.datatype pool"), TAG_DONE);
    if (!d->pool) {
        // Disposing comes back through Dispose with a null pool, which is why the pool is tested
        // there. The error is set afterwards so that the disposal can't overwrite it.
        IIntuition->DisposeObject(obj);
        IDOS->SetIoErr(ERROR_NO_FREE_STORE);
        return 0;
    }
    if (IsEuc(dt)) d->flags |= kEucMode;
    return reinterpret_cast<ULONG>(obj);
}

// The order matters: stop the layout, empty the line list, free the pool, and only then let the
// superclass dispose of the object, since its instance data is gone after that.
ULONG Dispose(IClass *cl, Object *o, Msg msg) {
    AsciiInstance *d = InstanceOf(cl, o);
    // A running layout works in the pool: it is stopped before the pool goes.
    dtGeneral stop{DTM_REMOVEDTOBJECT, nullptr};
    IIntuition->DoMethodA(o, reinterpret_cast<Msg>(&stop));
    MinList *lines = nullptr;
    IDataTypes->GetDTAttrs(o, TDTA_LineList, &lines, TAG_DONE);
    if (lines) {
        // The records in the list lie in the pool about to be freed. Resetting the header to an
        // empty list keeps the superclass from walking or freeing them.
        lines->mlh_Head = reinterpret_cast<MinNode *>(&lines->mlh_Tail);
        lines->mlh_Tail = nullptr;
        lines->mlh_TailPred = reinterpret_cast<MinNode *>(&lines->mlh_Head);
    }
    if (d->pool) IExec->FreeSysObject(ASOT_MEMPOOL, d->pool);
    d->pool = nullptr;
    return IIntuition->DoSuperMethodA(cl, o, msg);
}

// Set and update redraw an object of exactly this class when the superclass changed it.
ULONG SetOrUpdate(IClass *cl, Object *o, Msg msg) {
    const ULONG changed = IIntuition->DoSuperMethodA(cl, o, msg);
    // For an object of a subclass the result is passed up instead, leaving the redraw to that
    // class so that it isn't done twice.
    if (OCLASS(o) != cl || !changed) return changed;
    GadgetInfo *gi = reinterpret_cast<opSet *>(msg)->ops_GInfo;
    RastPort *rp = gi ? IIntuition->ObtainGIRPort(gi) : nullptr;
    if (!rp) return 0;
    gpRender render{GM_RENDER, gi, rp, GREDRAW_UPDATE};
    IIntuition->DoMethodA(o, reinterpret_cast<Msg>(&render));
    // Each RastPort obtained from a GadgetInfo has to be given back, and the render must be
    // finished by then.
    IIntuition->ReleaseGIRPort(rp);
    return 0;
}

void NotifyBusy(Object *o, GadgetInfo *gi) {
    // The tags and the message may live on the stack because DoMethodA returns only after the
    // notification is delivered. GA_ID tells the receiver which gadget is busy.
    const TagItem tags[] = {{GA_ID, reinterpret_cast<Gadget *>(o)->GadgetID}, {DTA_Busy, TRUE}, {TAG_DONE, 0}};
    opUpdate notify{OM_NOTIFY, const_cast<TagItem *>(tags), gi, 0};
    IIntuition->DoMethodA(o, reinterpret_cast<Msg>(&notify));
}

ULONG Dispatch(Hook *h, APTR object, APTR message) {
    // The class structure begins with its dispatcher hook, so the hook's address is also that of
    // the class.
    IClass *cl = reinterpret_cast<IClass *>(h);
    Object *o = static_cast<Object *>(object);
    Msg msg = static_cast<Msg>(message);
    switch (msg->MethodID) {
    case OM_NEW: return New(cl, o, msg);
    case OM_DISPOSE: return Dispose(cl, o, msg);
    case OM_SET:
    case OM_UPDATE: return SetOrUpdate(cl, o, msg);
    case GM_LAYOUT: {
        auto *layout = reinterpret_cast<gpLayout *>(msg);
        // Busy is announced before any layout work starts.
        NotifyBusy(o, layout->gpl_GInfo);
        const ULONG framed = IIntuition->DoSuperMethodA(cl, o, msg);
        // The datatypes library runs the layout on another process, which comes back here as
        // DTM_ASYNCLAYOUT; the line records are made there, not in this call.
        return framed + IDataTypes->DoAsyncLayout(o, layout);
    }
    case DTM_PROCLAYOUT: {
        auto *layout = reinterpret_cast<gpLayout *>(msg);
        NotifyBusy(o, layout->gpl_GInfo);
        // The superclass still takes in the new domain, but its result is dropped: the answer is
        // the number of rows from LayoutText, which runs here on the caller's process.
        IIntuition->DoSuperMethodA(cl, o, msg);
        return LayoutText(cl, o, layout, false);
    }
    case DTM_ASYNCLAYOUT: return LayoutText(cl, o, reinterpret_cast<gpLayout *>(msg), true);
    default: return IIntuition->DoSuperMethodA(cl, o, msg);
    }
}

} // namespace

IClass *MakeAsciiClass(IClass *superclass) {
    IClass *cl = IIntuition->MakeClass("ascii.datatype", nullptr, superclass, sizeof(AsciiInstance), 0);
    if (!cl) return nullptr;
    // The dispatcher must be in place before AddClass, because from then on objects can be created
    // by the public name.
    cl->cl_Dispatcher.h_Entry = Dispatch;
    IIntuition->AddClass(cl);
    gClass = cl;
    return cl;
}

} // namespace tavro::ascii
