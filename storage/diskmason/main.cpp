// diskmason: the disk preparation engine. A program without a window that one front end
// or more drive through its public port; one copy runs at a time.
#include <tavro/program.h>
#include "engine.h"
#include <dos/dos.h>

struct DOSIFace *IDOS = nullptr;
struct DosLibrary *DOSBase = nullptr;

namespace {

// Asks the shell for a stack this size.
__attribute__((used)) const char kStackCookie[] = "$STACK:65536";

LONG Diskmason(STRPTR line, LONG) {
    (void)kStackCookie;
    gDm = DmEngine{};
    DOSBase = reinterpret_cast<DosLibrary *>(IExec->OpenLibrary("dos.library", 0));
    if (!DOSBase) return RETURN_FAIL;
    IDOS = reinterpret_cast<DOSIFace *>(IExec->GetInterface(&DOSBase->dl_lib, "main", 1, nullptr));
    LONG rc = IDOS ? dm_run_on_enough_stack(dm_main, line) : RETURN_FAIL;
    if (IDOS) IExec->DropInterface(reinterpret_cast<Interface *>(IDOS));
    IExec->CloseLibrary(&DOSBase->dl_lib);
    return rc;
}

} // namespace

TAVRO_PROGRAM(Diskmason)
