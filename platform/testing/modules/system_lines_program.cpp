// A program for the shell tests: runs each of its arguments as a command line through
// SystemTags with its own streams, and says after each what it returned, on its output.
#include <tavro/library_interface.h>
#include <tavro/program.h>
#include <proto/dos.h>

struct DOSIFace *IDOS = nullptr;

static LONG SystemLines(STRPTR, LONG) {
    tavro::LibraryInterface<DOSIFace> dos("dos.library", 36);
    if (!dos) return RETURN_FAIL;
    IDOS = dos.get();
    LONG array[1] = {0};
    RDArgs *rda = IDOS->ReadArgs("LINES/M/A", array, nullptr);
    if (!rda) {
        IDOS->PrintFault(IDOS->IoErr(), "SystemLines");
        IDOS = nullptr;
        return RETURN_ERROR;
    }
    LONG worst = 0;
    for (STRPTR *line = reinterpret_cast<STRPTR *>(array[0]); *line; line++) {
        LONG rc = IDOS->SystemTags(*line, TAG_DONE);
        IDOS->Printf("[%s] rc=%ld\n", *line, rc);
        IDOS->Flush(IDOS->Output());
        if (rc > worst) worst = rc;
    }
    IDOS->FreeArgs(rda);
    IDOS = nullptr;
    return worst;
}

TAVRO_PROGRAM(SystemLines)
