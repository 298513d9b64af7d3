// A stand-in for the editor the environment browser starts: "ed [-sticky] FILE" appends a
// line to the file, so a test sees which file it was given and how.
#include <tavro/library_interface.h>
#include <tavro/program.h>
#include <proto/dos.h>
#include <cstring>

struct DOSIFace *IDOS = nullptr;
struct DosLibrary *DOSBase = nullptr;

static LONG StandInEditor(STRPTR, LONG) {
    tavro::LibraryInterface<DOSIFace> dos("dos.library", 53);
    if (!dos) return RETURN_FAIL;
    DOSBase = dos.libraryAs<DosLibrary>();
    IDOS = dos.get();
    LONG array[1] = {0};
    LONG rc = RETURN_ERROR;
    if (RDArgs *rda = IDOS->ReadArgs("ARGS/M/A", array, nullptr)) {
        const char *file = nullptr;
        bool sticky = false;
        for (auto **a = reinterpret_cast<const char **>(array[0]); *a; a++) {
            if (strcmp(*a, "-sticky") == 0) sticky = true;
            else file = *a;
        }
        if (BPTR fh = file ? IDOS->Open(file, MODE_READWRITE) : 0) {
            IDOS->Seek(fh, 0, OFFSET_END);
            const char *line = sticky ? "\nedited sticky" : "\nedited";
            IDOS->Write(fh, line, LONG(strlen(line)));
            IDOS->Close(fh);
            rc = RETURN_OK;
        }
        IDOS->FreeArgs(rda);
    }
    IDOS = nullptr;
    DOSBase = nullptr;
    return rc;
}

TAVRO_PROGRAM(StandInEditor)
