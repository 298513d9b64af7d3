// A resident the boot tests put between vidcore.library (priority 11) and its
// "Intuition Patches" (priority 9): it notes which of the slots the test names still
// hold what they held before the boot, in the record the test publishes as a semaphore.
#include "boot_probe.h"
#include <exec/resident.h>
#include <proto/exec.h>

namespace {

APTR ProbeInit(APTR, BPTR, ExecIFace *exec) {
    exec->Forbid();
    auto *probe = reinterpret_cast<BootProbe *>(exec->FindSemaphore(BOOT_PROBE_NAME));
    if (probe) {
        probe->ran = 1;
        for (ULONG k = 0; k < probe->count; k++)
            probe->unchanged[k] = *reinterpret_cast<APTR *>(probe->slots[k]) == probe->before[k];
    }
    exec->Permit();
    return nullptr;
}

} // namespace

struct ExecIFace *IExec = nullptr;

extern "C" TAVRO_EXPORT const struct Resident __tavro_resident;
const struct Resident __tavro_resident = {RTC_MATCHWORD,
                                          const_cast<Resident *>(&__tavro_resident),
                                          const_cast<Resident *>(&__tavro_resident + 1),
                                          RTF_NATIVE | RTF_COLDSTART,
                                          1,
                                          NT_UNKNOWN,
                                          10,
                                          const_cast<char *>("vidcore boot probe"),
                                          const_cast<char *>("vidcore boot probe 1.0"),
                                          reinterpret_cast<APTR>(ProbeInit)};
