// diskmason: the disk preparation engine. A program without a window that one front end
// or more drive through its public port; one copy runs at a time.
#include <tavro/library_interface.h>
#include <tavro/program.h>
#include "engine/engine.h"
#include <dos/dos.h>

struct DOSIFace *IDOS = nullptr;
struct DosLibrary *DOSBase = nullptr;

namespace {

// Asks the shell for a stack this size.
__attribute__((used)) const char kStackCookie[] = "$STACK:65536";

LONG Diskmason(STRPTR line, LONG) {
    (void)kStackCookie;
    gDm = DmEngine{};
    tavro::LibraryInterface<DOSIFace> dos("dos.library", 0);
    DOSBase = dos.libraryAs<DosLibrary>();
    IDOS = dos.get();
    LONG rc = IDOS ? dm_run_on_enough_stack(dm_main, line) : RETURN_FAIL;
    IDOS = nullptr;
    DOSBase = nullptr;
    return rc;
}

} // namespace

TAVRO_PROGRAM(Diskmason)
