// The library's own vertical-blank server: counts the frames on the kernel's
// vertical-blank chain. A display driver may put its own code into the node, and
// wakes the tasks queued for the top of the frame.
#include "../graphics_private.h"
#include <exec/interrupts.h>
#include "../../exec/kernel.h"

namespace tavro::gfx {
namespace {

ULONG CountFrame(ExceptionContext *, ExecBase *, APTR data) {
    auto *base = static_cast<GfxBase *>(data);
    base->VBCounter++;
    base->VBlank = 0;
    return 0; // the servers after this one run too
}

} // namespace

void StartVerticalBlank(GfxBase *base) {
    gIExec->NewList(&base->TOF_WaitQ); // tasks waiting for the top of the frame
    base->vbsrv.is_Node.ln_Type = NT_INTERRUPT;
    base->vbsrv.is_Node.ln_Pri = 10;
    base->vbsrv.is_Node.ln_Name = base->LibNode.lib_Node.ln_Name;
    base->vbsrv.is_Data = base;
    base->vbsrv.is_Code = reinterpret_cast<APTR>(CountFrame);
    gIExec->AddIntServer(INTB_VERTB, &base->vbsrv);
}

} // namespace tavro::gfx
