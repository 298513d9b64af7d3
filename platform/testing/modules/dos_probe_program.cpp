// A program for the dos tests: says what it sees of its run on its output, then ends
// with the return code it was asked for. "WAIT" keeps it running until Ctrl-C.
#include <tavro/library_interface.h>
#include <tavro/program.h>
#include <proto/dos.h>

struct DOSIFace *IDOS = nullptr;
struct DosLibrary *DOSBase = nullptr;

// Counts the runs of this loaded copy of the program.
static LONG gRuns = 0;

static LONG DosProbe(STRPTR args, LONG length) {
    tavro::LibraryInterface<DOSIFace> dos("dos.library", 53);
    if (!dos) return RETURN_FAIL;
    DOSBase = dos.libraryAs<DosLibrary>();
    IDOS = dos.get();
    gRuns++;
    LONG array[3] = {0, 0, 0};
    RDArgs *rda = IDOS->ReadArgs("RC/N,WAIT/S,WORDS/M", array, nullptr);
    LONG rc = rda && array[0] ? *reinterpret_cast<LONG *>(array[0]) : 0;
    char name[64] = "", home[256] = "";
    IDOS->GetProgramName(name, sizeof name);
    IDOS->NameFromLock(IDOS->GetProgramDir(), home, sizeof home);
    ULONG words = 0;
    if (rda && array[2])
        for (STRPTR *w = reinterpret_cast<STRPTR *>(array[2]); *w; w++) words++;
    IDOS->Printf("runs=%ld name=%s home=%s cli=%s words=%lu length=%ld\n", gRuns, name, home,
                 IDOS->Cli() ? "yes" : "no", words, length);
    IDOS->Printf("args=%s", args);
    IDOS->Flush(IDOS->Output());
    if (rda && array[1]) IExec->Wait(SIGBREAKF_CTRL_C);
    if (!rda) rc = RETURN_ERROR;
    IDOS->FreeArgs(rda);
    IDOS->SetIoErr(1234);
    IDOS = nullptr;
    DOSBase = nullptr;
    return rc;
}

TAVRO_PROGRAM(DosProbe)
