#ifndef TAVRO_SERVICE_PROCESS_H
#define TAVRO_SERVICE_PROCESS_H
// A service library's own process (a host serving a public port). The library's init
// starts it and waits until the process says whether it could set itself up; before the
// expunge the library stops it with Ctrl-C and waits until it has ended. The process's
// entry reaches its ServiceProcess through the module's variable.
#include <interfaces/dos.h>
#include <dos/dostags.h>
#include <proto/exec.h>

namespace tavro {

class ServiceProcess {
public:
    using Entry = LONG (*)(STRPTR, LONG, struct ExecBase *);

    bool Start(DOSIFace *dos, const char *name, Entry entry, LONG priority = 1) {
        if (!BeginWait()) return false;
        ready_ = false;
        process_ = reinterpret_cast<Task *>(dos->CreateNewProcTags(NP_Entry, reinterpret_cast<ULONG>(entry), NP_Name,
                                                                   reinterpret_cast<ULONG>(name), NP_Priority,
                                                                   ULONG(priority), NP_StackSize, 32768, TAG_DONE));
        EndWait(process_ != nullptr);
        if (process_ && !ready_) process_ = nullptr; // it could not set itself up and has ended
        return process_ != nullptr;
    }

    // From the process, once: whether it is set up. One that is not returns at once after.
    void Ready(bool ok) {
        ready_ = ok;
        IExec->Signal(starter_, 1UL << signal_);
    }

    // From the process, as its last act: it ends inside Forbid, so it is gone before the
    // library's code goes.
    void Ended() {
        IExec->Forbid();
        IExec->Signal(starter_, 1UL << signal_);
    }

    void Stop() {
        if (!process_ || !BeginWait()) return;
        IExec->Signal(process_, SIGBREAKF_CTRL_C);
        EndWait(true);
        process_ = nullptr;
    }

    Task *Process() const { return process_; }

private:
    bool BeginWait() {
        starter_ = IExec->FindTask(nullptr);
        signal_ = IExec->AllocSignal(-1);
        if (signal_ < 0) return false;
        IExec->SetSignal(0, 1UL << signal_);
        return true;
    }
    void EndWait(bool wait) {
        if (wait) IExec->Wait(1UL << signal_);
        IExec->FreeSignal(signal_);
        signal_ = -1;
    }

    Task *process_ = nullptr;
    Task *starter_ = nullptr;
    BYTE signal_ = -1;
    bool ready_ = false;
};

} // namespace tavro

#endif
