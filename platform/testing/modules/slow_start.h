#ifndef TAVRO_TESTING_SLOW_START_H
#define TAVRO_TESTING_SLOW_START_H
// The slow start of the sample modules' "slowstart" builds: their set-up starts a helper
// task and waits until it has run, so other tasks get the processor meanwhile. The plain
// builds wait for nothing. SAMPLE_NAME names the module.
#include <proto/exec.h>
#include <dos/dos.h>

// Each includes it once, as part of its own file.
namespace {

#ifdef SAMPLE_SLOW_START
void HelperMain(ULONG starter) { IExec->Signal(reinterpret_cast<Task *>(starter), SIGBREAKF_CTRL_F); }

bool WaitForHelper() {
    Task *self = IExec->FindTask(nullptr);
    IExec->SetSignal(0, SIGBREAKF_CTRL_F);
    if (!IExec->CreateTaskTags(SAMPLE_NAME " helper", 0, reinterpret_cast<APTR>(&HelperMain), 16384, AT_Param1,
                               reinterpret_cast<ULONG>(self), TAG_DONE))
        return false;
    IExec->Wait(SIGBREAKF_CTRL_F);
    return true;
}
#else
bool WaitForHelper() { return true; }
#endif

} // namespace

#endif
