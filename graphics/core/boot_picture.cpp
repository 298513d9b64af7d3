// The boot picture's task: started at boot when the "bootimage" resident carries a
// picture, it keeps the picture until it is told to let go (the break signal 0x1000).
#include "vidcore_private.h"
#include <exec/resident.h>
#include <exec/tasks.h>
#include <proto/exec.h>

namespace vidcore {
namespace {

constexpr ULONG kLetGo = 0x1000;

void BootPictureTask(APTR /*picture*/) { IExec->Wait(kLetGo); }

} // namespace

Task *StartBootPicture(Resident *resident) {
    if (!resident->rt_Init) return nullptr;
    return IExec->CreateTaskTags("bootimage", -1, reinterpret_cast<APTR>(BootPictureTask), 16384, AT_Param1,
                                 resident->rt_Init, TAG_DONE);
}

} // namespace vidcore
