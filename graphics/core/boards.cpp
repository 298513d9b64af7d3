// Board set-up through the main interface. Binding the card and chip drivers comes with
// the board records; until then InitBoard names what it was asked for and answers that
// no board came up.
#include "vidcore_private.h"
#include <tavro/tagwalk.h>
#include <exec/interrupts.h>
#include <proto/exec.h>
#include <stdarg.h>
#include <string>

namespace vidcore {

BoardContext *InitBoard(VidcoreIFace *, CONST_STRPTR cardName, const TagItem *tags) {
    std::string line = "vidcore: InitBoard(\"";
    line += cardName ? cardName : "";
    line += "\")";
    auto *toolTypes = reinterpret_cast<CONST_STRPTR *>(IUtility->GetTagData(VCBT_ToolTypes, 0, tags));
    for (int k = 0; toolTypes && toolTypes[k]; k++) (line += ' ') += toolTypes[k];
    IExec->DebugPrintF("%s: no card driver binding, no board\n", line.c_str());
    return nullptr;
}

BoardContext *InitBoardTags(VidcoreIFace *self, CONST_STRPTR cardName, ...) {
    va_list ap;
    va_start(ap, cardName);
    tavro::VarTags<> tags;
    const TagItem *items = tags.collect(va_arg(ap, ULONG), ap);
    va_end(ap);
    return items ? self->InitBoard(cardName, items) : nullptr;
}

namespace {

// On reset every board's picture goes off, through the display switch of its driver;
// boards come up with the board records, so until then there is none to switch.
ULONG ResetBlanker(ExceptionContext *, ExecBase *, APTR) { return 0; }

Interrupt gResetBlanker;

} // namespace

void InstallResetBlanker() {
    gResetBlanker.is_Node.ln_Type = NT_EXTINTERRUPT;
    gResetBlanker.is_Node.ln_Pri = -128;
    gResetBlanker.is_Node.ln_Name = const_cast<char *>("Ombra reset blanker");
    gResetBlanker.is_Data = nullptr;
    gResetBlanker.is_Code = reinterpret_cast<APTR>(ResetBlanker);
    IExec->AddResetCallback(&gResetBlanker);
}

} // namespace vidcore
