// The asynchronous layout: a process per object sends it DTM_ASYNCLAYOUT while the
// application goes on. The object is busy meanwhile; at the end it tells its target
// (DTA_Busy FALSE, DTA_Sync TRUE) so that a window knows it may draw it now. A new layout,
// the object's removal and its disposal stop a running one with Ctrl-C and wait for it.
#include "datatypes_private.h"
#include <dos/dostags.h>
#include <exec/tasks.h>

namespace tavro::datatypes {
namespace {

// Held while a layout process is created and recorded, so none starts its work before
// its object knows it.
SignalSemaphore gStarting;

struct LayoutJob {
    Object *object;
    gpLayout message;
    GadgetInfo info; // a copy: the caller's may be gone by the time the layout ends
    bool hasInfo;
};

void Finish(ObjectData *d, LayoutJob *job) {
    IExec->Forbid();
    d->info.si_Flags &= ~(DTSIF_LAYOUT | DTSIF_LAYOUTPROC);
    d->laidOut = true;
    d->layoutProcess = nullptr;
    if (d->layoutWaiter) IExec->Signal(d->layoutWaiter, SIGF_SINGLE);
    d->layoutWaiter = nullptr;
    IExec->Permit();
    IExec->FreeVec(job);
}

LONG LayoutEntry(STRPTR, LONG, ExecBase *) {
    IExec->ObtainSemaphore(&gStarting);
    IExec->ReleaseSemaphore(&gStarting);
    auto *job = static_cast<LayoutJob *>(IExec->FindTask(nullptr)->tc_UserData);
    Object *o = job->object;
    ObjectData *d = DataOf(o);
    GadgetInfo *gi = job->hasInfo ? &job->info : nullptr;
    job->message.MethodID = DTM_ASYNCLAYOUT;
    job->message.gpl_GInfo = gi;
    IIntuition->DoMethodA(o, reinterpret_cast<Msg>(&job->message));
    const bool stopped = IExec->SetSignal(0, 0) & SIGBREAKF_CTRL_C;
    // The end is told only for a layout that ran to its end.
    IExec->Forbid();
    d->info.si_Flags &= ~(DTSIF_LAYOUT | DTSIF_LAYOUTPROC);
    d->laidOut = true;
    IExec->Permit();
    if (!stopped) {
        TagItem tags[] = {{GA_ID, reinterpret_cast<Gadget *>(o)->GadgetID}, {DTA_Busy, FALSE}, {DTA_Sync, TRUE}, {TAG_DONE, 0}};
        opUpdate notice{OM_NOTIFY, tags, gi, 0};
        IIntuition->DoMethodA(o, reinterpret_cast<Msg>(&notice));
    }
    // After this the process touches neither the object nor the job; the library's code
    // stays loaded (it is never expunged), so the process may end outside Forbid.
    Finish(d, job);
    return 0;
}

} // namespace

void InitLayoutProcesses() { IExec->InitSemaphore(&gStarting); }

void StopAsyncLayout(Object *o) {
    ObjectData *d = DataOf(o);
    if (!d) return;
    IExec->Forbid();
    while (d->layoutProcess) {
        d->layoutWaiter = IExec->FindTask(nullptr);
        IExec->SetSignal(0, SIGF_SINGLE);
        IExec->Signal(d->layoutProcess, SIGBREAKF_CTRL_C);
        IExec->Wait(SIGF_SINGLE);
    }
    IExec->Permit();
}

ULONG StartAsyncLayout(Object *o, const gpLayout *msg) {
    ObjectData *d = DataOf(o);
    if (!d || !msg) return 0;
    StopAsyncLayout(o);
    auto *job = static_cast<LayoutJob *>(IExec->AllocVec(sizeof(LayoutJob), MEMF_CLEAR));
    if (!job) return 0;
    job->object = o;
    job->message = *msg;
    if (msg->gpl_GInfo) {
        job->info = *msg->gpl_GInfo;
        job->hasInfo = true;
    }
    IExec->ObtainSemaphore(&gStarting);
    d->info.si_Flags |= DTSIF_LAYOUT | DTSIF_LAYOUTPROC;
    Task *process = reinterpret_cast<Task *>(IDOS->CreateNewProcTags(
        NP_Entry, reinterpret_cast<ULONG>(LayoutEntry), NP_Name, reinterpret_cast<ULONG>("datatypes layout"),
        NP_UserData, reinterpret_cast<ULONG>(job), NP_StackSize, 65536, NP_Priority, 0UL, TAG_DONE));
    const bool started = process != nullptr;
    IExec->Forbid();
    d->layoutProcess = process;
    if (!started) d->info.si_Flags &= ~(DTSIF_LAYOUT | DTSIF_LAYOUTPROC);
    IExec->Permit();
    IExec->ReleaseSemaphore(&gStarting);
    if (!started) IExec->FreeVec(job);
    return started ? 1 : 0;
}

} // namespace tavro::datatypes
